// The text a page shows, read back cell by cell: 30 lines of 80 characters in UTF-8. A blank
// cell is a blank, a cell that shows no character is U+2592, the bullet is U+00B7. Number
// labels between the cells (page_labels.h) read as their digits at the nearest cell.
#pragma once

#include <string>

#include "pixels/page.h"
#include "readback/page_labels.h"

namespace klok {

std::string readRow(const Page& page, int row);
// The 30 rows, each followed by a line feed.
std::string readText(const Page& page);
// Rows first to last (within 1-30), each followed by a line feed.
std::string readRows(const Page& page, int first, int last);

// One cell as the read-back writes it: the digit of `label` when a label is shown there, else
// what `cell` (read on the page without the labels' pixels) shows.
char32_t cellCharacter(const PageLabel* label, const TextCell& cell);

}  // namespace klok
