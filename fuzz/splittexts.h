#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The texts of a fuzz input whose byte 1 separates them; at least one, empty for no input.
inline std::vector<std::string> TextsSeparatedByOne(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 1)
            texts.emplace_back();
        else
            texts.back() += static_cast<char>(data[i]);
    }
    return texts;
}
