#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "database/songrow.h"
#include "database/workspace.h"
#include "recordingui.h"
#include "tempdir.h"

namespace trackfold::testing {

// A RecordingUi that also records the windows a command asks for.
class EditorRecordingUi : public RecordingUi {
  public:
    int memoEditorShows = 0;
    std::vector<std::string> id3Editors;

    void ShowMemoEditor() override { ++memoEditorShows; }
    void ShowId3Editor(const std::string& path) override { id3Editors.push_back(path); }
};

// Audio bytes: a frame header and filler, long enough for tag and memo detection.
inline std::string Audio() {
    return std::string("\xFF\xFB\x90\x64") + std::string(600, '\x55');
}

// A 128-byte ID3v1 tag with this song name and zero-filled fields.
inline std::string Tag(const std::string& songname) {
    std::string tag = "TAG" + songname;
    tag.resize(127, '\0');
    return tag + '\xFF';
}

inline std::string MemoBlock(const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& line : lines) block += line + "\r\n";
    return block;
}

inline void MakeReadOnly(const std::string& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
}

// Makes `ws.table` hold exactly these rows.
inline void SetRows(Workspace& ws, const std::vector<SongRow>& rows) {
    ws.table.ResizeDataRows(static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) ws.table.SetRow(static_cast<int>(i) + 1, rows[i]);
}

inline SongRow RowFor(const std::string& path, std::uint8_t flag) {
    SongRow row;
    row.cells[kPath] = path;
    row.flag = flag;
    return row;
}

}  // namespace trackfold::testing
