// Moving values between the settings record and the dialog's controls.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVariant>
#include <algorithm>

#include "app/windowzoom.h"
#include "base/commanderror.h"
#include "database/songrow.h"
#include "dialogs/optionsform.h"
#include "dialogs/typinglimit.h"
#include "settings/profilereader.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// The bytes a text control was filled with ride along with it, so that a text the user left
// alone goes back byte for byte even when it is no UTF-8 (shown as Windows-1252).
constexpr const char* kBytesProperty = "trackfoldBytes";

// Fills a line edit or an editable drop-down and leaves the raw bytes on the control as a
// property, which TakeText later reads back. Text set on one of these controls by another route
// would leave the old bytes behind, so fill them through here.
void ShowText(QWidget* control, const std::string& bytes) {
    control->setProperty(kBytesProperty, QByteArray::fromStdString(bytes));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(ShownText(bytes));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(ShownText(bytes));
    }
}

// Counterpart of ShowText. It converts the remembered bytes to display text again and compares
// that with what the control holds now; only a difference counts as an edit.
std::string TakeText(const QWidget* control) {
    QString text;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        text = edit->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        text = combo->currentText();
    }
    const std::string original = control->property(kBytesProperty).toByteArray().toStdString();
    // A lone byte E9 that is shown as é comes back as E9 here; toStdString below would turn it
    // into the two UTF-8 bytes C3 A9. Text that was changed and then typed back the same also
    // returns the original bytes.
    if (text == ShownText(original)) return original;
    return text.toStdString();
}

// Chooses the button with `id`, or none when the group has no such button.
void Choose(QButtonGroup* group, int id) {
    // Callers pass -1 for a stored value outside the valid range. No button is expected to carry
    // that id, since it is also what checkedId reports when nothing is checked.
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; it has to let go for a moment.
    group->setExclusive(false);
    // While the group is exclusive, Qt refuses to uncheck its checked button, so this loop has to
    // stay between the two setExclusive calls.
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

// A drop-down whose items carry the stored words shows the item of `word`; a word it does not
// know means what its first item means, off.
void ShowWord(QComboBox* combo, const std::string& word) {
    // findData returns -1 for a word no item carries, and the maximum with 0 turns that into the
    // first item.
    combo->setCurrentIndex(std::max(combo->findData(QString::fromStdString(word)), 0));
}

// Reads the data of the current item, not its visible label, so labels can be reworded or
// translated without changing what is stored. A word ShowWord did not know is therefore replaced
// by the first item's word on the way back.
std::string TakeWord(const QComboBox* combo) {
    return combo->currentData().toString().toStdString();
}

// Blanks around the number are ignored, so " 12 " is parsed as "12", while the error message
// quotes the text exactly as typed. The exception leaves through ControlsToSettings before the
// assignment, so the setting concerned keeps its old value.
std::int32_t TakeInteger(const QLineEdit* edit) {
    const QString text = edit->text();
    if (const auto value = ParseProfileInt(text.trimmed().toStdString())) return *value;
    throw CommandError("'" + text.toStdString() + "' is not a valid integer value");
}

}  // namespace

// The position in the array selects both the field and its entry in FieldLimits, so the edits must
// come in that table's order. A null entry stands for a field the caller has no edit for.
void ApplyFieldEditLimits(const std::array<QLineEdit*, 7>& edits, bool restrictToId3) {
    // Only the tag's own fields have a length; the style is picked from the genre list then.
    constexpr int kUntagged = 255;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        QLineEdit* edit = edits[i];
        if (edit == nullptr) continue;
        if (static_cast<int>(i) == kMusicStyle) {
            edit->setEnabled(!restrictToId3);
        } else if (FieldLimits[i] != kUntagged) {
            // Without the restriction the limit passed is 0 instead of the field's length, so the
            // same call serves for switching the limit on and off.
            SetTypingLimit(*edit, restrictToId3 ? FieldLimits[i] : 0);
        }
    }
}

