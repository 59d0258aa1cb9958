#include "screens/article_pager.h"

#include <algorithm>
#include <optional>
#include <string>

#include "machine/keyboard.h"
#include "screens/article_lines.h"

namespace klok {

std::string_view Article::line(int number) const {
    if (number < 1 || number > static_cast<int>(lines.size())) return {};
    return lines[static_cast<std::size_t>(number - 1)];
}

int ArticlePager::firstLineOf(int page) { return linesPerPage * (page - 1) + 1; }

int ArticlePager::lastLineOf(const Article& article, int page) {
    return std::min(linesPerPage * page, article.endBound);
}

int ArticlePager::lastPage(const Article& article) {
    return (article.endBound + linesPerPage - 1) / linesPerPage;
}

namespace {

// The k-th line of a page goes on row k + 1, so a full page fills rows 2 to 27.
void drawPage(Screen& screen, const Article& article, int page) {
    int row = 2;
    for (int n = ArticlePager::firstLineOf(page); n <= ArticlePager::lastLineOf(article, page); ++n) {
        screen.locate(row++, ArticlePager::textColumn);
        screen.printLine(article.line(n));
    }
}

// The page the key turns to, or none when the key leaves the pager. Keys of two characters
// (arrows, function keys) are "any other key". Only a capital R leaves: a small r pages on
// like F does.
std::optional<int> pageAfter(const Article& article, int page, const std::string& key) {
    bool onLast = page >= ArticlePager::lastPage(article);
    char c = key.size() == 1 ? key[0] : '\0';
    if (c == 'B' || c == 'b') return std::max(1, page - 1);
    if (c == Keys::escape || c == 'R') return std::nullopt;
    if (c == 'S' || c == 's') return onLast ? 1 : page + 1;
    if (onLast) return std::nullopt;
    return page + 1;
}

}  // namespace

// The pager sets no colour: text and prompt take the colour the main screen left. The screen
// around the frame stays as it was.
Task<> ArticlePager::show(Services& io, const Article& article) {
    Screen& screen = io.screen;
    screen.fillBox(article.frame, Color::lightBlue);
    screen.fillBox(article.textArea, Color::black);

    std::optional<int> page = 1;
    while (page) {
        drawPage(screen, article, *page);
        // Without a line end, so row 30 never scrolls; columns 60 to 80 keep what they showed.
        screen.locate(30, 1);
        screen.print(pagePrompt);
        std::string key = co_await io.waitForKey();
        screen.fillBox(article.textArea, Color::black);
        page = pageAfter(article, *page, key);
    }

    // Frame and text go; the prompt stays on row 30 until the main screen rewrites it.
    screen.fillBox(article.frame, Color::black);
}

namespace {

template <std::size_t N>
constexpr int endBoundOf(const std::array<std::string_view, N>&) {
    return static_cast<int>(N) + 1;
}

}  // namespace

// The pork-barrel window is 40 pixels wider: its lines run to 44 characters from column 20.
const Article& porkBarrelArticle() {
    static const Article article{porkLines, endBoundOf(porkLines), {140, 0, 520, 440}, {146, 6, 514, 434}};
    return article;
}

const Article& savingsAndLoanArticle() {
    static const Article article{savingsLoanLines,
                                 endBoundOf(savingsLoanLines),
                                 {140, 0, 480, 440},
                                 {146, 6, 474, 434}};
    return article;
}

}  // namespace klok
