/*
 * Commands that print the path of the settings file, read one value from it and write one value
 * into it. They open the file at c.settingsPath through IniFile and leave c.ws.settings alone, so
 * a value set here changes the file and not the settings this run already holds.
 */
#include <ostream>

#include "cliapp.h"
#include "settings/inifile.h"

namespace trackfold::cli {

namespace {

int SettingsPath(CliContext& c) {
    c.out << c.settingsPath << '\n';
    return 0;
}

// SECTION/KEY: the section is everything before the last "/", so " Edit/JolietOrRomeo" works.
std::pair<std::string, std::string> SectionAndKey(const std::string& text) {
    const auto slash = text.rfind('/');
    // Both halves must be non-empty. In "Edit/" the slash is at 4 and 4 + 1 equals the size 5, so
    // the key is missing; in "/DBFile" the slash is at 0, so the section is. "a/b/c" passes as
    // section "a/b" and key "c".
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size())
        throw UsageError("settings get takes SECTION/KEY, not '" + text + "'");
    return {text.substr(0, slash), text.substr(slash + 1)};
}

// A key the file does not hold prints nothing and fails, as a miss of `find` does.
int SettingsGet(CliContext& c) {
    const auto [section, key] = SectionAndKey(c.args[0]);
    const auto value = IniFile(c.settingsPath).ReadString(section, key);
    if (!value) return 1;
    c.out << *value << '\n';
    return 0;
}

int SettingsSet(CliContext& c) {
    // Parsed before the file is opened, so an assignment refused here leaves the file untouched.
    const auto [section, key, value] = ParseSettingAssignment(c.args[0], "settings set");
    IniFile file(c.settingsPath, true);
    file.WriteString(section, key, value);
    return 0;
}

const CliCommand kCommands[] = {
    {.name = "settings path",
     .summary = "Print the path of the settings file this run uses.",
     .example = "settings path",
     .run = SettingsPath},
    {.name = "settings get",
     .operands = "SECTION/KEY",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Print one value of the settings file; exit 1 when it holds none.",
     .example = "settings get Edit/DBFile",
     .run = SettingsGet},
    {.name = "settings set",
     .operands = "SECTION/KEY=VALUE",
     .minOperands = 1,
     .maxOperands = 1,
     .summary = "Write one value into the settings file.",
     .example = "settings set Edit/DBFile=$HOME/songs.qtb",
     .run = SettingsSet},
};

}  // namespace

std::span<const CliCommand> SettingsCommands() {
    return kCommands;
}

}  // namespace trackfold::cli
