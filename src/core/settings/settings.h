#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace trackfold {

// Every value of the settings file except the window layout, one field per key, named for what it
// does; the table in settingsfile.cpp maps each field to its section, key and default. Defaults are
// the values a missing key reads as.
struct Settings {
    // [Visual]
    bool showSplash = true;
    bool keepWindowOnScreen = true;
    bool snapWindowToScreenEdges = true;
    bool dragWindowAnywhere = true;       // else only by the strip along its top
    bool windowGlidesAfterThrow = false;  // and bounces off the screen edges
    bool minimizeToTaskbar = true;        // else to the notification area
    bool randomSkinAtStart = false;
    std::string startSkinPath;  // set from the program directory at start-up
    // The media player the external player link drives when no player with the remote interface
    // runs: its bus name, with or without "org.mpris.MediaPlayer2."; empty picks one that plays
    // files.
    std::string externalPlayerBusName;
    // The skinned window's zoom: 0 chooses from the screen, else 1, 2 or 3 (read at start).
    std::int32_t windowZoom = 0;
    // The "Grid Sizing" preset last chosen, by its number (app/windowplacement.h).
    std::int32_t gridSizePreset = 0;

    // [Edit]
    bool editBoxesFitId3v1 = false;  // the main window's edit boxes take no more than ID3v1 holds
    bool addReadsId3Tags = true;
    bool addTakesNamesFromFileName = true;  // when no tag gives them
    bool addReadsBitRate = false;
    bool addReadsLengthAndSize = true;
    bool addReadsMemo = true;
    bool loadAndSaveDatabase = true;  // databasePath, at start and at exit
    bool checkForDuplicates = false;  // kept and shown only
    std::string databasePath;
    bool sortDescending = false;  // the table's sort key runs from Z to A
    bool renameToArtistSongname = true;  // else to fileNamePattern
    // Odd parts are literal separators, even parts a field name "Artist", "Songname" or "Album".
    std::array<std::string, 7> fileNamePattern;
    std::string fileNameExcludedChars;
    // The command line's rename pattern ("%artist% - %track% - %songname%"); empty: the forms
    // above.
    std::string renamePattern;
    std::array<std::string, 5> recentDatabases;  // newest first
    // How much memory the changes that can be taken back may hold, in MiB; the oldest go first.
    std::int32_t undoMemoryMB = 256;

    // [ Edit] (a blank before Edit)
    bool jolietFileNameLength = true;  // file names of at most 64 characters, else 255
    bool addPrefersId3v2 = true;       // adding takes ID3v2 texts before ID3v1 ones
    bool tagWriteAddsId3v2 =
        true;  // writing a tag from a row adds an ID3v2 tag to files without one
    std::int32_t newId3v2Version = 4;  // the version of a new ID3v2 tag: 3, else 4
    // How many threads read the files an add reads next; 0: the number of cores, at most 8.
    std::int32_t readThreads = 0;

    // [File]: the filters of adding, and the file list
    bool addRequiresId3Tag = false;
    bool addRequiresMemo = false;
    bool addRequiresStereo = false;  // kept and shown only
    bool addRequires128kbps = false;
    std::int32_t addMaxSizeKb = -1;  // in kilobytes of 1000 bytes; -1 is no limit
    std::int32_t addMinSizeKb = -1;
    bool fileListDoubleClickPlays = true;  // else a double click adds the file
    bool fileListShowsSize = true;
    bool gridShowsRowColors = true;
    bool totalsKeptUpToDate = true;  // total time, selected time and selection count
    // The tag editor, while open, reads the file selected in the file list.
    bool editorReadsId3OnClick = true;
    // Adding meets a playlist or database file: add its contents without asking first.
    bool addReadsPlsWithoutAsking = true;
    bool addReadsM3uWithoutAsking = true;
    bool addReadsDatabasesWithoutAsking = true;
    bool dragAndDrop = false;  // kept and shown only

    // [Players]
    std::uint8_t chosenPlayer = 1;  // kInternalPlayer … kUserPlayer
    std::string userPlayerPath;
    bool volumeSliderDrags = true;
    bool wavFileOutput = false;  // kept and shown only
    bool clearPlaylistBeforeSending = true;
    std::int32_t outputDevice = 0;
    // A missing key reads as 2; a value outside 0-6 leaves it alone.
    std::uint8_t decodingPriority = 0;
    std::int32_t leftVolume = 32767;
    std::int32_t rightVolume = 32767;
    bool playOn = true;              // at a song's end the next row of the queue plays
    std::string loopStatus = "None";  // None, Track or Playlist
    bool shuffle = false;
    std::string replayGain = "track";  // off, track or album
    // A song that a desktop client opens (MPRIS OpenUri) joins the catalogue too.
    bool addOnOpen = false;

    // [Export]: the fields of a text export
    bool exportArtist = true;
    bool exportSongname = true;
    bool exportAlbum = true;
    bool exportStyle = true;
    bool exportComment = true;
    bool exportYear = true;
    bool exportDriveName = true;
    bool exportPhysicalDrive = true;
    bool exportFilePath = true;
    std::uint8_t exportRows = 1;         // 1 all, 2 the selected, 3 all but the selected
    bool exportRelativePaths = true;     // playlist paths relative to the playlist, else absolute
    bool exportSkipsOtherDrives = true;  // kept and shown only; else absolute paths for them
};

// The window layout keys: read straight into the main window and written straight from it.
struct WindowLayout {
    std::int32_t windowTop = 0;
    std::int32_t windowLeft = 0;
    std::array<std::int32_t, 9> columnWidths = {120, 120, 120, 65, 40, 120, 130, 300, 50};
};

}  // namespace trackfold
