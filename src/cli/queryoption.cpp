/*
 * Turns the --query option into a parsed query and then into row numbers, with all rows standing
 * in when the option is absent; a query that does not parse ends in a UsageError.
 */
#include "queryoption.h"

#include "base/textencoding.h"
#include "listformat.h"

namespace trackfold::cli {

Query QueryFromText(const std::string& text) {
    auto parsed = ParseQuery(text);
    if (auto* error = std::get_if<QueryError>(&parsed)) {
        // The parser's position counts bytes; the message counts characters from 1, so an error at
        // position 0 is reported at character 1.
        const std::size_t character = CharacterCount(text.substr(0, error->position)) + 1;
        throw UsageError("query: " + error->message + " (at character " +
                         std::to_string(character) + " of '" + text + "')");
    }
    return std::get<Query>(std::move(parsed));
}

std::optional<Query> QueryOption(const CliContext& context) {
    if (auto text = context.Value("--query")) return QueryFromText(*text);
    return std::nullopt;
}

std::vector<int> RowsOfQueryOption(const CliContext& context) {
    if (auto query = QueryOption(context)) return RowsMatchingQuery(context.ws.table, *query);
    return AllRows(context.ws.table);
}

}  // namespace trackfold::cli
