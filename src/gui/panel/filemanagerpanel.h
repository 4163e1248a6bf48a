#pragma once

#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collect/filetrash.h"
#include "mainwindow/windowcontext.h"
#include "panel/drivelist.h"
#include "panel/filelistmetatype.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

namespace trackfold {

class Decoder;
class DirectoryTreeModel;
class FileListModel;
class PanelListView;

// The file manager beside the grid: the drive box, the directory tree, the file list, the
// information label, the directory and file menus, and the skinned buttons (the two menu bars,
// the parent-directory button and the tree-width button) that the window already carries. The
// directory shown is the workspace's current directory. The grid lies over the panel while it is at
// its full width, so the panel's widgets stay beneath it.
class FileManagerPanel : public QObject {
    Q_OBJECT

  public:
    // `decoder` measures the files the panel adds; `trash` takes deleted files (the desktop's
    // trash when null).
    FileManagerPanel(WindowContext ctx, Decoder& decoder, FileTrash* trash = nullptr);
    ~FileManagerPanel() override;

    // What the file list shows and which of its entries are selected and focused.
    FileListSelection Selection() const;
    // Reads the directory tree and the file list again, keeping the focused entry
    // where it still exists. Inside one of the panel's own commands it waits until the command
    // has finished, so the lists are read once.
    void Reread();
    // Shows `directory` (resolved against the current directory; the nearest existing parent
    // when it is gone) and makes it the workspace's current directory.
    void SetDirectory(const std::string& directory);
    const std::string& Directory() const;
    // Whether the ID3 tag editor is showing: clicks in the file list then feed it.
    void SetId3EditorShowing(std::function<bool()> showing) {
        id3EditorShowing_ = std::move(showing);
    }

    // Opens the directory typed into the path box; a path that is no directory is told and
    // changes nothing.
    void OpenTypedPath();
    // The parent of the directory shown (Backspace in either list).
    void OpenParentDirectory();

    QComboBox* DriveBox() const { return driveBox_; }
    QLineEdit* PathBox() const { return pathBox_; }
    PanelListView* DirectoryList() const { return directoryList_; }
    PanelListView* FileList() const { return fileList_; }
    QLabel* InfoLabel() const { return infoLabel_; }
    QMenu* FileMenu() const { return fileMenu_; }
    QMenu* DirectoryMenu() const { return directoryMenu_; }

    // The grid at its full width covers the whole panel; the lists reach down as far as the
    // grid does, also when a grid-size preset makes it taller than the skin.
    void StackBeneath(QWidget& grid);

    // The panel's event handlers, also callable directly.
    void ShowFocusedFile();
    void PlayOrAddSelectedFiles();
    void PlayFocusedFile();
    void ToggleFileInfo();
    // The two layouts of the lists: the directory tree narrow (at start) or wide.
    void ToggleTreeWidth();
    void ShowFileMenu(QPoint globalPos);
    void ShowDirectoryMenu(QPoint globalPos);

  signals:
    // "&Play", a double click when the settings say so, and Enter.
    void playRequested(const trackfold::FileListSelection& selection);
    // "Send to player".
    void sendToPlayerRequested(const trackfold::FileListSelection& selection);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateWidgets();
    void CreatePathBox();
    int Zoom() const { return ctx_.skin.Zoom(); }
    // A folder entry of the file list was chosen (double click, Enter): it opens. False for
    // a file.
    bool OpenFocusedFolder();
    void CreateFileMenu();
    void CreateDirectoryMenu();
    void BindSkinnedButtons();
    void ReadDrives();
    void ShowDirectory(const std::string& directory, const std::string& focusName);
    void ApplyLayout();
    // Runs a command of the panel: a platform error ends it with the error box, and a reread
    // asked for meanwhile happens once afterwards.
    void RunCommand(const std::function<void()>& body, bool reread = false);
    void ApplySelection(const FileListSelection& selection);
    // The file list's "&Add to database".
    void AddSelectedFiles();
    std::string HighlightedDirectory() const;
    std::string SelectedDrive() const;
    void ShowSize(std::int64_t size);

    WindowContext ctx_;
    Decoder& decoder_;
    std::unique_ptr<FileTrash> ownTrash_;
    FileTrash* trash_ = nullptr;
    std::function<bool()> id3EditorShowing_;

    QComboBox* driveBox_ = nullptr;
    QLineEdit* pathBox_ = nullptr;
    QWidget* grid_ = nullptr;
    PanelListView* directoryList_ = nullptr;
    PanelListView* fileList_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* directoryMenu_ = nullptr;
    QAction* sendToPlayer_ = nullptr;
    FileListModel* fileModel_ = nullptr;
    DirectoryTreeModel* directoryModel_ = nullptr;
    std::vector<MountedDrive> drives_;

    // True while the start-up layout (narrow directory tree) is shown.
    bool narrowTree_ = true;
    int commandDepth_ = 0;
    bool rereadPending_ = false;
};

}  // namespace trackfold
