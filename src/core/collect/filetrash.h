#pragma once

#include <string>

namespace trackfold {

// Where deleted files go: the desktop's trash, so that a delete can be undone. The desktop
// program may put its toolkit's trash in this place.
class FileTrash {
  public:
    virtual ~FileTrash() = default;
    // Moves the file (or link) at the full path `path` into the trash. False when it stays where it
    // was: missing, a directory, or refused by the system.
    virtual bool MoveToTrash(const std::string& path) = 0;
};

// The trash of the freedesktop.org desktops: files on the home trash's file system go to
// $XDG_DATA_HOME/Trash (~/.local/share/Trash), others to the trash at the top of their own
// file system ($topdir/.Trash/$uid when the administrator made $topdir/.Trash, else
// $topdir/.Trash-$uid). A file is only ever renamed, never copied, so it cannot be half moved.
class DesktopTrash : public FileTrash {
  public:
    // The home trash from the environment.
    DesktopTrash();
    explicit DesktopTrash(std::string homeTrashDirectory);

    const std::string& HomeTrashDirectory() const { return homeTrash_; }
    bool MoveToTrash(const std::string& path) override;

  private:
    std::string homeTrash_;
};

// The text of a trash's info file for a file whose path, as the info file names it, is
// `recordedPath`, deleted at `deletionDate` ("YYYY-MM-DDThh:mm:ss" local time).
std::string TrashInfoText(const std::string& recordedPath, const std::string& deletionDate);

}  // namespace trackfold
