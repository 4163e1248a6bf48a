/*
 * Loads and saves the settings and the window layout, and picks the settings file's location.
 * VisitSettings names each setting once and passes it to a visitor: Loader fills the fields from a
 * ProfileReader, while Saver turns them into a list of ProfileWrite entries. The list then goes to
 * IniFile::WriteStrings in one call, so a save is a single rewrite of the file. The two volumes
 * live in Settings but travel with the window layout, so a full load needs both LoadSettings and
 * LoadWindowLayout. SettingsFilePath chooses between a file beside the program and one in the
 * user's configuration directory, and OpenSettingsFile builds the IniFile for that choice.
 */
#include "settings/settingsfile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "base/paths.h"

namespace trackfold {

namespace {

// Stands in for a missing or unparsable key. It lies inside the accepted range, so
// Loader::Priority stores it like a number from the file.
constexpr std::int32_t kDefaultPriority = 2;
constexpr std::uint8_t kHighestPriority = 6;

// The one table of the settings file: each field beside the section, key and default stored files
// have for it, in the order SaveSettings writes them, so loading and saving cannot drift apart.
// `S` is Settings or const Settings.
template <class S, class Visitor>
void VisitSettings(S& s, Visitor& v, const std::string& defaultSkin) {
    // Supplies the defaults from the member initializers in Settings, so a default is changed
    // there and not in this table.
    static const Settings d{};
    v.Bool("Visual", "ViewSplash", s.showSplash, d.showSplash);
    v.Bool("Visual", "SnapToViewPort", s.snapWindowToScreenEdges, d.snapWindowToScreenEdges);
    v.Bool("Visual", "OutofViewPortCheck", s.keepWindowOnScreen, d.keepWindowOnScreen);
    v.Bool("Visual", "EasyMove", s.dragWindowAnywhere, d.dragWindowAnywhere);
    v.Bool("Visual", "XEasyMove", s.windowGlidesAfterThrow, d.windowGlidesAfterThrow);
    v.Bool("Visual", "MinimizeWhere", s.minimizeToTaskbar, d.minimizeToTaskbar);
    v.Bool("Visual", "RandomizeSkins", s.randomSkinAtStart, d.randomSkinAtStart);
    // The default comes from the caller because it depends on where the program is installed; the
    // initializer in Settings is not used for this field.
    v.Text("Visual", "DefaultSkinFilePath", s.startSkinPath, defaultSkin);
    v.Text("Visual", "MprisPlayer", s.externalPlayerBusName, d.externalPlayerBusName);
    v.Int("Visual", "Zoom", s.windowZoom, d.windowZoom);
    v.Int("Visual", "GridSize", s.gridSizePreset, d.gridSizePreset);

    v.Bool("Edit", "RestrictToID3", s.editBoxesFitId3v1, d.editBoxesFitId3v1);
    v.Bool("Edit", "AutoID3", s.addReadsId3Tags, d.addReadsId3Tags);
    v.Bool("Edit", "AutoFE", s.addTakesNamesFromFileName, d.addTakesNamesFromFileName);
    v.Bool("Edit", "AutoBitrate", s.addReadsBitRate, d.addReadsBitRate);
    v.Bool("Edit", "AutoLength", s.addReadsLengthAndSize, d.addReadsLengthAndSize);
    v.Bool("Edit", "AutoMemo", s.addReadsMemo, d.addReadsMemo);
    v.Bool("Edit", "AutoSaveLoad", s.loadAndSaveDatabase, d.loadAndSaveDatabase);
    v.Bool("Edit", "CheckForDuplicates", s.checkForDuplicates, d.checkForDuplicates);
    v.Text("Edit", "DBFile", s.databasePath, d.databasePath);
    v.Bool("Edit", "SortDescending", s.sortDescending, d.sortDescending);
    v.Bool("Edit", "StandardEnabled", s.renameToArtistSongname, d.renameToArtistSongname);
    // Array positions count from 0 but key numbers from 1: element 0 is "FilenamePart1" and
    // element 6 is "FilenamePart7".
    for (std::size_t i = 0; i < s.fileNamePattern.size(); ++i) {
        v.Text("Edit", "FilenamePart" + std::to_string(i + 1), s.fileNamePattern[i],
               d.fileNamePattern[i]);
    }
    v.Text("Edit", "ExcludeChars", s.fileNameExcludedChars, d.fileNameExcludedChars);
    v.Int("Edit", "UndoMemoryMB", s.undoMemoryMB, d.undoMemoryMB);

    // The leading blank is part of the section name. Without it these keys would be looked up in
    // "Edit", and values already stored under " Edit" would no longer be found.
    v.Bool(" Edit", "JolietOrRomeo", s.jolietFileNameLength, d.jolietFileNameLength);
    v.Bool(" Edit", "PreferID3v2", s.addPrefersId3v2, d.addPrefersId3v2);
    v.Bool(" Edit", "WriteID3v2", s.tagWriteAddsId3v2, d.tagWriteAddsId3v2);
    v.Int(" Edit", "ID3v2Version", s.newId3v2Version, d.newId3v2Version);
    v.Int(" Edit", "ReadThreads", s.readThreads, d.readThreads);

    v.Bool("File", "ID3", s.addRequiresId3Tag, d.addRequiresId3Tag);
    v.Bool("File", "Memo", s.addRequiresMemo, d.addRequiresMemo);
    v.Bool("File", "Stereo", s.addRequiresStereo, d.addRequiresStereo);
    v.Bool("File", "128KB", s.addRequires128kbps, d.addRequires128kbps);
    v.Int("File", "MaxSize", s.addMaxSizeKb, d.addMaxSizeKb);
    v.Int("File", "MinSize", s.addMinSizeKb, d.addMinSizeKb);
    v.Bool("File", "DoubleClick", s.fileListDoubleClickPlays, d.fileListDoubleClickPlays);
    v.Bool("File", "FileSInfo", s.fileListShowsSize, d.fileListShowsSize);
    v.Bool("File", "ViewColorsInGrid", s.gridShowsRowColors, d.gridShowsRowColors);
    v.Bool("File", "AutoInfo", s.totalsKeptUpToDate, d.totalsKeptUpToDate);
    v.Bool("File", "AutoId3", s.editorReadsId3OnClick, d.editorReadsId3OnClick);
    v.Bool("File", "AutoReadPLS", s.addReadsPlsWithoutAsking, d.addReadsPlsWithoutAsking);
    v.Bool("File", "AutoReadM3U", s.addReadsM3uWithoutAsking, d.addReadsM3uWithoutAsking);
    v.Bool("File", "AutoReadQTB", s.addReadsDatabasesWithoutAsking,
           d.addReadsDatabasesWithoutAsking);
    v.Bool("File", "DragDrop", s.dragAndDrop, d.dragAndDrop);

    v.Byte("Players", "PlayerChoice", s.chosenPlayer, d.chosenPlayer);
    v.Text("Players", "PlayerPath", s.userPlayerPath, d.userPlayerPath);
    v.Bool("Players", "VolumeControl", s.volumeSliderDrags, d.volumeSliderDrags);
    v.Bool("Players", "WAVFileOutPut", s.wavFileOutput, d.wavFileOutput);
    v.Bool("Players", "ClearWAMPPlayList", s.clearPlaylistBeforeSending,
           d.clearPlaylistBeforeSending);
    v.Int("Players", "DeviceID", s.outputDevice, d.outputDevice);
    // No default is passed, since this key has rules of its own: loading may leave the field
    // alone, and saving ignores the field in favour of the number given to Saver.
    v.Priority("Players", "Priority", s.decodingPriority);
    v.Bool("Players", "PlayOn", s.playOn, d.playOn);
    v.Text("Players", "LoopStatus", s.loopStatus, d.loopStatus);
    v.Bool("Players", "Shuffle", s.shuffle, d.shuffle);
    v.Text("Players", "ReplayGain", s.replayGain, d.replayGain);
    v.Bool("Players", "AddOnOpen", s.addOnOpen, d.addOnOpen);

    v.Bool("Export", "ExportArtistfield", s.exportArtist, d.exportArtist);
    v.Bool("Export", "ExportSongname", s.exportSongname, d.exportSongname);
    v.Bool("Export", "ExportAlbum", s.exportAlbum, d.exportAlbum);
    v.Bool("Export", "ExportStyle", s.exportStyle, d.exportStyle);
    v.Bool("Export", "ExportComment", s.exportComment, d.exportComment);
    v.Bool("Export", "ExportYear", s.exportYear, d.exportYear);
    v.Bool("Export", "ExportDriveName", s.exportDriveName, d.exportDriveName);
    v.Bool("Export", "ExportPhysicalDrive", s.exportPhysicalDrive, d.exportPhysicalDrive);
    v.Bool("Export", "ExportFilePath", s.exportFilePath, d.exportFilePath);
    v.Byte("Export", "ExportWhichItems", s.exportRows, d.exportRows);
    v.Bool("Export", "UseAbsolutePath", s.exportRelativePaths, d.exportRelativePaths);
    v.Bool("Export", "ExludeOrAbsolute", s.exportSkipsOtherDrives, d.exportSkipsOtherDrives);

    // The recent-file list is written last, so a new file has it at the end of "Edit".
    for (std::size_t i = 0; i < s.recentDatabases.size(); ++i) {
        v.Text("Edit", "Recent" + std::to_string(i + 1), s.recentDatabases[i],
               d.recentDatabases[i]);
    }
    // Our own key comes after every key of the stored files' "Edit".
    v.Text("Edit", "RenamePattern", s.renamePattern, d.renamePattern);
}

// The visitor that reads. It keeps only a reference, so the reader must outlive it, and its method
// signatures must match Saver's because VisitSettings calls both in the same way.
class Loader {
  public:
    explicit Loader(const ProfileReader& reader) : reader_(reader) {}

