#include "screens/article_pager.h"

namespace klok {

struct Article {};
void ArticlePager::show(Program&, const Article&) {}
const Article& porkBarrelArticle() { static Article a; return a; }
const Article& savingsAndLoanArticle() { static Article a; return a; }

}  // namespace klok
