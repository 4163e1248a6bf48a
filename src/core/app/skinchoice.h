#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/paths.h"
#include "database/workspace.h"

namespace trackfold {

// Shown before the program ends because not even the default skin is there. The "\r" and the
// backslash are part of the text as users have always seen it.
inline constexpr std::string_view kDefaultSkinMissingText =
    "\"MAINSKIN.BMP\" in directory \"SKINS\\\" missing!\rExiting...";
inline constexpr int kDefaultSkinMissingExitCode = 1;

// What loading a skin by name comes to before any pixel is read.
struct SkinLoadPlan {
    // Status lines to push, in order: one per skin name tried, none during start-up.
    std::vector<std::string> statusLines;
    // The file to read; empty when neither the named file nor the default skin exists, and the
    // program has to end.
    std::string path;
};

// The default skin: "skins/mainskin.bmp" beside the executable, or in the installed share
// directory when the program runs from its installed place.
std::string DefaultSkinPath(const std::string& programDirectory);

// Decides which file a skin change reads. A name that is no regular file falls back to the
// default skin once; a relative name is taken against the workspace's current directory.
SkinLoadPlan PlanSkinLoad(const Workspace& ws, const std::string& fileName);

// The error shown when a skin file exists but holds no bitmap we can read.
std::string SkinUnreadableText(const std::string& path, const std::string& reason);

}  // namespace trackfold
