#include "screens/article_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using klok::porkLines;
using klok::savingsLoanLines;
using Lines = std::span<const std::string_view>;

constexpr char bullet = '\xFA';

// Line n of an article, numbered from 1 as the pager numbers them.
std::string_view line(Lines lines, std::size_t n) { return lines[n - 1]; }

bool inCapitals(std::string_view text) {
    bool anyLetter = false;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') return false;
        anyLetter = anyLetter || (c >= 'A' && c <= 'Z');
    }
    return anyLetter;
}

// How many paragraphs open with `opening`, and how many lines start with it at all: a
// paragraph's first line follows an empty line (the headline block is not a paragraph).
struct Openings {
    int paragraphs = 0;
    int lines = 0;
};

Openings countOpenings(Lines lines, std::string_view opening) {
    Openings found;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (!lines[i].starts_with(opening)) continue;
        ++found.lines;
        if (lines[i - 1].empty()) ++found.paragraphs;
    }
    return found;
}

// Column blocks of a table row: runs of text separated by two or more blanks, as the end
// index (one past the last character) of each block.
std::vector<std::size_t> blockEnds(std::string_view row) {
    std::vector<std::size_t> ends;
    std::size_t i = 0;
    while (i < row.size()) {
        while (i < row.size() && row[i] == ' ') ++i;
        if (i == row.size()) break;
        while (i < row.size() && !(row[i] == ' ' && (i + 1 == row.size() || row[i + 1] == ' '))) ++i;
        ends.push_back(i);
    }
    return ends;
}

struct ArticleShape {
    const char* name;
    Lines lines;
    std::size_t count;
    std::size_t width;
    int empty;
};

const ArticleShape shapes[] = {
    {"savings-and-loan", savingsLoanLines, 100, 39, 27},
    {"pork-barrel", porkLines, 119, 44, 28},
};

TEST(ArticleLines, EachArticleHasItsLineCountWidthAndEmptyLines) {
    for (const ArticleShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_EQ(shape.lines.size(), shape.count);
        std::size_t longest = 0;
        int empty = 0;
        for (std::size_t n = 1; n <= shape.count; ++n) {
            std::string_view text = line(shape.lines, n);
            SCOPED_TRACE("line " + std::to_string(n));
            longest = std::max(longest, text.size());
            empty += text.empty() ? 1 : 0;
            // Only what the pager's font shows as text: printable ASCII and the bullet.
            for (char c : text) EXPECT_TRUE((c >= ' ' && c <= '~') || c == bullet) << int(c);
            if (!text.empty()) {
                EXPECT_NE(text.back(), ' ');
            }
        }
        EXPECT_EQ(longest, shape.width);
        EXPECT_EQ(empty, shape.empty);
        // Two empty lines in a row would show as a gap in the text.
        for (std::size_t n = 2; n <= shape.count; ++n)
            EXPECT_FALSE(line(shape.lines, n).empty() && line(shape.lines, n - 1).empty()) << n;
    }
}

TEST(ArticleLines, SavingsLoanHeadlineBulletsAndTable) {
    Lines lines = savingsLoanLines;
    EXPECT_TRUE(inCapitals(line(lines, 1)));
    EXPECT_TRUE(inCapitals(line(lines, 2)));
    EXPECT_TRUE(line(lines, 3).empty());

    Openings bullets = countOpenings(lines, std::string_view(&bullet, 1));
    EXPECT_EQ(bullets.paragraphs, 3);
    EXPECT_EQ(bullets.lines, 3);
    EXPECT_EQ(std::ranges::count_if(lines, [](std::string_view l) { return l.find(bullet) != l.npos; }), 3);
    EXPECT_EQ(countOpenings(lines, "- ").lines, 0);

    // Lines 70-72: header, dollars, percentages, set off by empty lines, the two columns
    // ending at the same places in every row.
    EXPECT_TRUE(line(lines, 69).empty());
    EXPECT_TRUE(line(lines, 73).empty());
    EXPECT_EQ(std::ranges::count(line(lines, 70), '$') + std::ranges::count(line(lines, 70), '%'), 0);
    EXPECT_EQ(std::ranges::count(line(lines, 71), '$'), 2);
    EXPECT_EQ(std::ranges::count(line(lines, 72), '%'), 2);
    std::vector<std::size_t> header = blockEnds(line(lines, 70));
    ASSERT_GE(header.size(), 2u);
    for (std::size_t n : {71u, 72u}) {
        std::vector<std::size_t> row = blockEnds(line(lines, n));
        ASSERT_GE(row.size(), 2u) << n;
        EXPECT_EQ(row[row.size() - 1], header[header.size() - 1]) << n;
        EXPECT_EQ(row[row.size() - 2], header[header.size() - 2]) << n;
    }
}

