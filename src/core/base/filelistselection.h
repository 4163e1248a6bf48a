#pragma once

#include <string>
#include <vector>

namespace trackfold {

// One entry of the file-manager panel's file list.
struct FileListEntry {
    std::string name;  // relative to the list's directory
    bool selected = false;
};

// What the file list shows and what the user has picked in it, handed to the commands that work
// on the list's files so that they need no widget.
struct FileListSelection {
    std::string directory;  // a full path
    std::vector<FileListEntry> entries;
    int focused = -1;  // index into entries, or -1

    std::string FullPath(const std::string& name) const {
        if (directory.empty() || directory.back() == '/') return directory + name;
        return directory + "/" + name;
    }
    bool HasFocus() const { return focused >= 0 && focused < static_cast<int>(entries.size()); }
    std::string FocusedPath() const {
        return HasFocus() ? FullPath(entries[static_cast<std::size_t>(focused)].name)
                          : std::string();
    }
    int SelectedCount() const {
        int n = 0;
        for (const FileListEntry& e : entries) n += e.selected ? 1 : 0;
        return n;
    }
    // The selected entries' full paths in list order.
    std::vector<std::string> SelectedPaths() const {
        std::vector<std::string> paths;
        for (const FileListEntry& e : entries)
            if (e.selected) paths.push_back(FullPath(e.name));
        return paths;
    }
};

}  // namespace trackfold
