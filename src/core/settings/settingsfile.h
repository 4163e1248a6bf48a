#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "settings/inifile.h"
#include "settings/profilereader.h"
#include "settings/settings.h"

namespace trackfold {

// Every key except the window layout, each with its default when missing or not a number. The
// default skin is "skins/mainskin.bmp" in programDirectory (which ends in "/"), or in the
// installed share directory when only that has it. `Priority` is
// stored only when the file's value is 0 to 6 (a missing key counts as 2).
void LoadSettings(const ProfileReader& reader, Settings& settings,
                  const std::string& programDirectory);

// Every field except the window layout, in the file's customary order (a new file receives its
// sections and keys in that order), as one atomic rewrite. `Priority` is written from
// `currentPriority`, the decoder's priority now, not from `settings`. Throws CommandError
// "Unable to write to <path>" when the file may not be written; nothing is written then.
void SaveSettings(IniFile& file, const Settings& settings, std::uint8_t currentPriority);
// The writes SaveSettings makes, in its order.
std::vector<ProfileWrite> SettingsWrites(const Settings& settings, std::uint8_t currentPriority);

// Ypos, LeftPos and the nine column widths into `layout`; LeftVolume and RightVolume into
// `settings`.
void LoadWindowLayout(const ProfileReader& reader, WindowLayout& layout, Settings& settings);
void SaveWindowLayout(IniFile& file, const WindowLayout& layout, const Settings& settings);
std::vector<ProfileWrite> WindowLayoutWrites(const WindowLayout& layout, const Settings& settings);

// programDirectory + "TRKFOLD.INI" when that directory already holds the file (portable use) or
// is a build tree (it holds CMakeCache.txt); otherwise TRKFOLD.INI in the user's configuration
// directory, $XDG_CONFIG_HOME/trackfold (~/.config/trackfold when that is unset, empty or
// relative).
std::string SettingsFilePath(const std::string& programDirectory);
// The file SettingsFilePath names; in the configuration directory, the first write creates the
// directory.
IniFile OpenSettingsFile(const std::string& programDirectory);

}  // namespace trackfold
