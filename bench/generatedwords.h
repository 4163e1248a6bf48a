#pragma once

#include <random>
#include <string>

namespace trackfold {

// `count` made-up words of two to four syllables, each capitalised, as names in a generated
// catalogue: "Kalomi Nerato".
inline std::string GeneratedWords(std::mt19937& random, int count) {
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ra", "to", "su", "vi",
                                            "an", "el", "or", "un", "ba", "de", "go", "hu"};
    std::string text;
    for (int w = 0; w < count; ++w) {
        if (w) text += ' ';
        const int length = 2 + static_cast<int>(random() % 3);
        for (int s = 0; s < length; ++s) text += syllables[random() % 16];
        text[text.size() - static_cast<std::size_t>(2 * length)] -= 32;
    }
    return text;
}

}  // namespace trackfold
