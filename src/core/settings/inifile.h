#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/profilereader.h"

namespace trackfold {

// The text rules of the settings file, as pure functions over its bytes.
//
// A line whose first non-blank character is "[" and that holds a "]" opens the section named by
// everything between that "[" and the last "]" (blanks inside the brackets belong to the name).
// A line holding "=" is a key: blanks around the name are dropped, and the value is read as
// ProfileValueAsRead says. Lines
// beginning with ";" are comments; other lines are kept but mean nothing. Line ends may be LF or
// CRLF. When a section or a key appears twice, the first one counts, for reading and writing.

// The value of `key` in `section`, cut to kMaxProfileValue bytes; nothing when either is missing.
std::optional<std::string> FindProfileString(std::string_view text, std::string_view section,
                                             std::string_view key);

// The keys of the first section named `section`, in the order of the file, each with its value as
// ReadString would give it; a key written twice appears twice (the first one is what is read).
std::vector<std::pair<std::string, std::string>> ReadProfileSection(std::string_view text,
                                                                    std::string_view section);

// Sets `key` in `section`: the key's line is rewritten in place, or the key is added after the
// last line of its section that is neither blank nor a comment (right after the header when there
// is none), or "[section]" and the key are added at the end. Every other byte stays as it was;
// the lines written end in CRLF. A value is stored up to its first CR, LF or NUL, so it can never
// add lines of its own, and quoted when needed to read back as it was (ProfileValueToWrite).
// Section and key names must be free of line breaks and NUL, and a key of
// "=", of blanks at either end and of a leading "[" or ";" (std::invalid_argument otherwise).
void SetProfileString(std::string& text, std::string_view section, std::string_view key,
                      std::string_view value);

struct ProfileWrite {
    std::string section;
    std::string key;
    std::string value;

    bool operator==(const ProfileWrite&) const = default;
};

// A settings text held in memory, read by the same rules as the file.
class ProfileText : public ProfileReader {
  public:
    explicit ProfileText(std::string text) : text_(std::move(text)) {}
    const std::string& Text() const { return text_; }
    std::optional<std::string> ReadString(std::string_view section,
                                          std::string_view key) const override {
        return FindProfileString(text_, section, key);
    }
    void WriteString(std::string_view section, std::string_view key, std::string_view value) {
        SetProfileString(text_, section, key, value);
    }
    void WriteStrings(std::span<const ProfileWrite> writes) {
        for (const ProfileWrite& w : writes) SetProfileString(text_, w.section, w.key, w.value);
    }

  private:
    std::string text_;
};

// The settings file. It is never held open and nothing of it is kept: every read reads the file
// and every write rewrites it, so a change made by hand is seen at the next read.
class IniFile : public ProfileReader {
  public:
    // With `createDirectory`, a write first creates the file's directory when it is missing.
    explicit IniFile(std::string path, bool createDirectory = false);

    const std::string& Path() const { return path_; }

    // A missing or unreadable file reads as empty; so does anything but a regular file (a FIFO or
    // device is never waited on) and a file of more than 16 MiB.
    std::optional<std::string> ReadString(std::string_view section,
                                          std::string_view key) const override;

    // Each write is atomic: the new text goes to a temporary file in the same directory, which is
    // renamed over the old file (keeping its permission bits), so a failed write leaves the old
    // file whole. A write that changes nothing leaves the file untouched. Throws CommandError
    // "Unable to write to <path>" when the file is read-only (the owner may not write it, or its
    // file system is mounted read-only), exists but cannot be read, or cannot be replaced.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    // Several writes in order, as one atomic rewrite: the text is the one the single writes would
    // make, and when the write is refused none of them is made.
    void WriteStrings(std::span<const ProfileWrite> writes);

  private:
    std::string path_;
    bool createDirectory_;
};

}  // namespace trackfold
