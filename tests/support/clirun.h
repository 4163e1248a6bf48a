#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cliapp.h"

namespace trackfold::testing {

// What one in-process run of trackfold-cli printed and answered.
struct CliRun {
    int status;
    std::string out;
    std::string err;
};

inline CliRun RunCliCapturing(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::RunCli(args, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace trackfold::testing
