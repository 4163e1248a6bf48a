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

constexpr std::int32_t kDefaultPriority = 2;
constexpr std::uint8_t kHighestPriority = 6;

// Every key that LoadSettings reads and SaveSettings writes, in the order SaveSettings writes
// them; one list keeps the two from drifting apart. `S` is Settings or const Settings.
template <class S, class Visitor>
void VisitSettings(S& s, Visitor& v, const std::string& defaultSkin) {
    static const Settings d{};
    v.Bool("Visual", "ViewSplash", s.ViewSplash, d.ViewSplash);
    v.Bool("Visual", "SnapToViewPort", s.SnapToViewPort, d.SnapToViewPort);
    v.Bool("Visual", "OutofViewPortCheck", s.OutofViewPortCheck, d.OutofViewPortCheck);
    v.Bool("Visual", "EasyMove", s.EasyMove, d.EasyMove);
    v.Bool("Visual", "XEasyMove", s.XEasyMove, d.XEasyMove);
    v.Bool("Visual", "MinimizeWhere", s.MinimizeWhere, d.MinimizeWhere);
    v.Bool("Visual", "RandomizeSkins", s.RandomizeSkins, d.RandomizeSkins);
    v.Text("Visual", "DefaultSkinFilePath", s.DefaultSkinFilePath, defaultSkin);
    v.Text("Visual", "MprisPlayer", s.MprisPlayer, d.MprisPlayer);

    v.Bool("Edit", "RestrictToID3", s.RestrictToID3, d.RestrictToID3);
    v.Bool("Edit", "AutoID3", s.AutoID3, d.AutoID3);
    v.Bool("Edit", "AutoFE", s.AutoFE, d.AutoFE);
    v.Bool("Edit", "AutoBitrate", s.AutoBitrate, d.AutoBitrate);
    v.Bool("Edit", "AutoLength", s.AutoLength, d.AutoLength);
    v.Bool("Edit", "AutoMemo", s.AutoMemo, d.AutoMemo);
    v.Bool("Edit", "AutoSaveLoad", s.AutoSaveLoad, d.AutoSaveLoad);
    v.Bool("Edit", "CheckForDuplicates", s.CheckForDuplicates, d.CheckForDuplicates);
    v.Text("Edit", "DBFile", s.DBFile, d.DBFile);
    v.Bool("Edit", "StandardEnabled", s.StandardEnabled, d.StandardEnabled);
    for (std::size_t i = 0; i < s.FilenamePart.size(); ++i) {
        v.Text("Edit", "FilenamePart" + std::to_string(i + 1), s.FilenamePart[i],
               d.FilenamePart[i]);
    }
    v.Text("Edit", "ExcludeChars", s.ExcludeChars, d.ExcludeChars);

    v.Bool(" Edit", "JolietOrRomeo", s.JolietOrRomeo, d.JolietOrRomeo);
    v.Bool(" Edit", "PreferID3v2", s.PreferID3v2, d.PreferID3v2);
    v.Bool(" Edit", "WriteID3v2", s.WriteID3v2, d.WriteID3v2);
    v.Int(" Edit", "ID3v2Version", s.ID3v2Version, d.ID3v2Version);

    v.Bool("File", "ID3", s.ID3, d.ID3);
    v.Bool("File", "Memo", s.Memo, d.Memo);
    v.Bool("File", "Stereo", s.Stereo, d.Stereo);
    v.Bool("File", "128KB", s.Kb128, d.Kb128);
    v.Int("File", "MaxSize", s.MaxSize, d.MaxSize);
    v.Int("File", "MinSize", s.MinSize, d.MinSize);
    v.Bool("File", "DoubleClick", s.DoubleClick, d.DoubleClick);
    v.Bool("File", "FileSInfo", s.FileSInfo, d.FileSInfo);
    v.Bool("File", "ViewColorsInGrid", s.ViewColorsInGrid, d.ViewColorsInGrid);
    v.Bool("File", "AutoInfo", s.AutoInfo, d.AutoInfo);
    v.Bool("File", "AutoId3", s.AutoId3, d.AutoId3);
    v.Bool("File", "AutoReadPLS", s.AutoReadPLS, d.AutoReadPLS);
    v.Bool("File", "AutoReadM3U", s.AutoReadM3U, d.AutoReadM3U);
    v.Bool("File", "AutoReadQTB", s.AutoReadQTB, d.AutoReadQTB);
    v.Bool("File", "DragDrop", s.DragDrop, d.DragDrop);

    v.Byte("Players", "PlayerChoice", s.PlayerChoice, d.PlayerChoice);
    v.Text("Players", "PlayerPath", s.PlayerPath, d.PlayerPath);
    v.Bool("Players", "VolumeControl", s.VolumeControl, d.VolumeControl);
    v.Bool("Players", "WAVFileOutPut", s.WAVFileOutPut, d.WAVFileOutPut);
    v.Bool("Players", "ClearWAMPPlayList", s.ClearWAMPPlayList, d.ClearWAMPPlayList);
    v.Int("Players", "DeviceID", s.DeviceID, d.DeviceID);
    v.Priority("Players", "Priority", s.Priority);

    v.Bool("Export", "ExportArtistfield", s.ExportArtistfield, d.ExportArtistfield);
    v.Bool("Export", "ExportSongname", s.ExportSongname, d.ExportSongname);
    v.Bool("Export", "ExportAlbum", s.ExportAlbum, d.ExportAlbum);
    v.Bool("Export", "ExportStyle", s.ExportStyle, d.ExportStyle);
    v.Bool("Export", "ExportComment", s.ExportComment, d.ExportComment);
    v.Bool("Export", "ExportYear", s.ExportYear, d.ExportYear);
    v.Bool("Export", "ExportDriveName", s.ExportDriveName, d.ExportDriveName);
    v.Bool("Export", "ExportPhysicalDrive", s.ExportPhysicalDrive, d.ExportPhysicalDrive);
    v.Bool("Export", "ExportFilePath", s.ExportFilePath, d.ExportFilePath);
    v.Byte("Export", "ExportWhichItems", s.ExportWhichItems, d.ExportWhichItems);
    v.Bool("Export", "UseAbsolutePath", s.UseAbsolutePath, d.UseAbsolutePath);
    v.Bool("Export", "ExludeOrAbsolute", s.ExludeOrAbsolute, d.ExludeOrAbsolute);

    // The recent-file list is written last, so a new file has it at the end of "Edit".
    for (std::size_t i = 0; i < s.Recent.size(); ++i) {
        v.Text("Edit", "Recent" + std::to_string(i + 1), s.Recent[i], d.Recent[i]);
    }
}

