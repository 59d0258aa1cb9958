/*
 * Builds a table's plain text line by line; an empty cell still keeps its tab, so later values
 * stay under their columns.
 */
#include "graphs/graph_table.h"

namespace klok {

namespace {

std::string joined(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line + "\n";
}

}  // namespace

std::string GraphTable::text() const {
    std::string text = caption + "\n" + joined(columns);
    for (const auto& row : rows) text += joined(row);
    return text;
}

}  // namespace klok
