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

struct BoolBox {
    const char* name;
    bool Settings::*field;
};

// Every check box that mirrors a boolean setting, in the order the controls are taken back.
constexpr BoolBox kBoolBoxes[] = {
    {"CheckBox23", &Settings::keepWindowOnScreen},
    {"CheckBox24", &Settings::randomSkinAtStart},
    {"CheckBox19", &Settings::showSplash},
    {"CheckBox22", &Settings::snapWindowToScreenEdges},
    {"CheckBox10", &Settings::dragWindowAnywhere},
    {"CheckBox11", &Settings::windowGlidesAfterThrow},
    {"CheckBox6", &Settings::editBoxesFitId3v1},
    {"CheckBox15", &Settings::addReadsId3Tags},
    {"CheckBox16", &Settings::addTakesNamesFromFileName},
    {"CheckBoxPreferID3v2", &Settings::addPrefersId3v2},
    {"CheckBox18", &Settings::addReadsLengthAndSize},
    {"CheckBox17", &Settings::addReadsBitRate},
    {"CheckBox25", &Settings::addReadsMemo},
    {"CheckBox26", &Settings::loadAndSaveDatabase},
    {"CheckBox9", &Settings::renameToArtistSongname},
    {"CheckBox4", &Settings::addRequiresId3Tag},
    {"CheckBox5", &Settings::addRequiresMemo},
    {"CheckBox13", &Settings::addRequiresStereo},
    {"CheckBox14", &Settings::addRequires128kbps},
    {"CheckBox2", &Settings::totalsKeptUpToDate},
    {"CheckBox7", &Settings::fileListShowsSize},
    {"CheckBox41", &Settings::gridShowsRowColors},
    {"CheckBox8", &Settings::editorReadsId3OnClick},
    {"CheckBox12", &Settings::addReadsPlsWithoutAsking},
    {"CheckBox38", &Settings::addReadsM3uWithoutAsking},
    {"CheckBox40", &Settings::addReadsDatabasesWithoutAsking},
    {"CheckBox1", &Settings::dragAndDrop},
    {"CheckBox3", &Settings::volumeSliderDrags},
    {"CheckBox20", &Settings::wavFileOutput},
    {"CheckBox21", &Settings::clearPlaylistBeforeSending},
};

constexpr BoolBox kExportBoxes[] = {
    {"CheckBox27", &Settings::exportArtist},    {"CheckBox28", &Settings::exportSongname},
    {"CheckBox30", &Settings::exportAlbum},     {"CheckBox31", &Settings::exportStyle},
    {"CheckBox32", &Settings::exportComment},   {"CheckBox35", &Settings::exportYear},
    {"CheckBox29", &Settings::exportDriveName}, {"CheckBox33", &Settings::exportPhysicalDrive},
    {"CheckBox34", &Settings::exportFilePath},
};

// The file-name pattern's controls, FilenamePart1 … FilenamePart7 in order.
constexpr const char* kPartControls[] = {"Edit6", "ComboBox1", "Edit7", "ComboBox2",
                                         "Edit8", "ComboBox3", "Edit9"};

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

void OptionsForm::ApplyEditLimits() {
    if (actions_.applyEditLimits) actions_.applyEditLimits(ws_.settings.editBoxesFitId3v1);
}

void OptionsForm::SettingsToControls() {
    const Settings& s = ws_.settings;
    for (const BoolBox& box : kBoolBoxes) Check(box.name)->setChecked(s.*box.field);
    for (std::size_t i = 0; i < std::size(kPartControls); ++i) {
        ShowText(findChild<QWidget*>(QString::fromLatin1(kPartControls[i])), s.fileNamePattern[i]);
    }
    ShowText(Line("Edit1"), s.fileNameExcludedChars);
    ShowText(Line("Edit4"), s.userPlayerPath);
    ShowText(Line("MprisPlayerEdit"), s.externalPlayerBusName);

    Line("Edit2")->setText(QString::number(s.outputDevice));
    // The box shows the priority the player runs at, which is the one saved.
    const int priority = actions_.playerPriority ? actions_.playerPriority() : s.decodingPriority;
    if (priority >= 0 && priority < priorityCombo_->count())
        priorityCombo_->setCurrentIndex(priority);
    Line("Edit5")->setText(QString::number(s.addMaxSizeKb));
    Line("Edit10")->setText(QString::number(s.addMinSizeKb));

    Choose(doubleClickGroup_, s.fileListDoubleClickPlays ? 1 : 0);

    EnablePlayerPath(false);
    Choose(playerGroup_, s.chosenPlayer >= 1 && s.chosenPlayer <= 4 ? s.chosenPlayer : -1);
    if (s.chosenPlayer == 4) EnablePlayerPath(true);

    Choose(minimizeGroup_, s.minimizeToTaskbar ? 1 : 0);

    ApplyEditLimits();

    for (const BoolBox& box : kExportBoxes) Check(box.name)->setChecked(s.*box.field);
    Choose(exportRowsGroup_, s.exportRows >= 1 && s.exportRows <= 3 ? s.exportRows : -1);
    Choose(pathGroup_, s.exportRelativePaths ? 1 : 0);
    Choose(excludeGroup_, s.exportSkipsOtherDrives ? 1 : 0);
    Check("CheckBox36")->setChecked(s.checkForDuplicates);
    Choose(nameLengthGroup_, s.jolietFileNameLength ? 1 : 0);

    CheckBox15Click();
    CheckBox25Click();
    CheckBox9Click();
}

void OptionsForm::ControlsToSettings() {
    Settings& s = ws_.settings;
    for (const BoolBox& box : kBoolBoxes) s.*box.field = Check(box.name)->isChecked();
    for (std::size_t i = 0; i < std::size(kPartControls); ++i)
        s.fileNamePattern[i] = TakeText(findChild<QWidget*>(QString::fromLatin1(kPartControls[i])));
    s.fileNameExcludedChars = TakeText(Line("Edit1"));
    s.userPlayerPath = TakeText(Line("Edit4"));
    s.externalPlayerBusName = TakeText(Line("MprisPlayerEdit"));
    s.fileListDoubleClickPlays = doubleClickGroup_->checkedId() == 1;

    s.outputDevice = TakeInteger(Line("Edit2"));
    if (actions_.setWaveDevice) actions_.setWaveDevice(s.outputDevice);
    s.addMaxSizeKb = TakeInteger(Line("Edit5"));
    s.addMinSizeKb = TakeInteger(Line("Edit10"));

    if (const int choice = playerGroup_->checkedId(); choice >= 1) {
        s.chosenPlayer = static_cast<std::uint8_t>(choice);
    }
    s.minimizeToTaskbar = minimizeGroup_->checkedId() == 1;

    ApplyEditLimits();

    for (const BoolBox& box : kExportBoxes) s.*box.field = Check(box.name)->isChecked();
    if (const int rows = exportRowsGroup_->checkedId(); rows >= 1) {
        s.exportRows = static_cast<std::uint8_t>(rows);
    }
    s.exportRelativePaths = pathGroup_->checkedId() == 1;
    s.exportSkipsOtherDrives = excludeGroup_->checkedId() == 1;
    s.checkForDuplicates = Check("CheckBox36")->isChecked();
    s.jolietFileNameLength = nameLengthGroup_->checkedId() == 1;
}

}  // namespace trackfold
