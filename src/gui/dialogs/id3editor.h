#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "base/filelistselection.h"
#include "base/userinterface.h"
#include "database/workspace.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace trackfold {

// The tag editor: a small frameless, always-on-top panel with the tag
// fields of one file of the file list, to save them into the file or to remove its tag: an MPEG
// file's ID3v1 tag, any other song file's own tag (its window title says which). Made once and
// then only shown and hidden; it is dragged by its background and labels.
class Id3Editor : public QWidget {
    Q_OBJECT

  public:
    // `fileList` tells what the file-manager panel's file list shows and has selected now.
    Id3Editor(Workspace& ws, UserInterface& ui, std::function<FileListSelection()> fileList,
              QWidget* parent = nullptr);

    // Fills the boxes from ws.tagFields and the file-name box with `path`, and shows the window.
    void ShowFor(const std::string& path);

    // The boxes in the order the tag fields are kept: Songname, Artist, Album, Comment, Year.
    QLineEdit& SongnameBox() { return *edits_[kSongname]; }
    QLineEdit& ArtistBox() { return *edits_[kArtist]; }
    QLineEdit& AlbumBox() { return *edits_[kAlbum]; }
    QLineEdit& CommentBox() { return *edits_[kComment]; }
    QLineEdit& YearBox() { return *edits_[kYear]; }
    QLineEdit& TrackBox() { return *track_; }
    QComboBox& StyleBox() { return *style_; }
    QLineEdit& FileNameBox() { return *fileName_; }

    // Each showing places the window below the main window's corner.
    void setVisible(bool visible) override;

  public slots:
    void CloseEditor();
    void SaveTags();
    void RemoveTags();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Box { kSongname, kArtist, kAlbum, kComment, kYear, kStyle, kBoxCount };

    void CreateControls();
    // The window title and the box widths for the tag of path_.
    void ApplyFormat();
    // The bytes a box stands for: those it was filled with while its text is unchanged, else the
    // typed text as UTF-8.
    std::string BoxBytes(Box box) const;
    // The typed track number, or nothing while the box shows what it was filled with, so that a
    // file whose tag was not read keeps its own.
    std::optional<int> TypedTrack() const;
    QString BoxText(Box box) const;
    void Fill(Box box, const std::string& bytes);

    Workspace& ws_;
    UserInterface& ui_;
    std::function<FileListSelection()> fileList_;
    QWidget* panel_ = nullptr;
    std::array<QLineEdit*, kYear + 1> edits_{};
    QComboBox* style_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QLineEdit* track_ = nullptr;
    QString filledTrack_;
    std::array<std::string, kBoxCount> filledBytes_;
    std::array<QString, kBoxCount> filledText_;
    std::string path_;
    // path_ is a song file of another format than MPEG.
    bool otherFormat_ = false;
    std::array<QPushButton*, 3> buttons_{};
    // While dragged: where the press was, relative to the window's corner.
    std::optional<QPoint> dragOffset_;
};

}  // namespace trackfold
