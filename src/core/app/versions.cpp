#include "app/versions.h"

#include <mpg123.h>
#include <taglib/taglib.h>

namespace trackfold {

std::string ProgramVersion() {
    return TRACKFOLD_VERSION;
}

std::vector<LibraryVersion> CoreLibraryVersions() {
    std::vector<LibraryVersion> libraries;
    // The version of the package built against; API versions tell builds of one release apart.
    libraries.push_back({"libmpg123", std::string(TRACKFOLD_MPG123_VERSION) + " (API " +
                                          std::to_string(MPG123_API_VERSION) + ")"});
    // TagLib 1 states its version only to the compiler.
    libraries.push_back({"TagLib", std::to_string(TAGLIB_MAJOR_VERSION) + "." +
                                       std::to_string(TAGLIB_MINOR_VERSION) + "." +
                                       std::to_string(TAGLIB_PATCH_VERSION)});
    return libraries;
}

std::string VersionText(const std::string& programName,
                        const std::vector<LibraryVersion>& libraries) {
    std::string text = programName + " " + ProgramVersion() + "\n";
    for (const LibraryVersion& library : libraries)
        text += library.name + " " + library.version + "\n";
    return text;
}

}  // namespace trackfold
