#pragma once

#include <QString>
#include <functional>

#include "database/workspace.h"
#include "qtuserinterface.h"
#include "skin/skin.h"

class QWidget;

namespace trackfold {

class SkinnedImage;

// What a group of the main window's controls needs from the window: the workspace and port its
// commands run against, the skin its images draw from, the window its widgets sit on, and the
// window's part images by control name (nullptr for a name it lacks).
struct WindowContext {
    Workspace& ws;
    QtUserInterface& ui;
    const Skin& skin;
    QWidget* window = nullptr;
    std::function<SkinnedImage*(const QString& name)> partImage;
};

}  // namespace trackfold