// One table serves both directions: SettingsToControls sets each box from its member and
// ControlsToSettings writes it back. A new plain yes/no option needs just one more row here. The
// box pointers are copied at the time of the call and used unchecked, so the controls must already
// exist.
std::vector<OptionsForm::SettingBox> OptionsForm::SettingBoxes() const {
    return {
        {keepOnScreen_, &Settings::keepWindowOnScreen},
        {randomizeSkins_, &Settings::randomSkinAtStart},
        {viewSplash_, &Settings::showSplash},
        {snapToScreen_, &Settings::snapWindowToScreenEdges},
        {easyMove_, &Settings::dragWindowAnywhere},
        {acceleratedMove_, &Settings::windowGlidesAfterThrow},
        {restrictToId3v1_, &Settings::editBoxesFitId3v1},
        {readTagsOnAdd_, &Settings::addReadsId3Tags},
        {nameFromFileOnAdd_, &Settings::addTakesNamesFromFileName},
        {preferId3v2_, &Settings::addPrefersId3v2},
        {readLengthOnAdd_, &Settings::addReadsLengthAndSize},
        {readBitrateOnAdd_, &Settings::addReadsBitRate},
        {detectMemoOnAdd_, &Settings::addReadsMemo},
        {autoLoadSaveDatabase_, &Settings::loadAndSaveDatabase},
        {standardFileNames_, &Settings::renameToArtistSongname},
        {requireTag_, &Settings::addRequiresId3Tag},
        {requireMemo_, &Settings::addRequiresMemo},
        {requireStereo_, &Settings::addRequiresStereo},
        {require128Kbit_, &Settings::addRequires128kbps},
        {autoUpdateTotals_, &Settings::totalsKeptUpToDate},
        {viewFileInfo_, &Settings::fileListShowsSize},
        {viewGridColors_, &Settings::gridShowsRowColors},
        {editorReadsTags_, &Settings::editorReadsId3OnClick},
        {autoReadPls_, &Settings::addReadsPlsWithoutAsking},
        {autoReadM3u_, &Settings::addReadsM3uWithoutAsking},
        {autoReadQtb_, &Settings::addReadsDatabasesWithoutAsking},
        {dragToDatabase_, &Settings::dragAndDrop},
        {volumeControl_, &Settings::volumeSliderDrags},
        {wavFileOutput_, &Settings::wavFileOutput},
        {clearPlaylistFirst_, &Settings::clearPlaylistBeforeSending},
        {playOn_, &Settings::playOn},
        {shuffle_, &Settings::shuffle},
        {addOnOpen_, &Settings::addOnOpen},
    };
}

// The index ties each box to its member, for example slot 5 to exportYear; changing the order in
// which exportFields_ is filled means changing these rows too.
std::vector<OptionsForm::SettingBox> OptionsForm::ExportBoxes() const {
    return {
        {exportFields_[0], &Settings::exportArtist},
        {exportFields_[1], &Settings::exportSongname},
        {exportFields_[2], &Settings::exportAlbum},
        {exportFields_[3], &Settings::exportStyle},
        {exportFields_[4], &Settings::exportComment},
        {exportFields_[5], &Settings::exportYear},
        {exportFields_[6], &Settings::exportDriveName},
        {exportFields_[7], &Settings::exportPhysicalDrive},
        {exportFields_[8], &Settings::exportFilePath},
    };
}

// Passes on the stored setting, not the state of the check box, so ControlsToSettings must copy
// the boxes into the settings before calling this.
void OptionsForm::ApplyEditLimits() {
    if (actions_.applyEditLimits) actions_.applyEditLimits(ws_.settings.editBoxesFitId3v1);
}

