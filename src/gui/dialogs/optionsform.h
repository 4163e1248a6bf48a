#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/startupskin.h"
#include "base/userinterface.h"
#include "database/workspace.h"
#include "settings/inifile.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace trackfold {

// What the options dialog does to the rest of the program. A member left empty does nothing
// (repaintGrid then falls back to the port's RepaintGrid).
struct OptionsActions {
    // Loads the skin file now, as the main window's skin change does; false when the file could
    // not be read (the user has been told) and the old skin stays.
    std::function<bool(const std::string& path)> loadSkin;
    // The file of the skin the main window shows now.
    std::function<std::string()> skinInUse;
    std::function<void()> repaintGrid;
    // Limits the main window's field edit boxes, or lifts the limits (see ApplyFieldEditLimits).
    std::function<void(bool restrictToId3)> applyEditLimits;
    // The internal player's decoding priority, 0 (idle) to 6 (time critical).
    std::function<void(int priority)> setPlayerPriority;
    std::function<int()> playerPriority;
    std::function<void(int device)> setWaveDevice;
    // "View File info" was switched; the main window shows or empties its size label.
    std::function<void(bool on)> fileInfoChanged;
    // Closes the external player ("Stop the player").
    std::function<void()> killPlayer;
    // The main window's O button goes back to its normal look.
    std::function<void()> optionsButtonNormal;
    // The main window's frame on the screen; the dialog opens near its lower left corner.
    std::function<QRect()> mainWindowFrame;
    // Whether the main window stays on top; the dialog follows it so it is never hidden behind.
    std::function<bool()> mainStaysOnTop;
};

// The field edit boxes in grid column order: Artist, Songname, Album, Drive, Year, Music style,
// Comment. With `restrictToId3` the boxes take no more than an ID3v1 tag holds and the style
// (a genre number in a tag) cannot be typed; without it every length is accepted.
void ApplyFieldEditLimits(const std::array<QLineEdit*, 7>& edits, bool restrictToId3);

// The options window: five pages of settings, "Save", "Cancel" and a MOVE handle. It is made
// once and only shown and hidden; showing it reads the settings file again.
class OptionsForm : public QWidget {
    Q_OBJECT

  public:
    OptionsForm(Workspace& ws, UserInterface& ui, IniFile& settingsFile, OptionsActions actions,
                QWidget* parent = nullptr);
    ~OptionsForm() override;

    // Settings → controls; showing changes no setting.
    void SettingsToControls();
    // Controls → settings, in the customary order. Throws CommandError for a size or device
    // field that holds no integer; the fields taken before it stay taken.
    void ControlsToSettings();
    void ApplyEditLimits();

    // Runs on every showing: reads the settings file again and places the dialog by the main
    // window.
    void ReloadAndPlace();
    // The O button and the "Options..." menu item: shows the dialog, or hides it when shown.
    void Toggle();

    // The skin to load at start-up from the skin list and the settings now in memory.
    std::string StartupSkinPath(const RandomIndex& random = ClockSeededRandomIndex()) const;
    // Reads the skins folder again into the list.
    void RefreshSkinList();
    bool SkinChangedInDialog() const { return skinChangedInDialog_; }

  public slots:
    void SaveAndClose();
    void CancelAndClose();
    void PickSkin(int row);
    void ToggleFileInfo();
    void UpdateFileNamePatternControls();
    void UpdateRequireTag();
    void UpdateRequireMemo();
    void ApplyGridColors();
    void ApplyPlayerPriority();
    void ChoosePlayer(int choice);
    void BrowseForPlayer();
    void StopPlayer();

  protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildVisualPage(QWidget* page);
    void BuildFileEditPage(QWidget* page);
    void BuildEditPage(QWidget* page);
    void BuildPlayingPage(QWidget* page);
    void BuildExportPage(QWidget* page);
    void BuildFrameControls();
    void ConnectHandlers();
    void AddDragArea(QWidget* area);
    void DragPress(const QPointF& globalPos);
    void DragMove(const QPointF& globalPos, Qt::MouseButtons buttons);
    void EnablePlayerPath(bool on);
    // `report` tells the user when the file cannot be read.
    bool ShowPreview(const std::string& path, bool report = true);
    // The skin list marks the skin the main window shows, and the preview shows it.
    void ShowSkinInUse();

    // A check box that shows a boolean setting as it is.
    struct SettingBox {
        QCheckBox* box;
        bool Settings::*setting;
    };
    // In the order the controls are taken back; the export page's come after the integers.
    std::vector<SettingBox> SettingBoxes() const;
    std::vector<SettingBox> ExportBoxes() const;

