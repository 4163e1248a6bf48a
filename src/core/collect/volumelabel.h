#pragma once

#include <string>
#include <string_view>

namespace trackfold {

// The label of the file system mounted at `mountRoot`, as the system's disk-by-label links name
// it; empty when it has none, or when `mountRoot` is no mount point.
std::string VolumeLabel(const std::string& mountRoot);

// A disk-by-label link's name as the label it stands for: the link names escape blanks, "/" and
// other bytes as "\xHH".
std::string DecodeLabelLinkName(std::string_view linkName);

}  // namespace trackfold
