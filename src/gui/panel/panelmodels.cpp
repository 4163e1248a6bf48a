/*
 * Turns a directory path into rows for two flat list models: one holds a directory's entries, the
 * other its chain of ancestors and its subdirectories, laid out as an indented tree. In both,
 * SetDirectory rebuilds the rows inside a model reset, and rowCount and data then answer from
 * those stored rows. The exception is a file's read-only state, which is looked up on first
 * request and kept until the next SetDirectory.
 */
#include "panel/panelmodels.h"

#include "base/fileattributes.h"
#include "panel/panelitems.h"
#include "skin/widgetlook.h"

namespace trackfold {

namespace {

// The root already ends in a slash, so "/" and "usr" give "/usr", not "//usr".
std::string Child(const std::string& directory, const std::string& name) {
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

}  // namespace

void FileListModel::SetDirectory(const std::string& directory) {
    beginResetModel();
    directory_ = directory;
    entries_ = ListDirectory(directory, mask_, false);
    // Shares its row index with entries_ and captions_, so all three must be refilled together;
    // GlyphOf relies on the sizes matching.
    readOnly_.assign(entries_.size(), kUnknown);
    captions_.clear();
    captions_.reserve(entries_.size());
    for (const ListedEntry& entry : entries_)
        captions_.push_back(entry.directory
                                ? QLatin1Char('[') + ShownText(entry.name) + QLatin1Char(']')
                                : ShownText(entry.name));
    endResetModel();
}

// Compares the raw name, not the caption: a subdirectory is found as "music", not "[music]".
int FileListModel::RowOf(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
        case Qt::DisplayRole:
        // The lists are narrow: the tool tip shows a name that is cut short whole.
        case Qt::ToolTipRole:
            return captions_[row];
        case kGlyphRole:
            return static_cast<int>(GlyphOf(row));
        default:
            return {};
    }
}

// The order decides: a hidden directory still gets the folder glyph, and a hidden file is never
// checked for being read-only.
PanelGlyph FileListModel::GlyphOf(std::size_t row) const {
    const ListedEntry& entry = entries_[row];
    if (entry.directory) return PanelGlyph::Folder;
    if (entry.hidden) return PanelGlyph::HiddenFile;
    // Asked only of the entries that are drawn: a stat for each of 10,000 files would cost more
    // than reading the directory.
    if (readOnly_[row] == kUnknown)
        readOnly_[row] = IsReadOnlyFile(Child(directory_, entry.name)) ? kYes : kNo;
    return readOnly_[row] == kYes ? PanelGlyph::ReadOnlyFile : PanelGlyph::File;
}

// For "/usr/lib" the rows are "/", "/usr" and "/usr/lib" at depths 0, 1 and 2; the current row is
// 2 and the subdirectories follow at depth 3.
void DirectoryTreeModel::SetDirectory(const std::string& directory) {
    beginResetModel();
    directory_ = directory;
    nodes_.clear();
    nodes_.push_back({"/", QStringLiteral("/"), 0, true});
    std::string path;
    // Skips the leading slash, so the path must be absolute.
    std::size_t start = 1;
    while (start < directory.size()) {
        std::size_t end = directory.find('/', start);
        if (end == std::string::npos) end = directory.size();
        const std::string name = directory.substr(start, end - start);
        // Doubled or trailing slashes leave empty pieces; dropping them makes "/usr//lib/" give
        // the same nodes as "/usr/lib".
        if (!name.empty()) {
            path += "/" + name;
            nodes_.push_back({path, ShownText(name), static_cast<int>(nodes_.size()), true});
        }
        start = end + 1;
    }
    // Taken before the subdirectories are appended, while the directory itself is still the last
    // node.
    currentRow_ = static_cast<int>(nodes_.size()) - 1;
    const int childDepth = static_cast<int>(nodes_.size());
    // A copy, because push_back below may reallocate nodes_ and leave a reference dangling.
    const std::string here = nodes_.back().path;
    for (const std::string& name : ListSubdirectories(here))
        nodes_.push_back({Child(here, name), ShownText(name), childDepth, false});
    endResetModel();
}

std::string DirectoryTreeModel::PathAt(int row) const {
    if (row < 0 || row >= static_cast<int>(nodes_.size())) return {};
    return nodes_[static_cast<std::size_t>(row)].path;
}

int DirectoryTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(nodes_.size());
}

QVariant DirectoryTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(nodes_.size())) return {};
    const Node& node = nodes_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return node.caption;
        case kGlyphRole:
            return static_cast<int>(node.open ? PanelGlyph::OpenFolder : PanelGlyph::Folder);
        case kDepthRole:
            return node.depth;
        default:
            return {};
    }
}

}  // namespace trackfold
