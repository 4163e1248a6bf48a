#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trackfold::cli {

// The candidate nearest to a mistyped `word`: one that `word` begins, or one at most two edits
// away (a swap of two neighbours counting as one); empty when none is near enough or two tie.
std::optional<std::string> NearestWord(std::string_view word,
                                       std::span<const std::string_view> candidates);

// " (did you mean 'list'?)" for NearestWord's answer, else nothing.
std::string DidYouMean(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace trackfold::cli