void OptionsForm::SettingsToControls() {
    const Settings& s = ws_.settings;
    for (const SettingBox& box : SettingBoxes()) box.box->setChecked(s.*box.setting);
    for (std::size_t i = 0; i < partControls_.size(); ++i) {
        ShowText(partControls_[i], s.fileNamePattern[i]);
    }
    ShowText(excludeCharsEdit_, s.fileNameExcludedChars);
    ShowText(playerPathEdit_, s.userPlayerPath);
    ShowText(mprisPlayerEdit_, s.externalPlayerBusName);

    waveDeviceEdit_->setText(QString::number(s.outputDevice));
    // The box shows the priority the player runs at, which is the one saved.
    const int priority = actions_.playerPriority ? actions_.playerPriority() : s.decodingPriority;
    // A priority without a matching item leaves the current choice alone: with four items, 0 to 3
    // are selected and 4 is ignored.
    if (priority >= 0 && priority < priorityCombo_->count())
        priorityCombo_->setCurrentIndex(priority);
    maxSizeEdit_->setText(QString::number(s.addMaxSizeKb));
    minSizeEdit_->setText(QString::number(s.addMinSizeKb));
    // A spin box clamps what it is given to its own range, so an out-of-range stored value is
    // shown, and later saved, as the nearest bound.
    undoMemorySpin_->setValue(s.undoMemoryMB);
    readThreadsSpin_->setValue(s.readThreads);
    ShowWord(repeatCombo_, s.loopStatus);
    ShowWord(loudnessCombo_, s.replayGain);

    // In the two-way groups, button id 1 stands for true and 0 for false.
    Choose(doubleClickGroup_, s.fileListDoubleClickPlays ? 1 : 0);

    EnablePlayerPath(false);
    // Values 1 to 4 are also the button ids. Anything else, such as 0 or 7, becomes -1 and leaves
    // no player chosen.
    Choose(playerGroup_, s.chosenPlayer >= 1 && s.chosenPlayer <= 4 ? s.chosenPlayer : -1);
    if (s.chosenPlayer == 4) EnablePlayerPath(true);

    Choose(minimizeGroup_, s.minimizeToTaskbar ? 1 : 0);
    // The position in the drop-down is the zoom value itself, so its items must keep that order. A
    // stored value out of range shows as automatic.
    zoomCombo_->setCurrentIndex(
        s.windowZoom >= kMinZoom && s.windowZoom <= kMaxZoom ? s.windowZoom : kAutomaticZoom);

    ApplyEditLimits();

    for (const SettingBox& box : ExportBoxes()) box.box->setChecked(s.*box.setting);
    Choose(exportRowsGroup_, s.exportRows >= 1 && s.exportRows <= 3 ? s.exportRows : -1);
    Choose(pathGroup_, s.exportRelativePaths ? 1 : 0);
    Choose(excludeGroup_, s.exportSkipsOtherDrives ? 1 : 0);
    skipDuplicates_->setChecked(s.checkForDuplicates);
    Choose(nameLengthGroup_, s.jolietFileNameLength ? 1 : 0);

    UpdateRequireTag();
    UpdateRequireMemo();
    UpdateFileNamePatternControls();
}

void OptionsForm::ControlsToSettings() {
    Settings& s = ws_.settings;
    for (const SettingBox& box : SettingBoxes()) s.*box.setting = box.box->isChecked();
    for (std::size_t i = 0; i < partControls_.size(); ++i)
        s.fileNamePattern[i] = TakeText(partControls_[i]);
    s.fileNameExcludedChars = TakeText(excludeCharsEdit_);
    s.userPlayerPath = TakeText(playerPathEdit_);
    s.externalPlayerBusName = TakeText(mprisPlayerEdit_);
    s.fileListDoubleClickPlays = doubleClickGroup_->checkedId() == 1;

    s.outputDevice = TakeInteger(waveDeviceEdit_);
    // Runs only after the text has parsed, so the callback never receives a value from an invalid
    // entry.
    if (actions_.setWaveDevice) actions_.setWaveDevice(s.outputDevice);
    s.addMaxSizeKb = TakeInteger(maxSizeEdit_);
    s.addMinSizeKb = TakeInteger(minSizeEdit_);
    s.undoMemoryMB = undoMemorySpin_->value();
    s.readThreads = readThreadsSpin_->value();
    s.loopStatus = TakeWord(repeatCombo_);
    s.replayGain = TakeWord(loudnessCombo_);

    // With no button checked, checkedId is -1 and the stored number stays as it was, so an unknown
    // value shown as no choice survives until the user picks a player.
    if (const int choice = playerGroup_->checkedId(); choice >= 1) {
        s.chosenPlayer = static_cast<std::uint8_t>(choice);
    }
    s.minimizeToTaskbar = minimizeGroup_->checkedId() == 1;
    s.windowZoom = zoomCombo_->currentIndex();

    // Has to follow the loop over SettingBoxes above, which brings editBoxesFitId3v1 up to date.
    ApplyEditLimits();

    for (const SettingBox& box : ExportBoxes()) s.*box.setting = box.box->isChecked();
    // As with the player, no checked button means the stored value is kept; the yes/no groups
    // below instead read no choice as false.
    if (const int rows = exportRowsGroup_->checkedId(); rows >= 1) {
        s.exportRows = static_cast<std::uint8_t>(rows);
    }
    s.exportRelativePaths = pathGroup_->checkedId() == 1;
    s.exportSkipsOtherDrives = excludeGroup_->checkedId() == 1;
    s.checkForDuplicates = skipDuplicates_->isChecked();
    s.jolietFileNameLength = nameLengthGroup_->checkedId() == 1;
}

}  // namespace trackfold
