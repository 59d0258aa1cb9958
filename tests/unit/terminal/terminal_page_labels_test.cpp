// The terminal host's labels kept from frame to frame: after any sequence of changes the cells
// it reads again are those of the whole page read afresh, and a label that went takes its
// digit with it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "panels/main_panels.h"
#include "readback/page_labels.h"
#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "terminal/terminal_page_labels.h"
#include "support/test_rig.h"

namespace klok {

void PrintTo(const TerminalCell& cell, std::ostream* out);  // terminal_cells_test.cpp

namespace {

using testing::TestRig;

// The host's way: the cells the page's changed areas touch, then those the labels mark, read
// again.
struct Frames {
    TerminalPageLabels labels;
    CellGrid cells{};
    bool first = true;

    void present(Page& page) {
        ChangedAreas changes = page.takeChanges();
        if (first) {
            changes.clear();
            changes.add({0, 0, Page::width - 1, Page::height - 1});
        }
        std::vector<bool> changed(Page::rows * Page::columns, false);
        for (const PageRect& area : changes)
            for (int y = area.y1; y <= area.y2; ++y)
                for (int x = area.x1; x <= area.x2; ++x) changed[y / 16 * Page::columns + x / 8] = true;
        labels.update(page, changes, changed);
        for (int row = 1; row <= Page::rows; ++row)
            for (int column = 1; column <= Page::columns; ++column)
                if (changed[(row - 1) * Page::columns + column - 1])
                    cells[(row - 1) * Page::columns + column - 1] =
                        labels.cellAt(row, column, BlockSet::full);
        first = false;
    }
};

TEST(TerminalPageLabels, FrameByFrameTheCellsAreThoseOfTheWholePage) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().clear();
    Frames frames;
    const std::function<void()> steps[] = {
        [&] { DebtGraph::draw(rig.screen(), rig.program.numberLabels); },
        [&] {  // the counter moves: nothing near the labels
            rig.screen().setColor(14);
            rig.screen().locate(6, 8);
            rig.screen().print("$4,445,828,936,343.72");
        },
        [&] { GdpGraph::draw(rig.screen(), rig.program.numberLabels); },
        [&] { rig.screen().fillBox(0, 300, 7, 340, 0); },  // part of a label's cell cleared
        [&] { rig.screen().setPixel(14, 324, 10); },       // a pixel touching the 5 of 50
        [&] { DebtGraph::draw(rig.screen(), rig.program.numberLabels); },
        // A pixel in the box of the 8, in its nearest cell: the 8 goes, and the cell below,
        // which its foot reaches, shows the foot again though none of its pixels changed.
        [&] { rig.screen().setPixel(9, 262, 10); },
        // On the rows of a label and the grid line through it, away from both: the label's
        // pixels are the same, and the cells beside the change read as before.
        [&] { rig.screen().fillBox(240, 318, 247, 326, 10); },
        [&] { rig.screen().fillBox(240, 318, 247, 326, 0); },
        // Two changes far apart in one frame, in either order: the 8 comes back, or goes, as
        // the counter moves.
        [&] {
            rig.screen().setPixel(9, 262, 0);
            rig.screen().setColor(14);
            rig.screen().locate(6, 8);
            rig.screen().print("$4,445,828,936,351.09");
        },
        [&] {
            rig.screen().setPixel(9, 262, 10);
            rig.screen().locate(6, 8);
            rig.screen().print("$4,445,828,936,352.19");
        },
        [&] {
            rig.screen().locate(6, 8);
            rig.screen().print("$4,445,828,936,353.29");
            rig.screen().setPixel(9, 262, 0);
        },
        [&] {
            rig.screen().locate(6, 8);
            rig.screen().print("$4,445,828,936,354.39");
            rig.screen().setPixel(9, 262, 10);
        },
        // A digit printed as text stays text; a thin line drawn through it in its colour makes
        // its cell a picture, and the digit a label.
        [&] {
            rig.screen().setColor(10);
            rig.screen().locate(14, 40);
            rig.screen().print("8");
        },
        [&] { rig.screen().drawLine(300, 215, 340, 215, 10); },
        [&] { MainPanels::clearGraphPanel(rig.screen()); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        frames.present(rig.page());
        CellGrid whole = cellGridOf(rig.page());
        for (std::size_t cell = 0; cell < whole.size(); ++cell)
            ASSERT_EQ(frames.cells[cell], whole[cell]) << "step " << i << ", row " << cell / Page::columns + 1
                                                       << " column " << cell % Page::columns + 1;
    }
}

// A pixel of a label's colour set around it and put back, at the edges of what decides whether
// the label stands: in its box, beside it, and on the rows of the lines through it. After each
// frame the cells are those of the whole page read afresh.
TEST(TerminalPageLabels, APixelChangedAroundALabelAndPutBack) {
    TestRig rig;
    rig.buildPictures();
    rig.screen().clear();
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    std::vector<PageLabel> shown = shownPageLabels(rig.page(), findPageLabels(rig.page()));
    ASSERT_GE(shown.size(), 2u);
    Frames frames;
    frames.present(rig.page());
    auto check = [&](const char* what, const PageLabel& label, int dx, int dy) {
        frames.present(rig.page());
        CellGrid whole = cellGridOf(rig.page());
        for (std::size_t cell = 0; cell < whole.size(); ++cell)
            ASSERT_EQ(frames.cells[cell], whole[cell])
                << what << " at " << dx << ", " << dy << " from the label at " << label.x << ", " << label.y
                << ": row " << cell / Page::columns + 1 << " column " << cell % Page::columns + 1;
    };
    for (const PageLabel& label : {shown.front(), shown.back()}) {
        for (int dy : {-3, -2, -1, 0, 7, 15, 16, 17, 18})
            for (int dx : {-3, -2, -1, 0, 3, 7, 8, 9, 10}) {
                int x = label.x + dx, y = label.y + dy;
                std::uint8_t before = rig.page().pixel(x, y);
                rig.page().setPixel(x, y, label.color);
                check("set", label, dx, dy);
                rig.page().setPixel(x, y, before);
                check("put back", label, dx, dy);
            }
    }
}

}  // namespace
}  // namespace klok