    void Bool(std::string_view section, std::string_view key, bool& field, bool fallback) {
        field = ReadProfileBool(reader_, section, key, fallback);
    }
    void Int(std::string_view section, std::string_view key, std::int32_t& field,
             std::int32_t fallback) {
        // There is no range check: a Zoom of 9 arrives in the field as 9, so code using a field
        // must expect numbers beyond its documented choices.
        field = ReadProfileInt(reader_, section, key, fallback);
    }
    // 8-bit fields keep the low byte of whatever the file holds: 258 is 2.
    void Byte(std::string_view section, std::string_view key, std::uint8_t& field,
              std::uint8_t fallback) {
        // Masking also applies to negative numbers: -1 becomes 255. The result is not checked
        // against the choices the field documents.
        field = static_cast<std::uint8_t>(ReadProfileInt(reader_, section, key, fallback) & 0xFF);
    }
    void Text(std::string_view section, std::string_view key, std::string& field,
              const std::string& fallback) {
        field = ReadProfileString(reader_, section, key, fallback);
    }
    void Priority(std::string_view section, std::string_view key, std::uint8_t& field) {
        const std::int32_t value = ReadProfileInt(reader_, section, key, kDefaultPriority);
        // A stored 9 fails the test and the field keeps what it held before the load; a missing
        // key yields 2, which passes and is stored.
        if (value >= 0 && value <= kHighestPriority) field = static_cast<std::uint8_t>(value);
    }