TEST(ArticleLines, SavingsLoanRankingFillsLines79To93) {
    // Caption, column header and five entries, each followed by an empty line, then the note.
    Lines lines = savingsLoanLines;
    EXPECT_TRUE(line(lines, 78).empty());
    EXPECT_FALSE(line(lines, 79).empty());
    EXPECT_FALSE(inCapitals(line(lines, 79)));
    EXPECT_TRUE(inCapitals(line(lines, 81)));
    for (int entry = 1; entry <= 5; ++entry) {
        std::size_t n = 81 + 2 * entry;
        EXPECT_TRUE(line(lines, n).starts_with(std::to_string(entry) + ". ")) << n;
        EXPECT_NE(line(lines, n).find('$'), std::string_view::npos) << n;
    }
    for (std::size_t n = 80; n <= 92; n += 2) EXPECT_TRUE(line(lines, n).empty()) << n;
    EXPECT_FALSE(line(lines, 93).empty());
    EXPECT_TRUE(line(lines, 94).empty());
}

// The attribution: introduction, empty line, title in capitals, then `credits` lines of which
// the first is the by-line and the last names the newspaper and its date.
void expectAttribution(Lines lines, std::size_t first, std::size_t credits) {
    EXPECT_TRUE(line(lines, first - 1).empty());
    EXPECT_FALSE(line(lines, first).empty());
    EXPECT_TRUE(line(lines, first + 1).empty());
    EXPECT_TRUE(inCapitals(line(lines, first + 2)));
    ASSERT_EQ(first + 2 + credits, lines.size());
    for (std::size_t n = first + 3; n <= lines.size(); ++n) EXPECT_FALSE(line(lines, n).empty()) << n;
    EXPECT_TRUE(line(lines, first + 3).starts_with("By "));
    // the program was written in January 1994 (the about page): its excerpts are older
    std::string_view dated = lines.back();
    ASSERT_GE(dated.size(), 6u);
    EXPECT_EQ(dated.substr(dated.size() - 6, 2), ", ") << dated;
    EXPECT_LE(std::stoi(std::string(dated.substr(dated.size() - 4))), 1993) << dated;
}

TEST(ArticleLines, SavingsLoanAttributionIsLines95To100) {
    expectAttribution(savingsLoanLines, 95, 3);
    // a by-line and an agency line: the author's name stands once
    std::string_view byLine = line(savingsLoanLines, 98);
    std::string_view author = byLine.substr(3);
    EXPECT_EQ(line(savingsLoanLines, 99).find(author), std::string_view::npos) << line(savingsLoanLines, 99);
    EXPECT_NE(line(savingsLoanLines, 99).find("News Service"), std::string_view::npos);
}

TEST(ArticleLines, PorkHeadlineParagraphOpeningsAndAttribution) {
    Lines lines = porkLines;
    EXPECT_TRUE(inCapitals(line(lines, 1)));
    EXPECT_TRUE(line(lines, 2).empty());

    Openings bullets = countOpenings(lines, std::string_view(&bullet, 1));
    EXPECT_EQ(bullets.paragraphs, 10);
    EXPECT_EQ(bullets.lines, 10);
    EXPECT_EQ(std::ranges::count_if(lines, [](std::string_view l) { return l.find(bullet) != l.npos; }), 10);
    Openings hyphens = countOpenings(lines, "- ");
    EXPECT_EQ(hyphens.paragraphs, 3);
    EXPECT_EQ(hyphens.lines, 3);

    expectAttribution(lines, 115, 2);
}

}  // namespace
