#include "app/skinchoice.h"

#include <sys/stat.h>

#include "base/paths.h"

namespace trackfold {

namespace {

// Only a regular file counts: a directory cannot be a skin, and reading a FIFO or a device
// could block the window for good.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string SkinChangeStatus(const std::string& fileName) {
    return "Skinchange: " + FileNamePart(fileName);
}

}  // namespace

std::string DefaultSkinPath(const std::string& programDirectory) {
    return ArtworkPath(programDirectory, "skins/mainskin.bmp");
}

SkinLoadPlan PlanSkinLoad(const Workspace& ws, const std::string& fileName) {
    SkinLoadPlan plan;
    if (!ws.FirstActivation) plan.statusLines.push_back(SkinChangeStatus(fileName));
    const std::string path =
        fileName.empty() ? std::string() : AbsolutePath(ws.currentDirectory, fileName);
    if (IsRegularFile(path)) {
        plan.path = path;
        return plan;
    }
    const std::string fallback = DefaultSkinPath(ws.programDirectory);
    if (!IsRegularFile(fallback)) return plan;
    // The default is loaded the way any named skin is, so a running program reports that
    // change too.
    if (!ws.FirstActivation) plan.statusLines.push_back(SkinChangeStatus(fallback));
    plan.path = fallback;
    return plan;
}

std::string SkinUnreadableText(const std::string& path, const std::string& reason) {
    std::string text = "Cannot read the skin " + path;
    if (!reason.empty()) text += ": " + reason;
    return text;
}

}  // namespace trackfold