    Workspace& ws_;
    UserInterface& ui_;
    IniFile& settingsFile_;
    OptionsActions actions_;

    std::string skinFolder_;
    std::vector<std::string> skinFiles_;
    bool skinChangedInDialog_ = false;
    bool fillingSkinList_ = false;
    bool justPickedByChange_ = false;
    QPointF dragAnchor_;

    QTabWidget* notebook_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    // Visual
    QListWidget* skinList_ = nullptr;
    QLabel* preview_ = nullptr;
    QCheckBox* randomizeSkins_ = nullptr;
    QCheckBox* loadSkinAtOnce_ = nullptr;
    QCheckBox* easyMove_ = nullptr;
    QCheckBox* acceleratedMove_ = nullptr;
    QCheckBox* viewSplash_ = nullptr;
    QCheckBox* snapToScreen_ = nullptr;
    QCheckBox* keepOnScreen_ = nullptr;
    QComboBox* zoomCombo_ = nullptr;

    // File/Edit: what adding files reads, what an added file must have, what is shown.
    QCheckBox* readTagsOnAdd_ = nullptr;
    QCheckBox* detectMemoOnAdd_ = nullptr;
    QCheckBox* readLengthOnAdd_ = nullptr;
    QCheckBox* readBitrateOnAdd_ = nullptr;
    QCheckBox* nameFromFileOnAdd_ = nullptr;
    QCheckBox* skipDuplicates_ = nullptr;
    QCheckBox* preferId3v2_ = nullptr;
    QCheckBox* autoReadPls_ = nullptr;
    QCheckBox* autoReadM3u_ = nullptr;
    QCheckBox* autoReadQtb_ = nullptr;
    QCheckBox* requireTag_ = nullptr;
    QCheckBox* requireMemo_ = nullptr;
    QCheckBox* require128Kbit_ = nullptr;
    QCheckBox* requireStereo_ = nullptr;
    QLineEdit* maxSizeEdit_ = nullptr;
    QLineEdit* minSizeEdit_ = nullptr;
    QCheckBox* viewFileInfo_ = nullptr;
    QCheckBox* autoUpdateTotals_ = nullptr;
    QCheckBox* editorReadsTags_ = nullptr;
    QCheckBox* dragToDatabase_ = nullptr;

    // Edit
    QCheckBox* restrictToId3v1_ = nullptr;
    QCheckBox* autoLoadSaveDatabase_ = nullptr;
    QCheckBox* viewGridColors_ = nullptr;
    QCheckBox* standardFileNames_ = nullptr;
    QLineEdit* excludeCharsEdit_ = nullptr;
    // The file-name pattern in order: text, field, text, field, text, field, text.
    std::array<QWidget*, 7> partControls_{};
    QSpinBox* undoMemorySpin_ = nullptr;
    QSpinBox* readThreadsSpin_ = nullptr;

    // Playing
    QLineEdit* playerPathEdit_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QLineEdit* waveDeviceEdit_ = nullptr;
    QComboBox* priorityCombo_ = nullptr;
    QCheckBox* volumeControl_ = nullptr;
    QCheckBox* wavFileOutput_ = nullptr;
    QCheckBox* clearPlaylistFirst_ = nullptr;
    QPushButton* stopPlayerButton_ = nullptr;
    QLineEdit* mprisPlayerEdit_ = nullptr;
    // How the internal player's queue goes on; the drop-downs' items carry the stored words.
    QCheckBox* playOn_ = nullptr;
    QCheckBox* shuffle_ = nullptr;
    QComboBox* repeatCombo_ = nullptr;
    QComboBox* loudnessCombo_ = nullptr;
    QCheckBox* addOnOpen_ = nullptr;

    // Export: the fields in the page's order (Artist, Songname, Album, Music style, Comment,
    // Release year, Drive name, Physical drive, File path, Length).
    std::array<QCheckBox*, 10> exportFields_{};

    QButtonGroup* doubleClickGroup_ = nullptr;  // play (1) or add (0)
    QButtonGroup* playerGroup_ = nullptr;       // ids 1 … 4
    QButtonGroup* minimizeGroup_ = nullptr;     // taskbar (1) or systray (0)
    QButtonGroup* exportRowsGroup_ = nullptr;   // ids 1 … 3
    QButtonGroup* pathGroup_ = nullptr;         // relative (1) or absolute (0)
    QButtonGroup* excludeGroup_ = nullptr;      // exclude (1) or absolute path (0)
    QButtonGroup* nameLengthGroup_ = nullptr;   // 64 (1) or 255 (0) characters
};

}  // namespace trackfold
