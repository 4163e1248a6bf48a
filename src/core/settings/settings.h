#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trackfold {

// Every value of the settings file except the window layout, one field per key, named after the
// key. Defaults are the values a missing key reads as. `AutoID3` (section Edit) and `AutoId3`
// (section File) are different keys.
struct Settings {
    // [Visual]
    bool ViewSplash = true;
    bool OutofViewPortCheck = true;
    bool SnapToViewPort = true;
    bool EasyMove = true;
    bool XEasyMove = false;
    bool MinimizeWhere = true;
    bool RandomizeSkins = false;
    std::string DefaultSkinFilePath;  // set from the program directory at start-up
    // The media player the external player link drives when no player with the remote interface
    // runs: its bus name, with or without "org.mpris.MediaPlayer2."; empty picks one that plays
    // files.
    std::string MprisPlayer;

    // [Edit]
    bool RestrictToID3 = false;
    bool AutoID3 = true;
    bool AutoFE = true;
    bool AutoBitrate = false;
    bool AutoLength = true;
    bool AutoMemo = true;
    bool AutoSaveLoad = true;
    bool CheckForDuplicates = false;
    std::string DBFile;
    bool StandardEnabled = true;
    std::array<std::string, 7> FilenamePart;  // FilenamePart1 … FilenamePart7
    std::string ExcludeChars;
    std::array<std::string, 5> Recent;  // Recent1 (newest) … Recent5

    // [ Edit] (a blank before Edit)
    bool JolietOrRomeo = true;
    bool PreferID3v2 = true;  // adding takes ID3v2 texts before ID3v1 ones
    bool WriteID3v2 = true;   // writing a tag from a row adds an ID3v2 tag to files without one
    std::int32_t ID3v2Version = 4;  // the version of a new ID3v2 tag: 3, else 4

    // [File]
    bool ID3 = false;
    bool Memo = false;
    bool Stereo = false;
    bool Kb128 = false;  // key "128KB"
    std::int32_t MaxSize = -1;
    std::int32_t MinSize = -1;
    bool DoubleClick = true;
    bool FileSInfo = true;
    bool ViewColorsInGrid = true;
    bool AutoInfo = true;
    bool AutoId3 = true;
    bool AutoReadPLS = true;
    bool AutoReadM3U = true;
    bool AutoReadQTB = true;
    bool DragDrop = false;

    // [Players]
    std::uint8_t PlayerChoice = 1;
    std::string PlayerPath;
    bool VolumeControl = true;
    bool WAVFileOutPut = false;
    bool ClearWAMPPlayList = true;
    std::int32_t DeviceID = 0;
    std::uint8_t Priority = 0;  // a missing key reads as 2; a value outside 0-6 leaves it alone
    std::int32_t LeftVolume = 32767;
    std::int32_t RightVolume = 32767;

    // [Export]
    bool ExportArtistfield = true;
    bool ExportSongname = true;
    bool ExportAlbum = true;
    bool ExportStyle = true;
    bool ExportComment = true;
    bool ExportYear = true;
    bool ExportDriveName = true;
    bool ExportPhysicalDrive = true;
    bool ExportFilePath = true;
    std::uint8_t ExportWhichItems = 1;
    bool UseAbsolutePath = true;  // 1 selects paths relative to the playlist
    bool ExludeOrAbsolute = true;
};

// The window layout keys: read straight into the main window and written straight from it.
struct WindowLayout {
    std::int32_t Ypos = 0;
    std::int32_t LeftPos = 0;
    std::array<std::int32_t, 9> ColWidth = {120, 120, 120, 65, 40, 120, 130, 300, 50};
};

}  // namespace trackfold
