/*
 * Turns a skin file name into a repainted window: a plan picks the path, the skin object reads
 * that file, and the surfaces are redrawn only once the read has succeeded, so a failed load
 * leaves the pictures on screen alone. The startup variant runs the same steps and adds at most
 * one second attempt, with the default skin.
 */
#include "skin/skinloader.h"

#include "app/skinchoice.h"
#include "skin/skin.h"
#include "skin/skingeometry.h"
#include "skin/skinnedimage.h"

namespace trackfold {

SkinLoadResult LoadSkin(Workspace& ws, UserInterface& ui, Skin& skin, const SkinSurfaces& surfaces,
                        const std::string& fileName, const ProcessExit& exitProcess) {
    const SkinLoadPlan plan = PlanSkinLoad(ws, fileName);
    for (const std::string& line : plan.statusLines) ui.ShowStatus(line);
    if (plan.path.empty()) {
        ui.ShowMessage(std::string(kDefaultSkinMissingText));
        // The callback may be empty or may return, so the caller has to stop on the result as
        // well.
        if (exitProcess) exitProcess(kDefaultSkinMissingExitCode);
        return SkinLoadResult::ProgramEnds;
    }

    QString reason;
    if (!skin.Load(plan.path, &reason)) {
        ui.ShowMessage(SkinUnreadableText(plan.path, reason.toStdString()), MessageKind::Error);
        return SkinLoadResult::KeptOld;
    }

    if (surfaces.background) surfaces.background->setPicture(skin.Background());
    DrawStartStates(skin, surfaces.parts);
    if (surfaces.redrawVolume) surfaces.redrawVolume();
    if (surfaces.recolour) surfaces.recolour();
    if (surfaces.progress) surfaces.progress->setPicture(skin.StripArea(skin::kProgressBackground));
    return SkinLoadResult::Loaded;
}

SkinLoadResult LoadStartupSkin(Workspace& ws, UserInterface& ui, Skin& skin,
                               const SkinSurfaces& surfaces, const std::string& fileName,
                               const ProcessExit& exitProcess) {
    const SkinLoadResult result = LoadSkin(ws, ui, skin, surfaces, fileName, exitProcess);
    if (result != SkinLoadResult::KeptOld) return result;
    const std::string defaultSkin = DefaultSkinPath(ws.programDirectory);
    // Planning again tells which file was just tried. If it was already the default skin, another
    // attempt would only read the same file and repeat the message.
    if (PlanSkinLoad(ws, fileName).path == defaultSkin) return result;
    return LoadSkin(ws, ui, skin, surfaces, defaultSkin, exitProcess);
}

}  // namespace trackfold
