// The headless script: its lines, its key notation and its errors.
#include <gtest/gtest.h>

#include "display/keyboard.h"
#include "platform/headless_script.h"

namespace klok {
namespace {

// One script holds each instruction once, so the indexes below follow its order: clock 0, wait 1,
// keys 2, snapshot 3, text 4, quit 5.
TEST(HeadlessScript, ParsesEveryInstruction) {
    std::string error;
    auto script = HeadlessScript::parse(
        "# a comment\n\nclock 09-30-1994 23:59:58.50\nwait 1.25\nkeys ab\\s\\r\\e\\b\\\\\\x41{up}{F10}\n"
        "snapshot out/a b.png\ntext t.txt\nquit\n",
        error);
    // ASSERT rather than EXPECT, since the lines below dereference the result.
    ASSERT_TRUE(script) << error;
    // The comment and the blank line yield no entry, but clock does, besides setting start.
    ASSERT_EQ(script->lines.size(), 6u);
    ASSERT_TRUE(script->start);
    EXPECT_EQ(script->start->date.year, 1994);
    EXPECT_EQ(script->start->date.month, 9);
    // Hundredths since midnight: 23 * 360000 + 59 * 6000 + 5850 = 8639850.
    EXPECT_EQ(script->start->hundredths, 8639850);
    EXPECT_EQ(script->lines[1].hundredths, 125);
    std::string waits;
    auto rounded = HeadlessScript::parse("wait 0.005\nwait 0.0049\nwait 2.999\nwait 7", waits);
    ASSERT_TRUE(rounded) << waits;
    EXPECT_EQ(rounded->lines[0].hundredths, 1);  // rounded to the hundredth
    EXPECT_EQ(rounded->lines[1].hundredths, 0);
    EXPECT_EQ(rounded->lines[2].hundredths, 300);
    EXPECT_EQ(rounded->lines[3].hundredths, 700);
    const std::vector<std::string> keys = {"a", "b", " ", "\r", "\x1b", "\b", "\\", "A", Keys::up, Keys::function(10)};
    EXPECT_EQ(script->lines[2].keys, keys);
    EXPECT_EQ(script->lines[3].path, "out/a b.png");
    EXPECT_EQ(script->lines[5].kind, ScriptLine::Kind::quit);
}

TEST(HeadlessScript, ErrorsNameTheLine) {
    struct Case { const char* script; const char* error; };
    const Case cases[] = {
        {"wait 1\nclock 01-15-1994 12:00:00.00", "line 2: clock comes only before the first wait"},
        {"clock 13-15-1994 12:00:00.00", "line 1: clock wants MM-DD-YYYY HH:MM:SS.hh"},
        {"clock 02-30-1994 12:00:00.00", "line 1: clock wants MM-DD-YYYY HH:MM:SS.hh"},
        {"\n\nwait", "line 3: wait wants a number of seconds"},
        {"wait -1", "line 1: wait wants a number of seconds"},
        {"wait 1x", "line 1: wait wants a number of seconds"},
        {"keys {nope}", "line 1: unknown key {nope}"},
        {"keys \\x4", "line 1: \\x needs two hex digits"},
        {"keys \\q", "line 1: unknown escape \\q"},
        {"keys {up", "line 1: a { without }"},
        {"snapshot", "line 1: snapshot wants a file name"},
        {"quit now", "line 1: quit takes nothing"},
        {"dance", "line 1: unknown instruction 'dance'"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the one before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

}  // namespace
}  // namespace klok
