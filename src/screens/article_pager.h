// The article pager: one of the two built-in excerpts in a framed window, 26 lines a page,
// paged with F, B, S, Escape and R.
#pragma once

#include "core/program.h"

namespace klok {

struct Article;

struct ArticlePager {
    static void show(Program& program, const Article& article);
};

// The two excerpts as the pager shows them.
const Article& porkBarrelArticle();
const Article& savingsAndLoanArticle();

}  // namespace klok
