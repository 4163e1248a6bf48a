#pragma once

#include <string>

#include "base/failure.h"

namespace trackfold::testing {

// The text of a result's failure, empty when it succeeded, so that one comparison shows which
// failure came when the wrong one (or none) did.
template <class T>
std::string FailureText(const Result<T>& result) {
    return result ? std::string() : result.failure().text;
}

}  // namespace trackfold::testing
