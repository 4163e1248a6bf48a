/*
 * Decides for each text whether its bytes are UTF-8 or Windows-1252, then converts, counts, cuts
 * or folds it on that basis. IsValidUtf8 is the gate: the functions that accept either encoding
 * call it first, and SequenceLength and DecodeAt then step through the text without checks of
 * their own. Utf8Characters skips the gate and relies on its caller for valid text. Folding for
 * search uses the Latin table, or a lower-case table built once on first use followed by
 * WithoutMark.
 */
#include "base/textencoding.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace trackfold {

namespace {

// Windows-1252's 0x80-0x9F; the five unassigned bytes map to the C1 controls of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes at most three bytes, so `c` must be below 0x10000; AppendFoldedCharacter spells larger
// values itself. U+20AC becomes E2 82 AC: 0xE0 | 0x02, 0x80 | 0x02, 0x80 | 0x2C.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the UTF-8 sequence that `lead` begins; text is known to be valid.
std::size_t SequenceLength(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
}

// The lead byte keeps only its payload bits, through a mask indexed by `length` (1 to 4), and each
// further byte adds six bits. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9. The caller makes
// sure that `length` bytes exist from `at` on.
char32_t DecodeAt(std::string_view text, std::size_t at, std::size_t length) {
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = static_cast<unsigned char>(text[at]) & kLeadMask[length];
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return c;
}

// Inverts kHighControls by a linear search: U+20AC sits at index 0 and gives 0x80. '?' comes back
// both for a real question mark and for a character without a byte, so a caller that must tell
// them apart has to look at `c` too.
char Windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string ToWindows1252(std::string_view text) {
    if (!IsValidUtf8(text)) return std::string(text);
    std::string out;
    // One character gives one byte, so the result is never longer than the input.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        out += Windows1252Byte(DecodeAt(text, i, length));
        i += length;
    }
    return out;
}

bool FitsWindows1252(std::string_view text) {
    if (!IsValidUtf8(text)) return true;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]));
        const char32_t c = DecodeAt(text, i, length);
        // A genuine question mark converts to '?' as well and must not count as a loss.
        if (c != U'?' && Windows1252Byte(c) == '?') return false;
        i += length;
    }
    return true;
}

// Counts the bytes that are not continuation bytes (10xxxxxx); valid UTF-8 has one such byte per
// character, so C3 A9 61 gives 2.
std::size_t CharacterCount(std::string_view text) {
    if (!IsValidUtf8(text)) return text.size();
    std::size_t count = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    return count;
}

std::string CutToCharacters(std::string_view text, std::size_t count) {
    if (!IsValidUtf8(text)) return std::string(text.substr(0, std::min(count, text.size())));
    std::size_t end = 0;
    // Steps over whole sequences, so `end` rests on a character boundary; a `count` beyond the
    // text returns all of it.
    for (std::size_t n = 0; n < count && end < text.size(); ++n)
        end += SequenceLength(static_cast<unsigned char>(text[end]));
    return std::string(text.substr(0, end));
}

