/*
 * Checks how settings and the window layout travel between their structs and an INI file, and
 * where that file is kept. Loading is tried on literal text wrapped in ProfileText as well as on
 * real files; saving goes to an IniFile in a temporary directory, whose bytes are then compared or
 * loaded back. Whole Settings values are compared through the lists SettingsWrites makes of them,
 * so a mismatch prints as section, key and value. Changed() and kNewFile belong together: one is
 * the input, the other the exact file it has to give. The path tests steer the choice with
 * environment variables, marker files and directory modes.
 */
#include "settings/settingsfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "base/commanderror.h"
#include "childprocess.h"
#include "tempdir.h"

namespace trackfold {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

}  // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not see into an unnamed
// namespace nested in the type's own. That is why the unnamed namespace is closed before this
// function and opened again after it.
void PrintTo(const ProfileWrite& w, std::ostream* os) {
    *os << "[" << w.section << "]" << w.key << "=" << w.value;
}

namespace {

// The settings come in by value and go back out, so a test can pass what was there before loading
// and look at what loading left of it. The program directory is given with its closing slash, as
// in every call of these tests, because the skin path is expected to follow it directly.
Settings Loaded(const std::string& text, Settings settings = {}) {
    LoadSettings(ProfileText(text), settings, "/opt/trackfold/");
    return settings;
}

// Loading has to overwrite, not merge: with no keys at all, the player 4 and the stale database
// path set beforehand must give way to the defaults.
TEST(LoadSettings, MissingFileGivesTheDefaults) {
    Settings settings;
    settings.chosenPlayer = 4;
    settings.databasePath = "/stale.qtb";
    settings = Loaded("", settings);
    Settings d;
    // A default-constructed Settings does not know the program directory, so the one default
    // derived from it is filled in by hand before comparing.
    d.startSkinPath = "/opt/trackfold/skins/mainskin.bmp";
    EXPECT_EQ(SettingsWrites(settings, 2), SettingsWrites(d, 2));
}

// A missing key and an empty value are different things here: without the key the default path is
// built, while a key with nothing after it means no skin and stays empty.
TEST(LoadSettings, DefaultSkinIsBesideTheProgram) {
    EXPECT_EQ(Loaded("").startSkinPath, "/opt/trackfold/skins/mainskin.bmp");
    EXPECT_EQ(Loaded("[Visual]\nDefaultSkinFilePath=\n").startSkinPath, "");
}

// An installed program (PREFIX/bin) has its skins in PREFIX/share/trackfold, not beside it.
TEST(LoadSettings, DefaultSkinOfAnInstalledProgramIsTheInstalledOne) {
    TempDir prefix;
    std::filesystem::create_directories(prefix.path() / "bin");
    std::filesystem::create_directories(prefix.path() / "share/trackfold/skins");
    const std::string installed = prefix.File("share/trackfold/skins/mainskin.bmp");
    WriteFileBytes(installed, "BM");
    Settings settings;
    LoadSettings(ProfileText(""), settings, prefix.File("bin") + "/");
    // The expected path keeps the "/../" unresolved, since it is the program directory with a
    // relative part appended. The exists check below then shows that it leads to the installed
    // file.
    EXPECT_EQ(settings.startSkinPath,
              prefix.File("bin") + "/../share/trackfold/skins/mainskin.bmp");
    EXPECT_TRUE(std::filesystem::exists(settings.startSkinPath));
}

// One text is fed to two byte-sized numbers and a boolean. Numbers keep their low eight bits: 258
// gives 258 - 256 = 2 and -1 gives 255. Text that is no number, such as "abc", "yes" or an empty
// value, gives the default, which is 1 or true. For the boolean, zero is false and the other
// numbers tried are true.
TEST(LoadSettings, NumbersAndBooleans) {
    struct Case {
        const char* value;
        std::uint8_t playerChoice;
        bool viewSplash;
    };
    const Case cases[] = {
        {"0x2", 2, true}, {"258", 2, true}, {"abc", 1, true},  {"yes", 1, true},
        {"5", 5, true},   {"0", 0, false},  {"-1", 255, true}, {"", 1, true},
    };
    for (const Case& c : cases) {
        const std::string v = c.value;
        // The section "visual" and the key "viewsplash" are in lower case on purpose, whereas a
        // saved file has "Visual" and "ViewSplash": lookup must not depend on case.
        const Settings s =
            Loaded("[Players]\r\nPlayerChoice=" + v + "\r\n[visual]\r\nviewsplash=" + v +
                   "\r\n[Export]\r\nExportWhichItems=" + v + "\r\n");
        EXPECT_EQ(s.chosenPlayer, c.playerChoice) << v;
        EXPECT_EQ(s.exportRows, c.playerChoice) << v;
        EXPECT_EQ(s.showSplash, c.viewSplash) << v;
    }
    // The size limits are not narrowed to a byte and keep their sign, so -5 stays -5 where a
    // player choice would have wrapped around.
    EXPECT_EQ(Loaded("[File]\nMaxSize=0x10\nMinSize=-5\n").addMaxSizeKb, 16);
    EXPECT_EQ(Loaded("[File]\nMaxSize=0x10\nMinSize=-5\n").addMinSizeKb, -5);
}

// "[ Edit]", with a blank after the bracket, is a section of its own beside "[Edit]". A parser
// that trimmed section names would merge the two, and the 0 in the first text would then switch
// the setting off.
TEST(LoadSettings, JolietOrRomeoComesOnlyFromTheBlankEditSection) {
    EXPECT_TRUE(Loaded("[Edit]\r\nJolietOrRomeo=0\r\n").jolietFileNameLength);
    EXPECT_FALSE(
        Loaded("[Edit]\r\nJolietOrRomeo=1\r\n[ Edit]\r\nJolietOrRomeo=0\r\n").jolietFileNameLength);
}

// The two keys differ only in case, which lookup ignores, so the section alone keeps them apart.
// Opposite values show a mix-up in either direction.
TEST(LoadSettings, AutoId3KeysOfTwoSectionsStayApart) {
    const Settings s = Loaded("[Edit]\nAutoID3=0\n[File]\nAutoId3=1\n");
    EXPECT_FALSE(s.addReadsId3Tags);
    EXPECT_TRUE(s.editorReadsId3OnClick);
}

// Three outcomes are told apart by the value held before loading. A number from 0 to 6 is taken. A
// missing or unreadable one gives the default 2, even over an earlier 0. A number outside the
// range leaves the earlier value alone: 7 keeps the 5 and -1 keeps the 3.
TEST(LoadSettings, PriorityOnlyFrom0To6) {
    struct Case {
        const char* file;
        std::uint8_t before;
        std::uint8_t after;
    };
    const Case cases[] = {
        {"", 0, 2},
        {"[Players]\nPriority=4\n", 0, 4},
        {"[Players]\nPriority=7\n", 5, 5},
        {"[Players]\nPriority=-1\n", 3, 3},
        {"[Players]\nPriority=x\n", 0, 2},
        {"[Players]\nPriority=0\n", 6, 0},
    };
    for (const Case& c : cases) {
        Settings s;
        s.decodingPriority = c.before;
        EXPECT_EQ(Loaded(c.file, s).decodingPriority, c.after) << c.file;
    }
}

// The order a new file receives: each section as first written, "Recent1" … "Recent5" last in
// "Edit", and the decoder's priority rather than the stored one.
constexpr char kNewFile[] =
    "[Visual]\r\nViewSplash=1\r\nSnapToViewPort=1\r\nOutofViewPortCheck=1\r\nEasyMove=1\r\n"
    "XEasyMove=0\r\nMinimizeWhere=1\r\nRandomizeSkins=0\r\n"
    "DefaultSkinFilePath=/opt/trackfold/skins/mainskin.bmp\r\nMprisPlayer=vlc\r\n"
    "Zoom=0\r\nGridSize=0\r\n"
    "[Edit]\r\nRestrictToID3=0\r\nAutoID3=1\r\nAutoFE=1\r\nAutoBitrate=0\r\nAutoLength=1\r\n"
    "AutoMemo=1\r\nAutoSaveLoad=1\r\nCheckForDuplicates=0\r\nDBFile=/music/all.qtb\r\nSortDescending=0\r\n"
    "StandardEnabled=1\r\nFilenamePart1=\r\nFilenamePart2=Artist\r\nFilenamePart3=\" - \"\r\n"
    "FilenamePart4=Songname\r\nFilenamePart5=\r\nFilenamePart6=\r\nFilenamePart7=\r\n"
    "ExcludeChars=?*\r\nUndoMemoryMB=256\r\n"
    "Recent1=/music/all.qtb\r\nRecent2=/old.qtb\r\nRecent3=\r\n"
    "Recent4=\r\nRecent5=\r\nRenamePattern=\r\n"
    "[ Edit]\r\nJolietOrRomeo=0\r\nPreferID3v2=1\r\nWriteID3v2=1\r\nID3v2Version=4\r\n"
    "ReadThreads=0\r\n"
    "[File]\r\nID3=0\r\nMemo=0\r\nStereo=0\r\n128KB=1\r\nMaxSize=-1\r\nMinSize=500\r\n"
    "DoubleClick=1\r\nFileSInfo=1\r\nViewColorsInGrid=1\r\nAutoInfo=1\r\nAutoId3=1\r\n"
    "AutoReadPLS=1\r\nAutoReadM3U=1\r\nAutoReadQTB=1\r\nDragDrop=0\r\n"
    "[Players]\r\nPlayerChoice=4\r\nPlayerPath=/usr/bin/mpv\r\nVolumeControl=1\r\n"
    "WAVFileOutPut=0\r\nClearWAMPPlayList=1\r\nDeviceID=0\r\nPriority=6\r\n"
    "PlayOn=1\r\nLoopStatus=None\r\nShuffle=0\r\nReplayGain=track\r\n"
    "AddOnOpen=0\r\n"
    "[Export]\r\nExportArtistfield=1\r\nExportSongname=1\r\nExportAlbum=1\r\nExportStyle=1\r\n"
    "ExportComment=1\r\nExportYear=1\r\nExportDriveName=1\r\nExportPhysicalDrive=1\r\n"
    "ExportFilePath=1\r\nExportWhichItems=2\r\nUseAbsolutePath=1\r\nExludeOrAbsolute=1\r\n";

// The input for kNewFile; change the two together. It starts from a loaded Settings rather than a
// default one so that the skin path is filled in. Indexes count from 0 and keys from 1:
// fileNamePattern[1] is written as FilenamePart2 and recentDatabases[0] as Recent1.
Settings Changed() {
    Settings s = Loaded("");
    s.databasePath = "/music/all.qtb";
    s.externalPlayerBusName = "vlc";
    s.fileNamePattern[1] = "Artist";
    // The blanks at both ends matter: the file holds this value in quotes, and the load-back test
    // shows that it returns with its blanks and without the quotes.
    s.fileNamePattern[2] = " - ";
    s.fileNamePattern[3] = "Songname";
    s.fileNameExcludedChars = "?*";
    s.recentDatabases[0] = "/music/all.qtb";
    s.recentDatabases[1] = "/old.qtb";
    s.jolietFileNameLength = false;
    s.addRequires128kbps = true;
    s.addMinSizeKb = 500;
    s.chosenPlayer = 4;
    s.userPlayerPath = "/usr/bin/mpv";
    // Must differ from the 6 that the tests pass to SaveSettings, or the expected "Priority=6"
    // could not show which of the two was written.
    s.decodingPriority = 2;
    s.exportRows = 2;
    return s;
}

TEST(SaveSettings, NewFileInWriteOrder) {
    TempDir dir;
    IniFile file(dir.File("TRKFOLD.INI"));
    SaveSettings(file, Changed(), 6);
    EXPECT_EQ(ReadFileBytes(file.Path()), kNewFile);
}

// Differs from Changed() in a boolean, a negative number and a skin path. Loading names another
// program directory, so a skin path rebuilt from the default instead of read from the file would
// be noticed.
TEST(SaveSettings, WhatIsSavedLoadsBack) {
    TempDir dir;
    IniFile file(dir.File("TRKFOLD.INI"));
    Settings saved = Changed();
    saved.showSplash = false;
    saved.outputDevice = -3;
    saved.startSkinPath = "/home/me/skins/dark.bmp";
    SaveSettings(file, saved, 3);
    Settings loaded;
    LoadSettings(file, loaded, "/elsewhere/");
    // The file received the priority passed to SaveSettings, not the member, so the expectation is
    // brought in line before comparing.
    saved.decodingPriority = 3;
    EXPECT_EQ(SettingsWrites(loaded, 0), SettingsWrites(saved, 0));
}

// A save edits the file in place. The comment and the unknown key "Mine" survive, "Priority" is
// replaced where it stands, and missing keys are added after the section's existing lines. Line
// ends show what was touched: rewritten and new lines end in CR LF, the others keep their bare LF.
TEST(SaveSettings, ExistingFileKeepsItsOrderAndExtras) {
    TempDir dir;
    const std::string path = dir.File("TRKFOLD.INI");
    WriteFileBytes(path, "; hand-made\n[Players]\nPriority=1\nMine=yes\n");
    IniFile file(path);
    SaveSettings(file, Changed(), 6);
    const std::string text = ReadFileBytes(path);
    EXPECT_TRUE(
        text.starts_with("; hand-made\n[Players]\nPriority=6\r\nMine=yes\nPlayerChoice=4\r\n"))
        << text;
    // The first "[Players]" starts at offset 12, after the comment line, so a search from 20 can
    // find only a second section of that name.
    EXPECT_EQ(text.find("[Players]", 20), std::string::npos);
}

TEST(SaveSettings, RefusedSaveWritesNothing) {
    TempDir dir;
    const std::string path = dir.File("TRKFOLD.INI");
    WriteFileBytes(path, "[Visual]\r\nViewSplash=1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    IniFile file(path);
    try {
        SaveSettings(file, Changed(), 6);
        // Reached only if the save went through; FAIL records the failure and leaves the test, so
        // the catch below needs no flag.
        FAIL() << "not refused";
    } catch (const CommandError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadFileBytes(path), "[Visual]\r\nViewSplash=1\r\n");
}

// Follows a layout through its whole life: defaults from an empty text, writing, a settings save
// on top, and reading back. The two volumes live in Settings but are loaded and saved with the
// layout.
TEST(WindowLayout, DefaultsWriteOrderAndRoundTrip) {
    WindowLayout layout;
    layout.windowTop = 7;  // replaced by the default
    Settings settings;
    settings.leftVolume = 5;
    LoadWindowLayout(ProfileText(""), layout, settings);
    EXPECT_EQ(layout.windowTop, 0);
    EXPECT_EQ(layout.windowLeft, 0);
    EXPECT_EQ(layout.columnWidths, (WindowLayout{}.columnWidths));
    EXPECT_EQ(settings.leftVolume, 32767);
    EXPECT_EQ(settings.rightVolume, 32767);

    TempDir dir;
    IniFile file(dir.File("TRKFOLD.INI"));
    // In member order: top -20, left 1300, then nine column widths. A negative top has to survive,
    // as a window may lie partly off the screen.
    layout = {-20, 1300, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    settings.leftVolume = 0;
    settings.rightVolume = 65535;
    // SaveSettings below is given a Settings with other volumes, yet the file must still hold 0
    // and 65535 afterwards: it leaves these two keys to this call.
    SaveWindowLayout(file, layout, settings);
    // Quitting writes the layout first; the settings that follow go after it in "Visual".
    SaveSettings(file, Changed(), 6);
    const std::string text = ReadFileBytes(file.Path());
    EXPECT_TRUE(
        text.starts_with("[Visual]\r\nYpos=-20\r\nLeftPos=1300\r\n0ColWidth=1\r\n"
                         "1ColWidth=2\r\n2ColWidth=3\r\n3ColWidth=4\r\n4ColWidth=5\r\n"
                         "5ColWidth=6\r\n6ColWidth=7\r\n7ColWidth=8\r\n8ColWidth=9\r\n"
                         "ViewSplash=1\r\n"))
        << text;
    EXPECT_NE(text.find("[Players]\r\nLeftVolume=0\r\nRightVolume=65535\r\nPlayerChoice=4\r\n"),
              std::string::npos)
        << text;

    WindowLayout back;
    Settings backSettings;
    LoadWindowLayout(file, back, backSettings);
    EXPECT_EQ(back.windowTop, -20);
    EXPECT_EQ(back.windowLeft, 1300);
    EXPECT_EQ(back.columnWidths, layout.columnWidths);
    EXPECT_EQ(backSettings.leftVolume, 0);
    EXPECT_EQ(backSettings.rightVolume, 65535);
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    // The old value is copied into a string because the pointer from getenv may be invalid after
    // setenv. A null `value` removes the variable, while an empty one sets it to empty.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that did not exist before is removed again rather than set to empty, since code
    // reading the environment can tell the two apart.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set before.
    std::optional<std::string> old_;
};

TEST(SettingsFilePath, BesideTheProgramOrInTheConfigurationDirectory) {
    TempDir dir;
    const std::string program = dir.path().string() + "/";
    // The string built here dies at the end of the line. That does no harm, because setenv copies
    // the value and ScopedEnv keeps only the name.
    const ScopedEnv xdg("XDG_CONFIG_HOME", (program + "config").c_str());
    // A writable program directory is no reason to write there: an installed program never
    // writes into its bin/. A file already there (portable use) or a build tree is.
    const struct {
        const char* marker;  // a file in the program's directory
        bool beside;
    } places[] = {{"", false}, {"TRKFOLD.INI", true}, {"CMakeCache.txt", true}};
    for (const auto& place : places) {
        TempDir bin;
        const std::string where = bin.path().string() + "/";
        // The empty marker stands for a directory without any file, so nothing is written for it.
        // For the others an empty file is enough: its presence decides, not its content.
        if (*place.marker) WriteFileBytes(where + place.marker, "");
        EXPECT_EQ(SettingsFilePath(where),
                  place.beside ? where + "TRKFOLD.INI" : program + "config/trackfold/TRKFOLD.INI")
            << place.marker;
    }

    const std::string absent = program + "absent/";
    EXPECT_EQ(SettingsFilePath(absent), program + "config/trackfold/TRKFOLD.INI");
    {
        // Sets the variable to empty instead of removing it; an empty value has to count as none,
        // which leads to ".config" under HOME. Both objects end with this block, so the lines
        // after it see the temporary configuration directory again.
        const ScopedEnv unset("XDG_CONFIG_HOME", "");
        const ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(SettingsFilePath(absent), "/home/someone/.config/trackfold/TRKFOLD.INI");
    }

    // Only the configuration directory is made, and only when written.
    IniFile file = OpenSettingsFile(absent);
    // Reading through a file that does not exist yet gives no value and must leave no directory
    // behind; the first WriteString makes them.
    EXPECT_EQ(file.ReadString("Edit", "DBFile"), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(program + "config"));
    file.WriteString("Edit", "DBFile", "/a.qtb");
    EXPECT_EQ(ReadFileBytes(program + "config/trackfold/TRKFOLD.INI"),
              "[Edit]\r\nDBFile=/a.qtb\r\n");
    EXPECT_FALSE(std::filesystem::exists(absent));
}

// Root may write any directory, so the choice is made as an unprivileged user.
TEST(SettingsFilePath, ReadOnlyProgramDirectoryWithItsOwnFile) {
    TempDir dir;
    const std::string program = dir.path().string() + "/";
    const ScopedEnv xdg("XDG_CONFIG_HOME", "/nonexistent-config");
    // The comparison runs in a child process that has given up its privileges, and only the exit
    // code comes back: 0 when the chosen path is the expected one, 1 when it is not.
    auto chosen = [&](const std::string& expected) {
        return testing::RunInChild([&] { return SettingsFilePath(program) == expected ? 0 : 1; },
                                   {.unprivileged = true})
            .exitCode;
    };
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    EXPECT_EQ(chosen("/nonexistent-config/trackfold/TRKFOLD.INI"), 0);
    // Write permission on the directory is needed to create a file in it, so it is given back for
    // a moment and then taken away again.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    WriteFileBytes(program + "TRKFOLD.INI", "");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    // The file's presence alone decides: the directory is read-only as before, yet its own file is
    // now chosen over the configuration directory.
    EXPECT_EQ(chosen(program + "TRKFOLD.INI"), 0);
    // Without write permission the entry in this directory could not be deleted by an ordinary
    // user.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
}

}  // namespace
}  // namespace trackfold
