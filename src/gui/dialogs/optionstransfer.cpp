// Moving values between the settings record and the dialog's controls.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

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

void ShowText(QWidget* control, const std::string& bytes) {
    control->setProperty(kBytesProperty, QByteArray::fromStdString(bytes));
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(ShownText(bytes));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditText(ShownText(bytes));
    }
}

std::string TakeText(const QWidget* control) {
    QString text;
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        text = edit->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        text = combo->currentText();
    }
    const std::string original = control->property(kBytesProperty).toByteArray().toStdString();
    if (text == ShownText(original)) return original;
    return text.toStdString();
}

// Chooses the button with `id`, or none when the group has no such button.
void Choose(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; it has to let go for a moment.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons()) button->setChecked(false);
    group->setExclusive(true);
}

std::int32_t TakeInteger(const QLineEdit* edit) {
    const QString text = edit->text();
    if (const auto value = ParseProfileInt(text.trimmed().toStdString())) return *value;
    throw CommandError("'" + text.toStdString() + "' is not a valid integer value");
}

}  // namespace

void ApplyFieldEditLimits(const std::array<QLineEdit*, 7>& edits, bool restrictToId3) {
    // Only the tag's own fields have a length; the style is picked from the genre list then.
    constexpr int kUntagged = 255;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        QLineEdit* edit = edits[i];
        if (edit == nullptr) continue;
        if (static_cast<int>(i) == kMusicStyle) {
            edit->setEnabled(!restrictToId3);
        } else if (FieldLimits[i] != kUntagged) {
            SetTypingLimit(*edit, restrictToId3 ? FieldLimits[i] : 0);
        }
    }
}

std::vector<OptionsForm::SettingBox> OptionsForm::SettingBoxes() const {
    return {
        {keepOnScreen_, &Settings::OutofViewPortCheck},
        {randomizeSkins_, &Settings::RandomizeSkins},
        {viewSplash_, &Settings::ViewSplash},
        {snapToScreen_, &Settings::SnapToViewPort},
        {easyMove_, &Settings::EasyMove},
        {acceleratedMove_, &Settings::XEasyMove},
        {restrictToId3v1_, &Settings::RestrictToID3},
        {readTagsOnAdd_, &Settings::AutoID3},
        {nameFromFileOnAdd_, &Settings::AutoFE},
        {preferId3v2_, &Settings::PreferID3v2},
        {readLengthOnAdd_, &Settings::AutoLength},
        {readBitrateOnAdd_, &Settings::AutoBitrate},
        {detectMemoOnAdd_, &Settings::AutoMemo},
        {autoLoadSaveDatabase_, &Settings::AutoSaveLoad},
        {standardFileNames_, &Settings::StandardEnabled},
        {requireTag_, &Settings::ID3},
        {requireMemo_, &Settings::Memo},
        {requireStereo_, &Settings::Stereo},
        {require128Kbit_, &Settings::Kb128},
        {autoUpdateTotals_, &Settings::AutoInfo},
        {viewFileInfo_, &Settings::FileSInfo},
        {viewGridColors_, &Settings::ViewColorsInGrid},
        {editorReadsTags_, &Settings::AutoId3},
        {autoReadPls_, &Settings::AutoReadPLS},
        {autoReadM3u_, &Settings::AutoReadM3U},
        {autoReadQtb_, &Settings::AutoReadQTB},
        {dragToDatabase_, &Settings::DragDrop},
        {volumeControl_, &Settings::VolumeControl},
        {wavFileOutput_, &Settings::WAVFileOutPut},
        {clearPlaylistFirst_, &Settings::ClearWAMPPlayList},
    };
}

std::vector<OptionsForm::SettingBox> OptionsForm::ExportBoxes() const {
    return {
        {exportFields_[0], &Settings::ExportArtistfield},
        {exportFields_[1], &Settings::ExportSongname},
        {exportFields_[2], &Settings::ExportAlbum},
        {exportFields_[3], &Settings::ExportStyle},
        {exportFields_[4], &Settings::ExportComment},
        {exportFields_[5], &Settings::ExportYear},
        {exportFields_[6], &Settings::ExportDriveName},
        {exportFields_[7], &Settings::ExportPhysicalDrive},
        {exportFields_[8], &Settings::ExportFilePath},
    };
}

