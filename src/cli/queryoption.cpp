#include "queryoption.h"

#include "listformat.h"

namespace trackfold::cli {

Query QueryFromText(const std::string& text) {
    auto parsed = ParseQuery(text);
    if (auto* error = std::get_if<QueryError>(&parsed))
        throw UsageError("query: " + error->message + " (at character " +
                         std::to_string(error->position + 1) + " of '" + text + "')");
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
