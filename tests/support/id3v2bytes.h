#pragma once

// ID3v2 tags built by hand as bytes, so the readers meet exactly the layouts other taggers write:
// every version, every text encoding, unsynchronisation, pictures, tags in a row.

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace trackfold::testing {

// The values are the encoding bytes as they stand in the payload; ID3v2 defines 2 and 3 from
// version 4 on.
enum class Id3Text : char { Latin1 = 0, Utf16Bom = 1, Utf16Be = 2, Utf8 = 3 };

// `utf8` (ASCII or Latin-1 letters only) in the frame's encoding, encoding byte first.
inline std::string Id3TextPayload(Id3Text encoding, const std::string& utf8) {
    std::u32string chars;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // Decodes two-byte sequences only, which is enough up to U+00FF: C3 A9 gives (3 << 6) |
        // 0x29 = 0xE9, the letter é.
        if (b >= 0xC0 && i + 1 < utf8.size()) {
            chars += static_cast<char32_t>(((b & 0x1F) << 6) | (utf8[++i] & 0x3F));
        } else {
            chars += b;
        }
    }
    std::string out(1, static_cast<char>(encoding));
    switch (encoding) {
        case Id3Text::Latin1:
            for (char32_t c : chars) out += static_cast<char>(c);
            break;
        case Id3Text::Utf16Bom:
            // This byte order mark announces little-endian, so the low byte of each character goes
            // first.
            out += "\xFF\xFE";
            for (char32_t c : chars)
                out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            break;
        case Id3Text::Utf16Be:
            for (char32_t c : chars)
                out += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
            break;
        case Id3Text::Utf8:
            out += utf8;
            break;
    }
    return out;
}

// A syncsafe number carries seven bits per byte, so no byte reaches 0x80. In four bytes 300 is 00
// 00 02 2C syncsafe (2 × 128 + 44) and 00 00 01 2C plain. Bits that do not fit are dropped.
inline std::string BigEndian(std::uint32_t value, int bytes, bool syncsafe) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        const int shift = i * (syncsafe ? 7 : 8);
        out += static_cast<char>((value >> shift) & (syncsafe ? 0x7F : 0xFF));
    }
    return out;
}

struct Id3Frame {
    std::string id;  // three letters for version 2, four otherwise
    std::string payload;

    bool operator==(const Id3Frame&) const = default;
};

inline void PrintTo(const Id3Frame& frame, std::ostream* out) {
    *out << frame.id << " of " << frame.payload.size() << " bytes";
}

inline Id3Frame TextFrame(std::string id, Id3Text encoding, const std::string& utf8) {
    return {std::move(id), Id3TextPayload(encoding, utf8)};
}

// COMM: encoding, language, an empty description, the text.
inline Id3Frame CommentFrame(Id3Text encoding, const std::string& language,
                             const std::string& utf8) {
    std::string body = Id3TextPayload(encoding, utf8);
    // With a byte order mark even the empty description carries its own mark before the two zero
    // bytes. The lengths are given because a plain literal would end at the first zero.
    const std::string terminator = encoding == Id3Text::Utf16Bom  ? std::string("\xFF\xFE\0\0", 4)
                                   : encoding == Id3Text::Utf16Be ? std::string(2, '\0')
                                                                  : std::string(1, '\0');
    // The encoding byte that leads the text payload moves ahead of the language, which must be
    // three letters long.
    return {"COMM", body.substr(0, 1) + language + terminator + body.substr(1)};
}

// APIC: a tiny picture with bytes 255 in it, as real pictures have.
inline Id3Frame PictureFrame() {
    return {"APIC", std::string("\0image/jpeg\0\x03\0\xFF\xD8\xFF\xE0picture\xFF\xD9", 26)};
}

struct Id3Tag {
    int version = 3;  // 2, 3 or 4
    std::vector<Id3Frame> frames;
    bool unsynchronised = false;
    std::size_t padding = 0;
    // The bytes of an extended header (its size field included); flag 0x40 says it is there.
    std::string extendedHeader = {};
    // 2.4 frame sizes written as plain numbers, as an old encoder did.
    bool plainSizes = false;
};

inline std::string Id3TagBytes(const Id3Tag& tag) {
    std::string body;
    for (const Id3Frame& f : tag.frames) {
        if (tag.version == 2) {
            body += f.id + BigEndian(static_cast<std::uint32_t>(f.payload.size()), 3, false);
        } else {
            body += f.id +
                    BigEndian(static_cast<std::uint32_t>(f.payload.size()), 4,
                              tag.version == 4 && !tag.plainSizes) +
                    std::string(2, '\0');
        }
        body += f.payload;
    }
    if (tag.unsynchronised) {
        std::string out;
        for (char c : body) {
            out += c;
            if (static_cast<unsigned char>(c) == 0xFF) out += '\0';
        }
        body = out;
    }
    body = tag.extendedHeader + body + std::string(tag.padding, '\0');
    const char flags = static_cast<char>((tag.unsynchronised ? 0x80 : 0) |
                                         (tag.extendedHeader.empty() ? 0 : 0x40));
    return "ID3" + std::string{static_cast<char>(tag.version), '\0'} + std::string(1, flags) +
           BigEndian(static_cast<std::uint32_t>(body.size()), 4, true) + body;
}

}  // namespace trackfold::testing
