#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cliapp.h"
#include "database/query.h"

namespace trackfold::cli {

inline constexpr CliOption kQueryOption = {
    "--query", "Q", "only the rows that match the query Q ('trackfold-cli help search')"};

// The query of a text typed on the command line; a UsageError that says where it goes wrong.
Query QueryFromText(const std::string& text);
// The context's --query, if given.
std::optional<Query> QueryOption(const CliContext& context);
// The rows the command works on: those --query matches, else every row.
std::vector<int> RowsOfQueryOption(const CliContext& context);

}  // namespace trackfold::cli