  private:
    const ProfileReader& reader_;
};

// The visitor that writes. It only collects entries in visiting order and touches no file.
// Defaults are accepted to match Loader's signatures but ignored, so a setting equal to its
// default is written too.
class Saver {
  public:
    explicit Saver(std::uint8_t currentPriority) : priority_(currentPriority) {}

    void Bool(std::string_view section, std::string_view key, bool field, bool) {
        Add(section, key, field ? "1" : "0");
    }
    void Int(std::string_view section, std::string_view key, std::int32_t field, std::int32_t) {
        Add(section, key, std::to_string(field));
    }
    void Byte(std::string_view section, std::string_view key, std::uint8_t field, std::uint8_t) {
        Add(section, key, std::to_string(field));
    }
    void Text(std::string_view section, std::string_view key, const std::string& field,
              const std::string&) {
        // Passed on unaltered: quoting, and cutting at a line break, happen later in
        // SetProfileString.
        Add(section, key, field);
    }
    void Priority(std::string_view section, std::string_view key, std::uint8_t) {
        // Writes the priority given to the constructor, not the field being visited, which is why
        // that parameter has no name.
        Add(section, key, std::to_string(priority_));
    }

    void Add(std::string_view section, std::string_view key, std::string value) {
        // The names are copied because some keys, such as "Recent1", are temporary strings that
        // are gone once the visiting call returns.
        writes.push_back({std::string(section), std::string(key), std::move(value)});
    }

    std::vector<ProfileWrite> writes;

  private:
    // Matters only when VisitSettings runs; calls to Add alone never read it.
    std::uint8_t priority_;
};

// Columns count from 0 here, unlike the numbered keys of VisitSettings: the nine widths are
// "0ColWidth" to "8ColWidth".
std::string ColWidthKey(std::size_t column) {
    return std::to_string(column) + "ColWidth";
}

// Tries XDG_CONFIG_HOME, then HOME, then the user database, and returns an empty string when none
// gives a directory; SettingsFilePath checks for that.
std::string ConfigurationHome() {
    // A relative path is passed over, as the XDG base directory rules require; otherwise the
    // location would change with the current directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config";
    }
    // The entry belongs to the C library and a later lookup may overwrite it, so the directory is
    // copied into a string at once.
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return std::string(user->pw_dir) + "/.config";
    }
    return {};
}

}  // namespace

