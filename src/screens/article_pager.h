// The article pager: one of the two built-in excerpts in a framed window over the left and
// middle of the main screen, 26 lines a page, paged forward and back with F, B and S and left
// with Escape or R. The main screen opens it with P and S and redraws around it afterwards.
#pragma once

#include <span>
#include <string_view>

#include "machine/services.h"

namespace klok {

// One excerpt as the pager shows it, fixed for the life of the program.
struct Article {
    std::span<const std::string_view> lines;  // line n of the excerpt at index n - 1
    int endBound;                             // one more than the number of lines
    PageRect frame;                           // filled in light blue
    PageRect textArea;                        // filled in black, inside the frame

    // Line 1 to endBound; the slot after the last line holds the empty text.
    std::string_view line(int number) const;
};

struct ArticlePager {
    static constexpr int linesPerPage = 26;
    static constexpr int textColumn = 20;
    static constexpr std::string_view pagePrompt =
        "Press [F]orward, [B]ack, [Esc]ape                          ";

    static Task<> show(Services& io, const Article& article);

    // The page that holds the end bound.
    static int lastPage(const Article& article);
    // The first and last line numbers of page 1 to lastPage.
    static int firstLineOf(int page);
    static int lastLineOf(const Article& article, int page);
};

// The two excerpts as the pager shows them.
const Article& porkBarrelArticle();
const Article& savingsAndLoanArticle();

}  // namespace klok
