#pragma once

#include "database/workspace.h"
#include "qtuserinterface.h"
#include "skin/skin.h"
#include "skin/skinnedimage.h"

class QWidget;

namespace trackfold {

// What a group of the main window's controls needs from the window: the workspace and port its
// commands run against, the skin its images draw from, the window its widgets sit on, and the
// window's part images (none in a context without them).
struct WindowContext {
    Workspace& ws;
    QtUserInterface& ui;
    const Skin& skin;
    QWidget* window = nullptr;
    const PartImages* parts = nullptr;

    SkinnedImage* Part(skin::SkinPart part) const { return parts ? (*parts)[part] : nullptr; }
};

}  // namespace trackfold