// Overwrites the fields VisitSettings lists. The volumes are not among them and keep their values,
// as does decodingPriority when the file's number is out of range.
void LoadSettings(const ProfileReader& reader, Settings& settings,
                  const std::string& programDirectory) {
    Loader loader(reader);
    // An installed program's skins live in its share directory, not beside it.
    VisitSettings(settings, loader, ArtworkPath(programDirectory, "skins/mainskin.bmp"));
}

// The order matters for keys the file does not have yet, since each is added after the last key of
// its section; keys already present are rewritten where they stand.
std::vector<ProfileWrite> SettingsWrites(const Settings& settings, std::uint8_t currentPriority) {
    Saver saver(currentPriority);
    VisitSettings(settings, saver, std::string());
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // list would be copied.
    return std::move(saver.writes);
}

// Throws CommandError when the file cannot be written, and then none of the settings has been
// changed in it.
void SaveSettings(IniFile& file, const Settings& settings, std::uint8_t currentPriority) {
    file.WriteStrings(SettingsWrites(settings, currentPriority));
}

// Takes Settings as well as the layout because the volumes are stored with the window's state; the
// other settings are left alone.
void LoadWindowLayout(const ProfileReader& reader, WindowLayout& layout, Settings& settings) {
    static const WindowLayout d{};
    static const Settings s{};
    layout.windowTop = ReadProfileInt(reader, "Visual", "Ypos", d.windowTop);
    layout.windowLeft = ReadProfileInt(reader, "Visual", "LeftPos", d.windowLeft);
    for (std::size_t i = 0; i < layout.columnWidths.size(); ++i) {
        // Each column falls back on its own default: without "7ColWidth", column 7 is 300 wide,
        // whatever the other keys hold.
        layout.columnWidths[i] =
            ReadProfileInt(reader, "Visual", ColWidthKey(i), d.columnWidths[i]);
    }
    settings.leftVolume = ReadProfileInt(reader, "Players", "LeftVolume", s.leftVolume);
    settings.rightVolume = ReadProfileInt(reader, "Players", "RightVolume", s.rightVolume);
}

std::vector<ProfileWrite> WindowLayoutWrites(const WindowLayout& layout, const Settings& settings) {
    // The 0 is never written, since only Add is called here and the priority entry comes from
    // Priority.
    Saver saver(0);
    saver.Add("Visual", "Ypos", std::to_string(layout.windowTop));
    saver.Add("Visual", "LeftPos", std::to_string(layout.windowLeft));
    for (std::size_t i = 0; i < layout.columnWidths.size(); ++i) {
        saver.Add("Visual", ColWidthKey(i), std::to_string(layout.columnWidths[i]));
    }
    saver.Add("Players", "LeftVolume", std::to_string(settings.leftVolume));
    saver.Add("Players", "RightVolume", std::to_string(settings.rightVolume));
    return std::move(saver.writes);
}

void SaveWindowLayout(IniFile& file, const WindowLayout& layout, const Settings& settings) {
    file.WriteStrings(WindowLayoutWrites(layout, settings));
}

// The directory must end in "/", as file names are appended to it directly. An empty one gives a
// bare file name, relative to the current directory.
std::string SettingsFilePath(const std::string& programDirectory) {
    const std::string beside = programDirectory + "TRKFOLD.INI";
    // With an error code, exists() does not throw; a path that cannot be examined counts as
    // absent.
    std::error_code ignored;
    // A build tree keeps its settings to itself, so trying a build never touches the user's.
    const bool buildTree = !programDirectory.empty() &&
                           std::filesystem::exists(programDirectory + "CMakeCache.txt", ignored);
    // An existing file beside the program wins over the user's configuration directory, even
    // outside a build tree.
    if (buildTree || std::filesystem::exists(beside, ignored)) return beside;
    const std::string home = ConfigurationHome();
    if (home.empty()) return beside;
    return home + "/trackfold/TRKFOLD.INI";
}

IniFile OpenSettingsFile(const std::string& programDirectory) {
    std::string path = SettingsFilePath(programDirectory);
    // Must be worked out before the path is moved from in the next statement.
    const bool beside = path == programDirectory + "TRKFOLD.INI";
    // Only the configuration directory may need creating on the first write; a file beside the
    // program goes where the program already is.
    return IniFile(std::move(path), !beside);
}

}  // namespace trackfold