void OptionsForm::ApplyEditLimits() {
    if (actions_.applyEditLimits) actions_.applyEditLimits(ws_.settings.RestrictToID3);
}

void OptionsForm::SettingsToControls() {
    const Settings& s = ws_.settings;
    for (const SettingBox& box : SettingBoxes()) box.box->setChecked(s.*box.setting);
    for (std::size_t i = 0; i < partControls_.size(); ++i) {
        ShowText(partControls_[i], s.FilenamePart[i]);
    }
    ShowText(excludeCharsEdit_, s.ExcludeChars);
    ShowText(playerPathEdit_, s.PlayerPath);
    ShowText(mprisPlayerEdit_, s.MprisPlayer);

    waveDeviceEdit_->setText(QString::number(s.DeviceID));
    // The box shows the priority the player runs at, which is the one saved.
    const int priority = actions_.playerPriority ? actions_.playerPriority() : s.Priority;
    if (priority >= 0 && priority < priorityCombo_->count())
        priorityCombo_->setCurrentIndex(priority);
    maxSizeEdit_->setText(QString::number(s.MaxSize));
    minSizeEdit_->setText(QString::number(s.MinSize));

    Choose(doubleClickGroup_, s.DoubleClick ? 1 : 0);

    EnablePlayerPath(false);
    Choose(playerGroup_, s.PlayerChoice >= 1 && s.PlayerChoice <= 4 ? s.PlayerChoice : -1);
    if (s.PlayerChoice == 4) EnablePlayerPath(true);

    Choose(minimizeGroup_, s.MinimizeWhere ? 1 : 0);

    ApplyEditLimits();

    for (const SettingBox& box : ExportBoxes()) box.box->setChecked(s.*box.setting);
    Choose(exportRowsGroup_,
           s.ExportWhichItems >= 1 && s.ExportWhichItems <= 3 ? s.ExportWhichItems : -1);
    Choose(pathGroup_, s.UseAbsolutePath ? 1 : 0);
    Choose(excludeGroup_, s.ExludeOrAbsolute ? 1 : 0);
    skipDuplicates_->setChecked(s.CheckForDuplicates);
    Choose(nameLengthGroup_, s.JolietOrRomeo ? 1 : 0);

    UpdateRequireTag();
    UpdateRequireMemo();
    UpdateFileNamePatternControls();
}

void OptionsForm::ControlsToSettings() {
    Settings& s = ws_.settings;
    for (const SettingBox& box : SettingBoxes()) s.*box.setting = box.box->isChecked();
    for (std::size_t i = 0; i < partControls_.size(); ++i)
        s.FilenamePart[i] = TakeText(partControls_[i]);
    s.ExcludeChars = TakeText(excludeCharsEdit_);
    s.PlayerPath = TakeText(playerPathEdit_);
    s.MprisPlayer = TakeText(mprisPlayerEdit_);
    s.DoubleClick = doubleClickGroup_->checkedId() == 1;

    s.DeviceID = TakeInteger(waveDeviceEdit_);
    if (actions_.setWaveDevice) actions_.setWaveDevice(s.DeviceID);
    s.MaxSize = TakeInteger(maxSizeEdit_);
    s.MinSize = TakeInteger(minSizeEdit_);

    if (const int choice = playerGroup_->checkedId(); choice >= 1) {
        s.PlayerChoice = static_cast<std::uint8_t>(choice);
    }
    s.MinimizeWhere = minimizeGroup_->checkedId() == 1;

    ApplyEditLimits();

    for (const SettingBox& box : ExportBoxes()) s.*box.setting = box.box->isChecked();
    if (const int rows = exportRowsGroup_->checkedId(); rows >= 1) {
        s.ExportWhichItems = static_cast<std::uint8_t>(rows);
    }
    s.UseAbsolutePath = pathGroup_->checkedId() == 1;
    s.ExludeOrAbsolute = excludeGroup_->checkedId() == 1;
    s.CheckForDuplicates = skipDuplicates_->isChecked();
    s.JolietOrRomeo = nameLengthGroup_->checkedId() == 1;
}

}  // namespace trackfold
