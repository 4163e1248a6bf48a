#pragma once

#include <string>
#include <vector>

namespace trackfold {

// The program's version ("2.0").
std::string ProgramVersion();

struct LibraryVersion {
    std::string name;
    std::string version;
};

// The libraries of the core this build uses, as --version lists them after the program.
std::vector<LibraryVersion> CoreLibraryVersions();

// "NAME VERSION" and then one line per library, for --version.
std::string VersionText(const std::string& programName,
                        const std::vector<LibraryVersion>& libraries);

}  // namespace trackfold