class Loader {
  public:
    explicit Loader(const ProfileReader& reader) : reader_(reader) {}

    void Bool(std::string_view section, std::string_view key, bool& field, bool fallback) {
        field = ReadProfileBool(reader_, section, key, fallback);
    }
    void Int(std::string_view section, std::string_view key, std::int32_t& field,
             std::int32_t fallback) {
        field = ReadProfileInt(reader_, section, key, fallback);
    }
    // 8-bit fields keep the low byte of whatever the file holds: 258 is 2.
    void Byte(std::string_view section, std::string_view key, std::uint8_t& field,
              std::uint8_t fallback) {
        field = static_cast<std::uint8_t>(ReadProfileInt(reader_, section, key, fallback) & 0xFF);
    }
    void Text(std::string_view section, std::string_view key, std::string& field,
              const std::string& fallback) {
        field = ReadProfileString(reader_, section, key, fallback);
    }
    void Priority(std::string_view section, std::string_view key, std::uint8_t& field) {
        const std::int32_t value = ReadProfileInt(reader_, section, key, kDefaultPriority);
        if (value >= 0 && value <= kHighestPriority) field = static_cast<std::uint8_t>(value);
    }

  private:
    const ProfileReader& reader_;
};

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
        Add(section, key, field);
    }
    void Priority(std::string_view section, std::string_view key, std::uint8_t) {
        Add(section, key, std::to_string(priority_));
    }

    void Add(std::string_view section, std::string_view key, std::string value) {
        writes.push_back({std::string(section), std::string(key), std::move(value)});
    }

    std::vector<ProfileWrite> writes;

  private:
    std::uint8_t priority_;
};

