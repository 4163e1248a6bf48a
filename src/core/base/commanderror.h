#pragma once

#include <stdexcept>
#include <string>

namespace trackfold {

// An error raised by a platform piece (the decoder, the settings writer, …): it ends the running
// command, and the front end shows its text in the standard error box.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace trackfold
