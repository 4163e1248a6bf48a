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

// Ties a check box's object name to the boolean it mirrors through a member pointer, so one table
// serves both SettingsToControls and ControlsToSettings. A new setting needs a row here, not code
// in either method.
struct BoolBox {
    const char* name;
    bool Settings::*field;
};

// Every check box that mirrors a boolean setting, in the order the controls are taken back.
constexpr BoolBox kBoolBoxes[] = {
    {"CheckBox23", &Settings::OutofViewPortCheck},
    {"CheckBox24", &Settings::RandomizeSkins},
    {"CheckBox19", &Settings::ViewSplash},
    {"CheckBox22", &Settings::SnapToViewPort},
    {"CheckBox10", &Settings::EasyMove},
    {"CheckBox11", &Settings::XEasyMove},
    {"CheckBox6", &Settings::RestrictToID3},
    {"CheckBox15", &Settings::AutoID3},
    {"CheckBox16", &Settings::AutoFE},
    {"CheckBoxPreferID3v2", &Settings::PreferID3v2},
    {"CheckBox18", &Settings::AutoLength},
    {"CheckBox17", &Settings::AutoBitrate},
    {"CheckBox25", &Settings::AutoMemo},
    {"CheckBox26", &Settings::AutoSaveLoad},
    {"CheckBox9", &Settings::StandardEnabled},
    {"CheckBox4", &Settings::ID3},
    {"CheckBox5", &Settings::Memo},
    {"CheckBox13", &Settings::Stereo},
    {"CheckBox14", &Settings::Kb128},
    {"CheckBox2", &Settings::AutoInfo},
    {"CheckBox7", &Settings::FileSInfo},
    {"CheckBox41", &Settings::ViewColorsInGrid},
    {"CheckBox8", &Settings::AutoId3},
    {"CheckBox12", &Settings::AutoReadPLS},
    {"CheckBox38", &Settings::AutoReadM3U},
    {"CheckBox40", &Settings::AutoReadQTB},
    {"CheckBox1", &Settings::DragDrop},
    {"CheckBox3", &Settings::VolumeControl},
    {"CheckBox20", &Settings::WAVFileOutPut},
    {"CheckBox21", &Settings::ClearWAMPPlayList},
};

// Walked in a later step than kBoolBoxes. In ControlsToSettings that step comes after the number
// fields, so these settings keep their old values when a number is refused.
constexpr BoolBox kExportBoxes[] = {
    {"CheckBox27", &Settings::ExportArtistfield}, {"CheckBox28", &Settings::ExportSongname},
    {"CheckBox30", &Settings::ExportAlbum},       {"CheckBox31", &Settings::ExportStyle},
    {"CheckBox32", &Settings::ExportComment},     {"CheckBox35", &Settings::ExportYear},
    {"CheckBox29", &Settings::ExportDriveName},   {"CheckBox33", &Settings::ExportPhysicalDrive},
    {"CheckBox34", &Settings::ExportFilePath},
};

// The file-name pattern's controls, FilenamePart1 … FilenamePart7 in order.
constexpr const char* kPartControls[] = {"Edit6", "ComboBox1", "Edit7", "ComboBox2",
                                         "Edit8", "ComboBox3", "Edit9"};

// The bytes a text control was filled with ride along with it, so that a text the user left
// alone goes back byte for byte even when it is no UTF-8 (shown as Windows-1252).
constexpr const char* kBytesProperty = "trackfoldBytes";

// The control must exist, since the property is set before its type is looked at. These are the
// raw bytes that TakeText later compares with.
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
    // The comparison is on the shown text, so typing something and undoing it also gives the old
    // bytes. A lone byte 0xE9 shows as é: left alone it comes back as that one byte, while é
    // changed to éa is stored as UTF-8, C3 A9 61.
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

// Blanks around the number are dropped before parsing, so ' 12 ' gives 12, but the message quotes
// the text as typed. Text that does not parse throws, which ends ControlsToSettings at that field.
std::int32_t TakeInteger(const QLineEdit* edit) {
    const QString text = edit->text();
    if (const auto value = ParseProfileInt(text.trimmed().toStdString())) return *value;
    throw CommandError("'" + text.toStdString() + "' is not a valid integer value");
}

}  // namespace

// Slot i of `edits` is the field with index i in FieldLimits, so the array must keep the field
// order; null slots are skipped. Can be called again on each change of the flag, as SetTypingLimit
// replaces the former limit and 0 removes it.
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

// Passes on the stored setting, not the check box, so ControlsToSettings has to take the boxes
// back before calling this.
void OptionsForm::ApplyEditLimits() {
    if (actions_.applyEditLimits) actions_.applyEditLimits(ws_.settings.RestrictToID3);
}

