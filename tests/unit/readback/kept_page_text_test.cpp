// The page's text kept from frame to frame (the browser host's accessible text): whatever the
// program draws, after every frame the kept rows are those of the whole page read afresh, and
// the rows it reports as changed are exactly those whose text is other than at the frame
// before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "readback/kept_page_text.h"
#include "readback/page_text.h"
#include "machine/services.h"
#include "graphs/debt_graph.h"
#include "headless/headless_host.h"
#include "program/startup.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using testing::InFolder;
using testing::ScratchFolder;
using testing::textRow;

// The headless host that keeps the text as the browser host does, from the changes of every
// page it is shown, and checks it against the whole page read afresh.
class ReadingHost : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void present(Page& page) override {
        if (!page.changes().empty() || frames == 0) {
            std::uint32_t reported = kept.update(page, page.changes());
            std::string whole = readText(page);
            std::uint32_t differing = 0;
            for (int row = 1; row <= Page::rows; ++row)
                if (textRow(whole, row) != textRow(previous, row)) differing |= std::uint32_t{1} << (row - 1);
            if (kept.text() != whole && mismatches++ == 0)
                ADD_FAILURE() << "frame " << frames << ": the kept text\n"
                              << kept.text() << "is not the page's\n"
                              << whole;
            if (reported != differing && mismatches++ == 0)
                ADD_FAILURE() << "frame " << frames << ": rows " << std::hex << reported << " reported, "
                              << differing << " changed";
            if (reported) ++framesWithChangedRows;
            previous = whole;
            ++frames;
        }
        HeadlessHost::present(page);
    }
    KeptPageText kept;
    std::string previous = std::string(Page::rows, '\n');
    int frames = 0;
    int framesWithChangedRows = 0;
    int mismatches = 0;
};

// Every screen, in the order a visitor might take them: the counting main screen with its
// cars, the menu, both graphs with their number labels, the facts, both articles page by
// page, the about and background pages, the regarding notice, the what-if prompts and the new
// date, the homes scene, and the end.
TEST(KeptPageText, EveryFrameOfEveryScreenReadsAsTheWholePage) {
    const char* script = R"(clock 01-15-1994 12:00:00.00
wait 12
keys m
wait 1
keys \e
wait 2
keys d
wait 1
keys g
wait 1
keys f
wait 1
keys \r
wait 1
keys pff
wait 1
keys bR
wait 1
keys s
wait 1
keys \e
wait 1
keys b
wait 1
keys b
wait 1
keys \r
wait 1
keys r
wait 1
keys x
wait 1
keys c
wait 1
keys 98\r
wait 1
keys 9\r1\r
wait 2
keys t
wait 31
keys q
wait 1
)";
    std::string error;
    auto parsed = HeadlessScript::parse(script, error);
    ASSERT_TRUE(parsed) << error;
    ScratchFolder folder;
    InFolder inFolder(folder);
    ReadingHost host(std::move(*parsed), LocalTime{});
    Services services(host);
    services.complete(Startup::run(services));
    EXPECT_EQ(host.mismatches, 0);
    // A frame for every tick of the 20 s of counting at least, and rows changed in each.
    EXPECT_GT(host.frames, 180);
    EXPECT_GT(host.framesWithChangedRows, 180);
}

// A counter's tick reads only what it touched: beside a graph with its labels, the counter's
// row is reported, nothing else, and a frame that changes no pixel reports no row.
TEST(KeptPageText, ATickReportsTheCounterRowAlone) {
    testing::TestRig rig;
    rig.buildPictures();
    rig.screen().clear();
    DebtGraph::draw(rig.screen(), rig.program.numberLabels);
    KeptPageText kept;
    EXPECT_EQ(kept.update(rig.page(), rig.page().takeChanges()), (std::uint32_t{1} << Page::rows) - 1);
    EXPECT_EQ(kept.text(), readText(rig.page()));
    rig.screen().setColor(14);
    rig.screen().locate(6, 8);
    rig.screen().print("$4,445,828,936,343");
    EXPECT_EQ(kept.update(rig.page(), rig.page().takeChanges()), std::uint32_t{1} << 5);
    EXPECT_EQ(kept.row(6), readRow(rig.page(), 6));
    rig.screen().locate(6, 8);
    rig.screen().print("$4,445,828,936,343");  // the same digits: no pixel changes
    EXPECT_EQ(kept.update(rig.page(), rig.page().takeChanges()), 0u);
}

}  // namespace
}  // namespace klok
