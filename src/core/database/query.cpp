/*
 * Turns a typed search text into a Query and tests table rows against it. ParseQuery runs a Parser
 * over the text, which yields alternatives, each a list of terms; a row matches when all terms of
 * at least one alternative hold. The Parser settles each term's kind, column, pattern or number
 * range once, so that matching, which goes from Query::Matches through TermMatches to CellMatches,
 * has only to compare. Search patterns are folded while parsing and cells while matching, and the
 * two must stay alike; exact terms are folded on neither side. The first fault ends the parse with
 * its byte position and a message.
 */
#include "database/query.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "base/textencoding.h"
#include "database/timecell.h"

namespace trackfold {

namespace {

// The upper end of a range left open. Both ends of a range belong to it, so no value is shut out.
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

enum class FieldKind { Text, Time, Flag, Format };

// `column` has no meaning for Flag and Format fields: TermMatches answers those kinds before it
// looks at a column.
struct Field {
    std::string_view name;
    FieldKind kind;
    int column = QueryTerm::kAnyTextColumn;
    std::uint8_t flagBit = 0;
};

// Names must be lower-case ASCII letters: FieldNamed lowers only the typed side, and ParseTerm
// ends a name at the first character that is no letter. Two names may share a column.
constexpr Field kFields[] = {
    {"artist", FieldKind::Text, kArtist},
    {"songname", FieldKind::Text, kSongname},
    {"title", FieldKind::Text, kSongname},
    {"album", FieldKind::Text, kAlbum},
    {"drive", FieldKind::Text, kDrive},
    {"year", FieldKind::Text, kYear},
    {"style", FieldKind::Text, kMusicStyle},
    {"genre", FieldKind::Text, kMusicStyle},
    {"comment", FieldKind::Text, kComment},
    {"path", FieldKind::Text, kPath},
    {"time", FieldKind::Time, kTime},
    {"present", FieldKind::Flag, 0, kPresent},
    {"selected", FieldKind::Flag, 0, kSelected},
    {"memo", FieldKind::Flag, 0, kHasMemo},
    {"tag", FieldKind::Flag, 0, kHasTag},
    {"format", FieldKind::Format},
};

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves small letters alone, so "Artist"
// finds "artist". The answer points into kFields, or is null for an unknown name.
const Field* FieldNamed(std::string_view name) {
    for (const Field& f : kFields) {
        if (f.name.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size(); ++i) same = same && (name[i] | 0x20) == f.name[i];
        if (same) return &f;
    }
    return nullptr;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Folded(std::string_view text) {
    std::string folded;
    AppendFoldedForSearch(folded, text);
    return folded;
}

// Taken from the lead byte alone: 0xC3 gives 2. A stray continuation byte counts as 1, so broken
// text still moves on; a character cut off at the end can carry the position past the text, which
// is why MatchesPattern tests with `<`.
std::size_t CharacterLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
}

// Whether `text` (UTF-8) matches `pattern`, where * stands for any characters and ? for one;
// unanchored, the pattern may match anywhere inside the text. Backtracks only to the last *, so
// the work is bounded by the product of the lengths.
bool MatchesPattern(std::string_view pattern, std::string_view text, bool anchored) {
    std::size_t p = 0;
    std::size_t t = 0;
    // The pattern position after the last *, or npos while there is none to go back to. Unanchored
    // matching starts as if a * stood before the pattern.
    std::size_t starPattern = anchored ? std::string_view::npos : 0;
    std::size_t starText = 0;
    // Anchored "a*c" on "abcc": the * first takes nothing, 'b' fails, so it takes 'b'; 'c' then
    // matches but text is left over, so it takes the first 'c' too and the second one ends the
    // match.
    while (t < text.size()) {
        // Tested before the comparison of equal characters, or a '*' in the text would use up the
        // wildcard as a plain character.
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starText = t;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            t += CharacterLength(text[t]);
            continue;
        }
        if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
            continue;
        }
        // The pattern is used up and the rest of an unanchored text does not matter. Anchored,
        // leftover text means going back to the last *.
        if (p == pattern.size() && !anchored) return true;
        if (starPattern == std::string_view::npos) return false;
        p = starPattern;
        // The * takes a whole character more, so that a following ? never starts in the middle of
        // one.
        starText += CharacterLength(text[starText]);
        t = starText;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// `pattern` must be folded already, as ParseTerm does. The buffer is kept per thread so that its
// memory serves cell after cell.
bool FoldedMatchesPattern(std::string_view pattern, std::string_view cell) {
    thread_local std::string folded;
    folded.clear();
    AppendFoldedForSearch(folded, cell);
    return MatchesPattern(pattern, folded, false);
}

// The cell as shown, without a copy when it is UTF-8 already.
bool ShownEquals(std::string_view cell, std::string_view text) {
    if (IsValidUtf8(cell)) return cell == text;
    return DisplayUtf8(cell) == text;
}
bool ShownMatchesPattern(std::string_view pattern, std::string_view cell) {
    if (IsValidUtf8(cell)) return MatchesPattern(pattern, cell, true);
    return MatchesPattern(pattern, DisplayUtf8(cell), true);
}

// Twelve characters at most keep the value far below the 64-bit limit, so NumberTerm can add 1 to
// it. The whole text must be digits: "19a" gives nothing, and "-5", which from_chars would accept,
// is refused by the sign test.
std::optional<std::int64_t> DigitsValue(std::string_view text) {
    std::int64_t value = 0;
    if (text.empty() || text.size() > 12) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// A year cell as a number, blanks around it allowed.
std::optional<std::int64_t> YearValue(std::string_view cell) {
    while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
    return DigitsValue(cell);
}

// A length typed in a query, in whole seconds: m:ss, h:mm:ss or a number of seconds.
std::optional<std::int64_t> TypedSeconds(std::string_view text) {
    // Plain digits are seconds, so "205" and "3:25" both give 205.
    if (auto seconds = DigitsValue(text)) return seconds;
    if (text.find(':') == std::string_view::npos) return std::nullopt;
    if (auto ms = ParseTimeText(text)) return *ms / 1000;
    return std::nullopt;
}

// The row's length in whole seconds, as the grid shows it.
std::optional<std::int64_t> TimeValue(std::string_view cell) {
    // Rounds down: a row of 205,900 ms counts as 205 seconds and is found by time:3:25. A missing
    // or negative length has no value and lies in no range.
    const auto ms = TimeCellMilliseconds(cell);
    if (!ms || *ms < 0) return std::nullopt;
    return *ms / 1000;
}

// The folders are cut off first, so that a dot in one does not count: "a.b/song" has no extension,
// "a/song.tar.gz" has "gz".
std::string_view Extension(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// Reads its text once from left to right. `at_` is the next unread byte; it is never set back, so
// a Parser serves for one Parse.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // The last alternative is the one being filled. On an error `alternatives` keeps what was read
    // so far, and the caller must drop it.
    std::optional<QueryError> Parse(std::vector<std::vector<QueryTerm>>& alternatives) {
        alternatives.emplace_back();
        for (;;) {
            while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
            if (at_ == text_.size()) break;
            // A comma separates only where a term could begin and a blank or the end follows.
            // "abba , live" gives two alternatives; "abba, live" gives one with the terms "abba,"
            // and "live", since ParseTerm reads an unquoted value up to the next blank.
            if (text_[at_] == ',' && (at_ + 1 == text_.size() || IsBlank(text_[at_ + 1]))) {
                if (alternatives.back().empty()) return QueryError{at_, "nothing before ','"};
                alternatives.emplace_back();
                ++at_;
                continue;
            }
            QueryTerm term;
            if (auto error = ParseTerm(term)) return error;
            alternatives.back().push_back(std::move(term));
        }
        // An alternative without terms would match every row, so a comma at the end is refused.
        if (alternatives.size() > 1 && alternatives.back().empty())
            return QueryError{text_.size(), "nothing after ','"};
        // A blank text leaves no alternatives at all, which Query::Matches takes as every row.
        if (alternatives.size() == 1 && alternatives.back().empty()) alternatives.clear();
        return std::nullopt;
    }

  private:
    // Needs `at_` on a character that is not blank, and leaves it after the term.
    std::optional<QueryError> ParseTerm(QueryTerm& term) {
        // A minus alone is text to look for, not a negation.
        if (text_[at_] == '-' && at_ + 1 < text_.size() && !IsBlank(text_[at_ + 1])) {
            term.negated = true;
            ++at_;
        }
        const Field* field = nullptr;
        std::size_t nameEnd = at_;
        while (nameEnd < text_.size() && IsLetter(text_[nameEnd])) ++nameEnd;
        // Without a colon after the letters `at_` has not moved, so they are read again as the
        // value. "12:30" has no letters before its colon and stays text.
        if (nameEnd > at_ && nameEnd < text_.size() && text_[nameEnd] == ':') {
            const std::string_view name = text_.substr(at_, nameEnd - at_);
            field = FieldNamed(name);
            if (field == nullptr)
                return QueryError{at_, "unknown field '" + std::string(name) +
                                           "' (put the word in quotation marks to find it as "
                                           "text)"};
            at_ = nameEnd + 1;
        }
        bool exact = false;
        // Only a field name gives = its meaning; "=x" alone is text. Flag, time and format terms
        // accept it but do not read `exact`.
        if (field != nullptr && at_ < text_.size() && text_[at_] == '=') {
            exact = true;
            ++at_;
        }
        const std::size_t valueStart = at_;
        std::string_view value;
        bool quoted = false;
        if (at_ < text_.size() && text_[at_] == '"') {
            // There is no escape: the next quotation mark closes the value, and another term may
            // follow it directly.
            const std::size_t close = text_.find('"', at_ + 1);
            if (close == std::string_view::npos)
                return QueryError{at_, "the quotation mark is never closed"};
            value = text_.substr(at_ + 1, close - at_ - 1);
            quoted = true;
            at_ = close + 1;
        } else {
            while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
            value = text_.substr(valueStart, at_ - valueStart);
        }
        const FieldKind kind = field ? field->kind : FieldKind::Text;
        term.column = field ? field->column : QueryTerm::kAnyTextColumn;
        switch (kind) {
            case FieldKind::Flag:
                return FlagTerm(term, *field, value, valueStart);
            case FieldKind::Format:
                if (value.empty()) return QueryError{valueStart, "format: needs an extension"};
                term.kind = QueryTerm::Kind::Format;
                // Extension answers without the dot, so "format:.mp3" must lose its own. Folded
                // because TermMatches folds the row's extension before comparing the two whole.
                term.pattern = Folded(value.starts_with('.') ? value.substr(1) : value);
                return std::nullopt;
            case FieldKind::Time:
                term.kind = QueryTerm::Kind::Number;
                return NumberTerm(term, value, valueStart, TypedSeconds,
                                  "a length (m:ss, h:mm:ss or seconds)");
            case FieldKind::Text:
                break;
        }
        // Quotation marks make * and ? plain characters.
        const bool wildcards = !quoted && HasWildcard(value);
        // The value is kept as typed, so case and marks count. It may be empty: "artist:=" finds
        // rows without an artist.
        if (exact) {
            term.kind = wildcards ? QueryTerm::Kind::ExactPattern : QueryTerm::Kind::Exact;
            term.pattern = value;
        } else if (wildcards) {
            term.kind = QueryTerm::Kind::Pattern;
            term.pattern = Folded(value);
        } else if (term.column == kYear && !quoted &&
                   (value.starts_with('<') || value.starts_with('>') ||
                    value.find("..") != std::string_view::npos)) {
            // "year:1970..1979" compares numbers, while "year:197" goes to the text search below.
            term.kind = QueryTerm::Kind::Number;
            return NumberTerm(term, value, valueStart, DigitsValue, "a year");
        } else {
            // The only branch that fills `text`, which Contains terms need when matched; `kind`
            // keeps the value QueryTerm starts with.
            term.text.emplace(value);
        }
        return std::nullopt;
    }

    std::optional<QueryError> FlagTerm(QueryTerm& term, const Field& field, std::string_view value,
                                       std::size_t valueStart) {
        static constexpr std::string_view yes[] = {"yes", "y", "true", "1"};
        static constexpr std::string_view no[] = {"no", "n", "false", "0"};
        const std::string folded = Folded(value);
        term.kind = QueryTerm::Kind::Flag;
        term.flagBit = field.flagBit;
        // A "no" word writes nothing, so `flagSet` keeps its starting value; a word in neither
        // list is an error.
        if (std::ranges::find(yes, folded) != std::end(yes))
            term.flagSet = true;
        else if (std::ranges::find(no, folded) == std::end(no))
            return QueryError{valueStart, std::string(field.name) + ": takes yes or no"};
        return std::nullopt;
    }

    // "A..B" (either end may be left open), ">A", ">=A", "<A", "<=A" or "A".
    std::optional<QueryError> NumberTerm(QueryTerm& term, std::string_view value,
                                         std::size_t valueStart,
                                         std::optional<std::int64_t> (*read)(std::string_view),
                                         std::string_view what) {
        // Built beforehand because every failure below answers with it, such as "'abc' is not a
        // year or range of them".
        QueryError wrong{valueStart, "'"};
        wrong.message.append(value).append("' is not ").append(what).append(" or range of them");
        auto bound = [&](std::string_view text, std::int64_t open) -> std::optional<std::int64_t> {
            if (text.empty()) return open;
            return read(text);
        };
        std::optional<std::int64_t> low;
        std::optional<std::int64_t> high;
        if (value.starts_with(">=")) {
            low = read(value.substr(2));
            high = kNoLimit;
        } else if (value.starts_with('>')) {
            low = read(value.substr(1));
            // Values are whole numbers, so ">1979" becomes the range from 1980.
            if (low) ++*low;
            high = kNoLimit;
        } else if (value.starts_with("<=")) {
            low = 0;
            high = read(value.substr(2));
        } else if (value.starts_with('<')) {
            low = 0;
            high = read(value.substr(1));
            // "<0" gives a high end of -1, below the low end: a valid range that no row is in.
            if (high) --*high;
        } else if (const std::size_t dots = value.find(".."); dots != std::string_view::npos) {
            // ".." alone would leave both ends open and is refused.
            if (value.size() == 2) return wrong;
            // Split at the first "..": "..1980" becomes 0 to 1980. Ends in the wrong order, as in
            // "1980..1970", are accepted and match nothing.
            low = bound(value.substr(0, dots), 0);
            high = bound(value.substr(dots + 2), kNoLimit);
        } else {
            low = high = read(value);
        }
        if (!low || !high) return wrong;
        term.low = *low;
        term.high = *high;
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

bool CellMatches(const QueryTerm& term, std::string_view cell) {
    switch (term.kind) {
        case QueryTerm::Kind::Contains:
            return term.text->FoundIn(cell);
        case QueryTerm::Kind::Pattern:
            return FoldedMatchesPattern(term.pattern, cell);
        case QueryTerm::Kind::Exact:
            return ShownEquals(cell, term.pattern);
        case QueryTerm::Kind::ExactPattern:
            return ShownMatchesPattern(term.pattern, cell);
        // The other kinds do not compare text; TermMatches has answered them before it calls this.
        default:
            return false;
    }
}

// Answers for the term without its negation, which Query::Matches applies.
bool TermMatches(const QueryTerm& term, const SongTable& table, int row) {
    switch (term.kind) {
        case QueryTerm::Kind::Flag:
            return table.HasFlag(row, static_cast<RowFlag>(term.flagBit)) == term.flagSet;
        case QueryTerm::Kind::Format: {
            thread_local std::string extension;
            extension.clear();
            AppendFoldedForSearch(extension, Extension(table.Cell(row, kPath)));
            return extension == term.pattern;
        }
        case QueryTerm::Kind::Number: {
            const std::string_view cell = table.Cell(row, static_cast<Column>(term.column));
            // ParseTerm makes Number terms only for time and year, so any column but kTime is the
            // year.
            const auto value = term.column == kTime ? TimeValue(cell) : YearValue(cell);
            // A cell without a number is in no range, so the negated term accepts the row:
            // "-year:..1980" also finds rows with a blank year.
            return value && *value >= term.low && *value <= term.high;
        }
        default:
            break;
    }
    if (term.column != QueryTerm::kAnyTextColumn)
        return CellMatches(term, table.Cell(row, static_cast<Column>(term.column)));
    if (term.kind == QueryTerm::Kind::Contains) return term.text->FoundInRow(table, row);
    // Stops before kTime, whose cell holds binary bytes rather than text. The pattern must match
    // within a single cell.
    for (int c = 0; c < kTime; ++c)
        if (CellMatches(term, table.Cell(row, static_cast<Column>(c)))) return true;
    return false;
}

}  // namespace

bool Query::Matches(const SongTable& table, int row) const {
    if (alternatives_.empty()) return true;
    return std::ranges::any_of(alternatives_, [&](const std::vector<QueryTerm>& terms) {
        return std::ranges::all_of(terms, [&](const QueryTerm& term) {
            // The comparison with `negated` turns the answer round for a term typed with a minus.
            return TermMatches(term, table, row) != term.negated;
        });
    });
}

// On an error the partly filled query is dropped and only the error is returned.
std::variant<Query, QueryError> ParseQuery(std::string_view text) {
    Query query;
    if (auto error = Parser(text).Parse(query.alternatives_)) return *error;
    return query;
}

// Rows are numbered from 1 and come out in rising order; an empty query gives them all.
std::vector<int> RowsMatchingQuery(const SongTable& table, const Query& query) {
    std::vector<int> rows;
    for (int r = 1; r <= table.CatalogueRowCount(); ++r)
        if (query.Matches(table, r)) rows.push_back(r);
    return rows;
}

}  // namespace trackfold