bool IsValidUtf8(std::string_view bytes) {
    // Nearly every cell is plain ASCII: one pass without branches settles those.
    unsigned char high = 0;
    // The OR has its top bit set exactly when some byte is 0x80 or above. Empty text leaves it 0
    // and counts as valid.
    for (char ch : bytes) high |= static_cast<unsigned char>(ch);
    if (high < 0x80) return true;
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` bytes must fit in what remains: for E2 82 at the very end,
        // 2 <= 2 rejects the text before the loop below could read past it.
        if (bytes.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // kMinimum is indexed by the number of continuation bytes: C0 80 decodes to 0, below the
        // 0x80 that a two-byte form must reach.
        if (c < kMinimum[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::string DisplayUtf8(std::string_view bytes) {
    std::string out;
    AppendDisplayUtf8(out, bytes);
    return out;
}

void AppendDisplayUtf8(std::string& out, std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        out.append(bytes);
        return;
    }
    // Bytes from 0xA0 up take two bytes each; those of 0x80-0x9F may take three, and the string
    // then grows as needed.
    out.reserve(out.size() + bytes.size() * 2);
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
}

// The `bytes` views point into the caller's buffer, which must outlive the returned vector.
std::vector<Utf8Character> Utf8Characters(std::string_view text) {
    std::vector<Utf8Character> characters;
    characters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Clamped so that a lead byte too near the end cannot carry DecodeAt past the text.
        const std::size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        characters.push_back({DecodeAt(text, i, length), text.substr(i, length)});
        i += length;
    }
    return characters;
}

namespace {

// What a search compares for U+00C0-U+017F: the letter without its mark, in lower case. The
// capitals stand for two letters ("A" is "ae": Æ and æ), "*" for a character that is no letter
// (× and ÷), kept as it is.
constexpr std::string_view kLatinBases =
    "aaaaaaAceeeeiiiidnooooo*ouuuuyTS"
    "aaaaaaAceeeeiiiidnooooo*ouuuuyTy"
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiIIjjkkkllllllllllnnnnnnnnnoooooo"
    "OOrrrrrrsssssssstttttt"
    "uuuuuuuuuuuuwwyyyzzzzzzs";
// Entries are found by c - 0xC0, so the table needs exactly 192 of them; U+00D1 is entry 17, 'n'.
static_assert(kLatinBases.size() == 0x180 - 0xC0);

// `original` matters only for '*': × is written back as C3 97.
void AppendLatinBase(std::string& out, char base, char32_t original) {
    switch (base) {
        case 'A':
            out += "ae";
            return;
        case 'T':
            out += "th";
            return;
        case 'S':
            out += "ss";
            return;
        case 'I':
            out += "ij";
            return;
        case 'O':
            out += "oe";
            return;
        case '*':
            AppendUtf8(out, original);
            return;
        default:
            out += base;
    }
}

// The Greek and Cyrillic letters whose mark a search passes over: tonos, dialytika, final sigma,
// ё and ї.
char32_t WithoutMark(char32_t c) {
    // Expects lower case: a capital Ё (U+0401) arrives here as U+0451 and leaves as U+0435.
    switch (c) {
        case 0x03AC:
            return 0x03B1;
        case 0x03AD:
            return 0x03B5;
        case 0x03AE:
            return 0x03B7;
        case 0x03AF:
        case 0x03CA:
        case 0x0390:
            return 0x03B9;
        case 0x03CC:
            return 0x03BF;
        case 0x03CD:
        case 0x03CB:
        case 0x03B0:
            return 0x03C5;
        case 0x03CE:
            return 0x03C9;
        // Σ lowers to U+03C3, so the word-final form has to become the same letter for a word in
        // capitals to match it in small letters.
        case 0x03C2:
            return 0x03C3;
        case 0x0451:
            return 0x0435;
        case 0x0457:
            return 0x0456;
        default:
            return c;
    }
}

// The lower case of every character of the Basic Multilingual Plane, looked up once: asking the
// C library for each character of a million cells would cost more than the whole search. The
// C.UTF-8 locale knows the case of every Unicode letter, whatever the user's locale.
class LowerCaseTable {
  public:
    LowerCaseTable() : lower_(0x10000) {
        // When the locale cannot be had the handle is null, and Lower then changes only the ASCII
        // letters and returns other characters as they are.
        const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        for (char32_t c = 0; c < 0x10000; ++c) lower_[c] = static_cast<char16_t>(Lower(unicode, c));
        if (unicode != locale_t{}) ::freelocale(unicode);
    }
    char32_t operator()(char32_t c) const {
        if (c < 0x10000) return lower_[c];
        // Made at the first character above U+FFFF and kept for the life of the program, because
        // the constructor has already freed its own handle.
        static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
        return Lower(unicode, c);
    }

  private:
    static char32_t Lower(locale_t unicode, char32_t c) {
        if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
        if (unicode == locale_t{}) return c;
        const auto lower = static_cast<char32_t>(::towlower_l(static_cast<wint_t>(c), unicode));
        // A lower case outside the plane (none is known) would not fit the table.
        return c < 0x10000 && lower >= 0x10000 ? c : lower;
    }
    std::vector<char16_t> lower_;
};

// The Latin range is settled before the lower-case table is touched: kLatinBases covers capitals
// and small letters alike, so text in that range neither builds the table nor depends on the
// locale.
void AppendFoldedCharacter(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        return;
    }
    if (c >= 0x0300 && c <= 0x036F) return;  // a combining mark, as decomposed text has them
    if (c >= 0xC0 && c < 0x180) {
        AppendLatinBase(out, kLatinBases[c - 0xC0], c);
        return;
    }
    static const LowerCaseTable lower;
    const char32_t folded = WithoutMark(lower(c));
    // Lower-casing can lead into the Latin range from outside: U+1E9E becomes U+00DF and so "ss",
    // just as a plain ß does.
    if (folded >= 0xC0 && folded < 0x180) {
        AppendLatinBase(out, kLatinBases[folded - 0xC0], folded);
    } else if (folded < 0x10000) {
        AppendUtf8(out, folded);
    } else {
        // The four-byte form, which AppendUtf8 does not produce.
        out += static_cast<char>(0xF0 | (folded >> 18));
        out += static_cast<char>(0x80 | ((folded >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((folded >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (folded & 0x3F));
    }
}

}  // namespace

void AppendFoldedForSearch(std::string& out, std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto lead = static_cast<unsigned char>(bytes[i]);
            if (lead < 0x80) {
                // The same result as AppendFoldedCharacter gives for ASCII, without decoding or a
                // call for each byte.
                out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
                ++i;
                continue;
            }
            const std::size_t length = SequenceLength(lead);
            AppendFoldedCharacter(out, DecodeAt(bytes, i, length));
            i += length;
        }
        return;
    }
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Outside 0x80-0x9F a Windows-1252 byte equals its code point, so the byte C4 folds to 'a'
        // just as C3 84 does in UTF-8.
        AppendFoldedCharacter(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    }
}

}  // namespace trackfold