void OptionsForm::SettingsToControls() {
    const Settings& s = ws_.settings;
    for (const BoolBox& box : kBoolBoxes) Check(box.name)->setChecked(s.*box.field);
    for (std::size_t i = 0; i < std::size(kPartControls); ++i) {
        ShowText(findChild<QWidget*>(QString::fromLatin1(kPartControls[i])), s.FilenamePart[i]);
    }
    ShowText(Line("Edit1"), s.ExcludeChars);
    ShowText(Line("Edit4"), s.PlayerPath);
    ShowText(Line("MprisPlayerEdit"), s.MprisPlayer);

    Line("Edit2")->setText(QString::number(s.DeviceID));
    // The box shows the priority the player runs at, which is the one saved.
    const int priority = actions_.playerPriority ? actions_.playerPriority() : s.Priority;
    // A priority with no entry leaves the box on its present item: with four entries 0 to 3 are
    // chosen, while -1 and 4 are ignored.
    if (priority >= 0 && priority < priorityCombo_->count())
        priorityCombo_->setCurrentIndex(priority);
    Line("Edit5")->setText(QString::number(s.MaxSize));
    Line("Edit10")->setText(QString::number(s.MinSize));

    Choose(doubleClickGroup_, s.DoubleClick ? 1 : 0);

    EnablePlayerPath(false);
    // A stored choice outside 1 to 4 becomes -1, an id with no button, so Choose clears the group.
    // checkedId() then also gives -1 and ControlsToSettings leaves the stored value as it is.
    Choose(playerGroup_, s.PlayerChoice >= 1 && s.PlayerChoice <= 4 ? s.PlayerChoice : -1);
    if (s.PlayerChoice == 4) EnablePlayerPath(true);

    Choose(minimizeGroup_, s.MinimizeWhere ? 1 : 0);

    ApplyEditLimits();

    for (const BoolBox& box : kExportBoxes) Check(box.name)->setChecked(s.*box.field);
    Choose(exportRowsGroup_,
           s.ExportWhichItems >= 1 && s.ExportWhichItems <= 3 ? s.ExportWhichItems : -1);
    Choose(pathGroup_, s.UseAbsolutePath ? 1 : 0);
    Choose(excludeGroup_, s.ExludeOrAbsolute ? 1 : 0);
    Check("CheckBox36")->setChecked(s.CheckForDuplicates);
    Choose(nameLengthGroup_, s.JolietOrRomeo ? 1 : 0);

    // setChecked emits no clicked signal, so these handlers are called directly, and last, when
    // the boxes they may look at hold their values.
    CheckBox15Click();
    CheckBox25Click();
    CheckBox9Click();
}

// Writes straight into the live settings, field by field. TakeInteger may throw midway: with a bad
// text in Edit5 the boxes, texts and DeviceID are already stored and the wave device is set, while
// MaxSize and everything after it keep their old values.
void OptionsForm::ControlsToSettings() {
    Settings& s = ws_.settings;
    for (const BoolBox& box : kBoolBoxes) s.*box.field = Check(box.name)->isChecked();
    for (std::size_t i = 0; i < std::size(kPartControls); ++i)
        s.FilenamePart[i] = TakeText(findChild<QWidget*>(QString::fromLatin1(kPartControls[i])));
    s.ExcludeChars = TakeText(Line("Edit1"));
    s.PlayerPath = TakeText(Line("Edit4"));
    s.MprisPlayer = TakeText(Line("MprisPlayerEdit"));
    // With no button checked checkedId() is -1, which counts as false here.
    s.DoubleClick = doubleClickGroup_->checkedId() == 1;

    s.DeviceID = TakeInteger(Line("Edit2"));
    if (actions_.setWaveDevice) actions_.setWaveDevice(s.DeviceID);
    s.MaxSize = TakeInteger(Line("Edit5"));
    s.MinSize = TakeInteger(Line("Edit10"));

    // -1 means no button is checked; the setting then keeps its value instead of wrapping to 255
    // in the cast.
    if (const int choice = playerGroup_->checkedId(); choice >= 1) {
        s.PlayerChoice = static_cast<std::uint8_t>(choice);
    }
    s.MinimizeWhere = minimizeGroup_->checkedId() == 1;

    ApplyEditLimits();

    for (const BoolBox& box : kExportBoxes) s.*box.field = Check(box.name)->isChecked();
    if (const int rows = exportRowsGroup_->checkedId(); rows >= 1) {
        s.ExportWhichItems = static_cast<std::uint8_t>(rows);
    }
    s.UseAbsolutePath = pathGroup_->checkedId() == 1;
    s.ExludeOrAbsolute = excludeGroup_->checkedId() == 1;
    s.CheckForDuplicates = Check("CheckBox36")->isChecked();
    s.JolietOrRomeo = nameLengthGroup_->checkedId() == 1;
}

}  // namespace trackfold
