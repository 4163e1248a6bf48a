#pragma once

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "collect/directorylisting.h"
#include "panel/panelitems.h"

namespace trackfold {

// The file list's entries for one directory: subdirectories as "[name]", then the files of the
// panel's mask, each with its glyph.
class FileListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    // Reads `directory` (a full path) again, whether or not it is the one shown.
    void SetDirectory(const std::string& directory);
    // The files shown from the next SetDirectory on (a pattern list of kFileListFilters).
    void SetMask(std::string_view mask) { mask_ = mask; }
    const std::string& Directory() const { return directory_; }
    const std::vector<ListedEntry>& Entries() const { return entries_; }
    // The row of the entry called `name`, or -1.
    int RowOf(const std::string& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    enum : std::uint8_t { kUnknown, kNo, kYes };

    PanelGlyph GlyphOf(std::size_t row) const;

    std::string directory_;
    std::string_view mask_ = kFileListFilters[0].mask;
    std::vector<ListedEntry> entries_;
    std::vector<QString> captions_;
    // Whether each file is read-only, found out when it is first drawn.
    mutable std::vector<std::uint8_t> readOnly_;
};

// The directory tree of one path: the root and every directory down to the path, each opened one
// step further in, then the path's own subdirectories.
class DirectoryTreeModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    void SetDirectory(const std::string& directory);
    const std::string& Directory() const { return directory_; }
    // The row of the directory itself.
    int CurrentRow() const { return currentRow_; }
    // The full path of `row`'s directory; empty for a row out of range.
    std::string PathAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    struct Node {
        std::string path;
        QString caption;
        int depth = 0;
        bool open = false;
    };

    std::string directory_;
    std::vector<Node> nodes_;
    int currentRow_ = -1;
};

}  // namespace trackfold