std::string ColWidthKey(std::size_t column) {
    return std::to_string(column) + "ColWidth";
}

std::string ConfigurationHome() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config";
    }
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr) {
        return std::string(user->pw_dir) + "/.config";
    }
    return {};
}

}  // namespace

void LoadSettings(const ProfileReader& reader, Settings& settings,
                  const std::string& programDirectory) {
    Loader loader(reader);
    // An installed program's skins live in its share directory, not beside it.
    VisitSettings(settings, loader, ArtworkPath(programDirectory, "skins/mainskin.bmp"));
}

std::vector<ProfileWrite> SettingsWrites(const Settings& settings, std::uint8_t currentPriority) {
    Saver saver(currentPriority);
    VisitSettings(settings, saver, std::string());
    return std::move(saver.writes);
}

void SaveSettings(IniFile& file, const Settings& settings, std::uint8_t currentPriority) {
    file.WriteStrings(SettingsWrites(settings, currentPriority));
}

void LoadWindowLayout(const ProfileReader& reader, WindowLayout& layout, Settings& settings) {
    static const WindowLayout d{};
    static const Settings s{};
    layout.Ypos = ReadProfileInt(reader, "Visual", "Ypos", d.Ypos);
    layout.LeftPos = ReadProfileInt(reader, "Visual", "LeftPos", d.LeftPos);
    for (std::size_t i = 0; i < layout.ColWidth.size(); ++i) {
        layout.ColWidth[i] = ReadProfileInt(reader, "Visual", ColWidthKey(i), d.ColWidth[i]);
    }
    settings.LeftVolume = ReadProfileInt(reader, "Players", "LeftVolume", s.LeftVolume);
    settings.RightVolume = ReadProfileInt(reader, "Players", "RightVolume", s.RightVolume);
}

std::vector<ProfileWrite> WindowLayoutWrites(const WindowLayout& layout, const Settings& settings) {
    Saver saver(0);
    saver.Add("Visual", "Ypos", std::to_string(layout.Ypos));
    saver.Add("Visual", "LeftPos", std::to_string(layout.LeftPos));
    for (std::size_t i = 0; i < layout.ColWidth.size(); ++i) {
        saver.Add("Visual", ColWidthKey(i), std::to_string(layout.ColWidth[i]));
    }
    saver.Add("Players", "LeftVolume", std::to_string(settings.LeftVolume));
    saver.Add("Players", "RightVolume", std::to_string(settings.RightVolume));
    return std::move(saver.writes);
}

void SaveWindowLayout(IniFile& file, const WindowLayout& layout, const Settings& settings) {
    file.WriteStrings(WindowLayoutWrites(layout, settings));
}

std::string SettingsFilePath(const std::string& programDirectory) {
    const std::string beside = programDirectory + "TRKFOLD.INI";
    std::error_code ignored;
    // A build tree keeps its settings to itself, so trying a build never touches the user's.
    const bool buildTree = !programDirectory.empty() &&
                           std::filesystem::exists(programDirectory + "CMakeCache.txt", ignored);
    if (buildTree || std::filesystem::exists(beside, ignored)) return beside;
    const std::string home = ConfigurationHome();
    if (home.empty()) return beside;
    return home + "/trackfold/TRKFOLD.INI";
}

IniFile OpenSettingsFile(const std::string& programDirectory) {
    std::string path = SettingsFilePath(programDirectory);
    const bool beside = path == programDirectory + "TRKFOLD.INI";
    return IniFile(std::move(path), !beside);
}

}  // namespace trackfold
