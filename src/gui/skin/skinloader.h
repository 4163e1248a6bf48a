#pragma once

#include <functional>
#include <string>

#include "base/userinterface.h"
#include "database/workspace.h"
#include "skin/skinnedimage.h"

namespace trackfold {

class Skin;

// Everything a skin load redraws. Pieces the window does not have yet stay null or empty.
struct SkinSurfaces {
    SkinnedImage* background = nullptr;
    PartImages parts;
    SkinnedImage* progress = nullptr;  // the position bar's background
    // Draws the volume bar for the current volume from the new skin.
    std::function<void()> redrawVolume;
    // Gives the window's other controls (the scroll bars) the new skin's colours.
    std::function<void()> recolour;
};

// Ends the program with the given exit code; tests pass one that only records it.
using ProcessExit = std::function<void(int exitCode)>;

enum class SkinLoadResult {
    Loaded,
    KeptOld,      // the file holds no readable bitmap; the user was told
    ProgramEnds,  // not even the default skin exists; exitProcess was called
};

// Reads skin `fileName` (the default skin when it is missing) into `skin` and redraws every
// surface from it. A file that cannot be read keeps the old skin and its pictures.
SkinLoadResult LoadSkin(Workspace& ws, UserInterface& ui, Skin& skin, const SkinSurfaces& surfaces,
                        const std::string& fileName, const ProcessExit& exitProcess);

// LoadSkin for the first skin of a run, when there is no old skin to keep: a file that cannot be
// read is told and then replaced by the default skin.
SkinLoadResult LoadStartupSkin(Workspace& ws, UserInterface& ui, Skin& skin,
                               const SkinSurfaces& surfaces, const std::string& fileName,
                               const ProcessExit& exitProcess);

}  // namespace trackfold
