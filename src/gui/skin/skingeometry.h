#pragma once

// Where everything of a skin bitmap lies and where its pieces go on the main window. The skin
// generator draws to these rectangles and the window cuts the same rectangles back out, so this
// is the only copy of the layout.

#include <array>
#include <cstddef>
#include <string_view>

namespace trackfold::skin {

// A rectangle given by its inclusive corners, as skin areas are written.
struct Area {
    int left;
    int top;
    int right;
    int bottom;
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

// A place on the window: top-left corner and size.
struct Place {
    int x;
    int y;
    int w;
    int h;
};

// The file: background on top, the parts strip below it.
inline constexpr int kFileWidth = 645;
inline constexpr int kFileHeight = 519;
inline constexpr int kBackgroundHeight = 352;
inline constexpr Area kBackground{0, 0, 644, 351};
inline constexpr Area kActiveTitle{0, 0, 643, 28};  // file coordinates
inline constexpr int kStripTop = 352;               // strip (x, y) is file (x, kStripTop + y)
inline constexpr int kStripWidth = 644;
inline constexpr int kStripHeight = 167;

// Strip areas that are not buttons (strip coordinates).
inline constexpr Area kInactiveTitle{0, 138, 643, 166};
inline constexpr Area kProgressBackground{110, 36, 331, 47};
inline constexpr Area kProgressKnobHighlight{332, 36, 349, 47};
inline constexpr Area kProgressKnob{350, 36, 367, 47};
inline constexpr Area kVolumeFilled{600, 90, 608, 137};
inline constexpr Area kVolumeEmpty{609, 90, 617, 137};
inline constexpr Area kVolumeKnob{618, 124, 626, 130};
inline constexpr Area kVolumeKnobPressed{618, 131, 626, 137};

// One skinned button: up to three looks in the strip. Unless noted, state 1 is the normal look
// and state 2 the pressed one.
struct Part {
    int index;
    int stateCount;
    std::array<Area, 3> states;
};

inline constexpr Area kNoArea{0, 0, -1, -1};

inline constexpr std::array<Part, 42> kParts{{
    {1, 2, {{{0, 0, 21, 17}, {0, 18, 21, 35}, kNoArea}}},
    {2, 2, {{{22, 0, 43, 17}, {22, 18, 43, 35}, kNoArea}}},
    {3, 2, {{{44, 0, 65, 17}, {44, 18, 65, 35}, kNoArea}}},
    {4, 2, {{{66, 0, 87, 17}, {66, 18, 87, 35}, kNoArea}}},
    {5, 2, {{{88, 0, 109, 17}, {88, 18, 109, 35}, kNoArea}}},
    {6, 2, {{{110, 0, 219, 5}, {110, 6, 219, 11}, kNoArea}}},
    {7, 2, {{{110, 12, 219, 17}, {110, 18, 219, 23}, kNoArea}}},
    {8, 2, {{{110, 24, 366, 29}, {110, 30, 366, 35}, kNoArea}}},
    {10, 2, {{{220, 0, 239, 19}, {240, 0, 259, 19}, kNoArea}}},
    {11, 2, {{{260, 0, 279, 19}, {280, 0, 299, 19}, kNoArea}}},
    // Sort column buttons: 1 chosen, 2 not chosen.
    {12, 2, {{{368, 0, 379, 11}, {368, 12, 379, 23}, kNoArea}}},
    // Remember toggles: 1 on, 2 off; the off look is one row shorter.
    {13, 2, {{{380, 0, 390, 10}, {380, 11, 390, 20}, kNoArea}}},
    // Sort column letters: 1 not chosen, 2 chosen.
    {14, 2, {{{391, 0, 410, 12}, {391, 13, 410, 25}, kNoArea}}},
    {15, 2, {{{411, 0, 427, 12}, {411, 13, 427, 25}, kNoArea}}},
    {16, 2, {{{475, 0, 490, 12}, {475, 13, 490, 25}, kNoArea}}},
    {17, 2, {{{428, 0, 442, 12}, {428, 13, 442, 25}, kNoArea}}},
    {18, 2, {{{443, 0, 459, 12}, {443, 13, 459, 25}, kNoArea}}},
    {19, 2, {{{460, 0, 474, 12}, {460, 13, 474, 25}, kNoArea}}},
    {20, 2, {{{491, 0, 524, 12}, {491, 13, 524, 25}, kNoArea}}},
    // Genre drop-down toggle: 2 while the list is shown.
    {21, 2, {{{300, 0, 332, 8}, {300, 9, 332, 17}, kNoArea}}},
    {22, 2, {{{394, 39, 406, 52}, {407, 39, 419, 52}, kNoArea}}},
    {23, 2, {{{368, 39, 380, 52}, {381, 39, 393, 52}, kNoArea}}},
    {24, 2, {{{420, 39, 432, 52}, {433, 39, 445, 52}, kNoArea}}},
    {25, 2, {{{0, 54, 49, 65}, {0, 66, 49, 77}, kNoArea}}},
    {26, 2, {{{50, 54, 99, 65}, {50, 66, 99, 77}, kNoArea}}},
    {27, 2, {{{100, 54, 149, 65}, {100, 66, 149, 77}, kNoArea}}},
    {28, 2, {{{150, 54, 199, 65}, {150, 66, 199, 77}, kNoArea}}},
    {29, 2, {{{200, 54, 249, 65}, {200, 66, 249, 77}, kNoArea}}},
    {30, 2, {{{250, 54, 299, 65}, {250, 66, 299, 77}, kNoArea}}},
    {31, 2, {{{300, 54, 333, 65}, {300, 66, 333, 77}, kNoArea}}},
    {33, 2, {{{368, 54, 401, 65}, {368, 66, 401, 77}, kNoArea}}},
    // File manager / large grid: 3 while a fixed grid size is in force.
    {34, 3, {{{402, 54, 451, 65}, {402, 66, 451, 77}, {402, 78, 451, 89}}}},
    {35, 2, {{{452, 54, 501, 65}, {452, 66, 501, 77}, kNoArea}}},
    {36, 2, {{{204, 90, 251, 137}, {252, 90, 299, 137}, kNoArea}}},  // play look
    {37, 2, {{{300, 90, 347, 137}, {348, 90, 395, 137}, kNoArea}}},  // pause look
    {38, 2, {{{156, 90, 203, 137}, {492, 90, 539, 137}, kNoArea}}},
    {39, 2, {{{108, 90, 155, 137}, {444, 90, 491, 137}, kNoArea}}},
    {40, 2, {{{60, 90, 107, 137}, {396, 90, 443, 137}, kNoArea}}},
    {41, 2, {{{0, 90, 29, 113}, {540, 90, 569, 113}, kNoArea}}},
    {42, 2, {{{30, 90, 59, 113}, {570, 90, 599, 113}, kNoArea}}},
    {43, 2, {{{0, 114, 29, 137}, {540, 114, 569, 137}, kNoArea}}},
    {44, 2, {{{30, 114, 59, 137}, {570, 114, 599, 137}, kNoArea}}},
}};

// The part with this index, or nullptr for an index the table lacks (9, 32, out of range).
constexpr const Part* FindPart(int index) {
    for (const Part& part : kParts)
        if (part.index == index) return &part;
    return nullptr;
}

// Each skinned image of the main window; kSkinnedImages holds their rows in this order.
enum class SkinPart {
    FirstRecordButton,
    PriorRecordButton,
    NextRecordButton,
    LastRecordButton,
    PlayRowsButton,
    GridMenuBar,
    DirectoryMenuBar,
    FileMenuBar,
    RereadDrivesButton,
    TreeWidthButton,
    SortByArtistButton,
    SortBySongnameButton,
    SortByAlbumButton,
    SortByDriveButton,
    SortByYearButton,
    SortByStyleButton,
    RememberArtistToggle,
    RememberSongnameToggle,
    RememberAlbumToggle,
    RememberDriveToggle,
    RememberYearToggle,
    RememberStyleToggle,
    RememberCommentToggle,
    SortByArtistLetter,
    SortBySongnameLetter,
    SortByAlbumLetter,
    SortByDriveLetter,
    SortByYearLetter,
    SortByStyleLetter,
    NoSortLetter,
    GenreListToggle,
    MainMenuButton,
    MinimizeButton,
    CloseButton,
    NewDatabaseButton,
    LoadDatabaseButton,
    SaveDatabaseAsButton,
    SaveDatabaseButton,
    ImportPlaylistButton,
    ExportButton,
    MemoEditorButton,
    OptionsButton,
    FileManagerButton,
    RefreshButton,
    PlayPauseButton,
    StopButton,
    NextSongButton,
    PreviousSongButton,
    RewindButton,
    ForwardButton,
    VolumeDownButton,
    VolumeUpButton,
};
inline constexpr int kSkinPartCount = 52;

// A skinned image on the window: which it is, its object name (what tests and style sheets find it
// by: the part's own name), the part it shows, its place, and the state it shows right after a
// skin is loaded.
struct SkinnedImage {
    SkinPart image;
    std::string_view objectName;
    int part;
    Place place;
    int startState;
};

inline constexpr std::array<SkinnedImage, kSkinPartCount> kSkinnedImages{{
    {SkinPart::FirstRecordButton, "FirstRecordButton", 1, {149, 73, 22, 18}, 1},
    {SkinPart::PriorRecordButton, "PriorRecordButton", 2, {171, 73, 22, 18}, 1},
    {SkinPart::NextRecordButton, "NextRecordButton", 3, {193, 73, 22, 18}, 1},
    {SkinPart::LastRecordButton, "LastRecordButton", 4, {215, 73, 22, 18}, 1},
    {SkinPart::PlayRowsButton, "PlayRowsButton", 5, {237, 73, 22, 18}, 1},
    {SkinPart::GridMenuBar, "GridMenuBar", 6, {149, 91, 110, 6}, 1},
    {SkinPart::DirectoryMenuBar, "DirectoryMenuBar", 7, {266, 117, 110, 6}, 1},
    {SkinPart::FileMenuBar, "FileMenuBar", 8, {376, 117, 257, 6}, 1},
    {SkinPart::RereadDrivesButton, "RereadDrivesButton", 10, {375, 97, 20, 20}, 1},
    {SkinPart::TreeWidthButton, "TreeWidthButton", 11, {395, 97, 20, 20}, 1},
    {SkinPart::SortByArtistButton, "SortByArtistButton", 12, {123, 103, 12, 12}, 1},
    {SkinPart::SortBySongnameButton, "SortBySongnameButton", 12, {123, 128, 12, 12}, 2},
    {SkinPart::SortByAlbumButton, "SortByAlbumButton", 12, {123, 153, 12, 12}, 2},
    {SkinPart::SortByDriveButton, "SortByDriveButton", 12, {123, 178, 12, 12}, 2},
    {SkinPart::SortByYearButton, "SortByYearButton", 12, {123, 203, 12, 12}, 2},
    {SkinPart::SortByStyleButton, "SortByStyleButton", 12, {123, 229, 12, 12}, 2},
    {SkinPart::RememberArtistToggle, "RememberArtistToggle", 13, {135, 104, 11, 11}, 2},
    {SkinPart::RememberSongnameToggle, "RememberSongnameToggle", 13, {135, 129, 11, 11}, 2},
    {SkinPart::RememberAlbumToggle, "RememberAlbumToggle", 13, {135, 154, 11, 11}, 2},
    {SkinPart::RememberDriveToggle, "RememberDriveToggle", 13, {135, 179, 11, 11}, 2},
    {SkinPart::RememberYearToggle, "RememberYearToggle", 13, {135, 204, 11, 11}, 2},
    {SkinPart::RememberStyleToggle, "RememberStyleToggle", 13, {135, 230, 11, 11}, 2},
    {SkinPart::RememberCommentToggle, "RememberCommentToggle", 13, {135, 254, 11, 11}, 2},
    {SkinPart::SortByArtistLetter, "SortByArtistLetter", 14, {12, 273, 20, 13}, 2},
    {SkinPart::SortBySongnameLetter, "SortBySongnameLetter", 15, {32, 273, 17, 13}, 1},
    {SkinPart::SortByAlbumLetter, "SortByAlbumLetter", 16, {49, 273, 16, 13}, 1},
    {SkinPart::SortByDriveLetter, "SortByDriveLetter", 17, {65, 273, 15, 13}, 1},
    {SkinPart::SortByYearLetter, "SortByYearLetter", 18, {80, 273, 17, 13}, 1},
    {SkinPart::SortByStyleLetter, "SortByStyleLetter", 19, {97, 273, 15, 13}, 1},
    {SkinPart::NoSortLetter, "NoSortLetter", 20, {112, 273, 34, 13}, 1},
    {SkinPart::GenreListToggle, "GenreListToggle", 21, {90, 219, 33, 9}, 1},
    {SkinPart::MainMenuButton, "MainMenuButton", 22, {6, 6, 13, 14}, 1},
    {SkinPart::MinimizeButton, "MinimizeButton", 23, {610, 6, 13, 14}, 1},
    {SkinPart::CloseButton, "CloseButton", 24, {626, 6, 13, 14}, 1},
    {SkinPart::NewDatabaseButton, "NewDatabaseButton", 25, {266, 44, 50, 12}, 1},
    {SkinPart::LoadDatabaseButton, "LoadDatabaseButton", 26, {316, 44, 50, 12}, 1},
    {SkinPart::SaveDatabaseAsButton, "SaveDatabaseAsButton", 27, {266, 56, 50, 12}, 1},
    {SkinPart::SaveDatabaseButton, "SaveDatabaseButton", 28, {316, 56, 50, 12}, 1},
    {SkinPart::ImportPlaylistButton, "ImportPlaylistButton", 29, {266, 68, 50, 12}, 1},
    {SkinPart::ExportButton, "ExportButton", 30, {316, 68, 50, 12}, 1},
    // The memo editor and options buttons are placed 33 wide, but their pictures are 34: the
    // image grows to its picture.
    {SkinPart::MemoEditorButton, "MemoEditorButton", 31, {266, 32, 33, 12}, 1},
    {SkinPart::OptionsButton, "OptionsButton", 33, {333, 32, 33, 12}, 1},
    {SkinPart::FileManagerButton, "FileManagerButton", 34, {266, 80, 50, 12}, 1},
    {SkinPart::RefreshButton, "RefreshButton", 35, {316, 80, 50, 12}, 1},
    // Part 37 is the play/pause button's pause look.
    {SkinPart::PlayPauseButton, "PlayPauseButton", 36, {549, 32, 48, 48}, 1},
    {SkinPart::StopButton, "StopButton", 38, {501, 32, 48, 48}, 1},
    {SkinPart::NextSongButton, "NextSongButton", 39, {453, 32, 48, 48}, 1},
    {SkinPart::PreviousSongButton, "PreviousSongButton", 40, {405, 32, 48, 48}, 1},
    {SkinPart::RewindButton, "RewindButton", 41, {375, 56, 30, 24}, 1},
    {SkinPart::ForwardButton, "ForwardButton", 42, {375, 32, 30, 24}, 1},
    {SkinPart::VolumeDownButton, "VolumeDownButton", 43, {597, 56, 30, 24}, 1},
    {SkinPart::VolumeUpButton, "VolumeUpButton", 44, {597, 32, 30, 24}, 1},
}};

constexpr bool InSkinPartOrder() {
    for (std::size_t i = 0; i < kSkinnedImages.size(); ++i)
        if (kSkinnedImages[i].image != static_cast<SkinPart>(i)) return false;
    return true;
}
static_assert(InSkinPartOrder(), "kSkinnedImages is indexed by SkinPart");

// The row of `image`: where it stands, what it shows, and the object name it goes by.
constexpr const SkinnedImage& Layout(SkinPart image) {
    return kSkinnedImages[static_cast<std::size_t>(image)];
}

// Places of the window's other controls, which sit on the background.
inline constexpr Place kTitleImage{0, 0, 644, 29};
inline constexpr Place kStatusLine{12, 33, 133, 11};  // the first; four more 11 rows apart
inline constexpr int kStatusLineCount = 5;
inline constexpr Place kInfoLabel{415, 99, 218, 16};
inline constexpr Place kFieldEdit{12, 102, 111, 14};  // the artist box; the other six follow
inline constexpr int kFieldEditStep = 25;
inline constexpr int kFieldEditCount = 7;
inline constexpr Place kSearchEdit{149, 56, 110, 17};
inline constexpr Place kGrid{149, 97, 484, 244};        // at its starting size
inline constexpr Place kGenreList{156, 120, 100, 112};  // the genre list

// Places the window's tables leave open; every skin is drawn for these.
inline constexpr Place kVolume{627, 32, 9, 48};
inline constexpr Place kProgress{405, 82, 222, 12};
inline constexpr Place kDriveBox{266, 97, 109, 20};
inline constexpr Place kDirectoryList{266, 123, 109, 218};
inline constexpr Place kFileList{375, 123, 258, 218};
inline constexpr int kStatisticsX = 73;
inline constexpr int kStatisticsWidth = 70;
inline constexpr int kStatisticsHeight = 13;
inline constexpr std::array<int, 4> kStatisticsY{288, 301, 314,
                                                 327};  // Totalrows, Totaltime,
                                                        // SelectedCount, SelectedTime

}  // namespace trackfold::skin
