// The headless script: its lines, its key notation and its errors.
#include <gtest/gtest.h>

#include "machine/keyboard.h"
#include "headless/headless_script.h"

namespace klok {
namespace {

// Feeds small scripts to HeadlessScript::parse and checks what comes out: a script whose lines
// carry a kind and a time in hundredths of a second, or an exact message naming the line at fault.
// Key names and file names are not read from the line directly but asked of the script, through
// keys() and path(), with one of its own lines. The error string passed in matters when the parse
// fails, so the successful cases print it only if their assertion breaks.
TEST(HeadlessScript, ParsesEveryInstruction) {
    std::string error;
    auto script = HeadlessScript::parse(
        "# a comment\n\nclock 09-30-1994 23:59:58.50\nwait 1.25\nkeys ab\\s\\r\\e\\b\\\\\\x41{up}{F10}\n"
        "snapshot out/a b.png\ntext t.txt\nquit\n",
        error);
    ASSERT_TRUE(script) << error;
    // The comment and the blank line leave no entry, but clock does: it is lines[0], so the wait
    // is lines[1] and quit is lines[5].
    ASSERT_EQ(script->lines.size(), 6u);
    ASSERT_TRUE(script->start);
    EXPECT_EQ(script->start->date.year, 1994);
    EXPECT_EQ(script->start->date.month, 9);
    // 23:59:58.50 is 86398.5 seconds after midnight, hence 8639850 hundredths.
    EXPECT_EQ(script->start->hundredths, 8639850);
    EXPECT_EQ(script->lines[1].hundredths, 125);
    std::string waits;
    auto rounded = HeadlessScript::parse("wait 0.005\nwait 0.0049\nwait 2.999\nwait 7", waits);
    ASSERT_TRUE(rounded) << waits;
    EXPECT_EQ(rounded->lines[0].hundredths, 1);  // rounded to the hundredth
    EXPECT_EQ(rounded->lines[1].hundredths, 0);
    EXPECT_EQ(rounded->lines[2].hundredths, 300);
    EXPECT_EQ(rounded->lines[3].hundredths, 700);
    const std::vector<std::string> keys = {"a",  "b",  " ", "\r",     "\x1b",
                                           "\b", "\\", "A", Keys::up, Keys::function(10)};
    EXPECT_EQ(script->keys(script->lines[2]), keys);
    EXPECT_EQ(script->path(script->lines[3]), "out/a b.png");
    EXPECT_EQ(script->lines[5].kind, ScriptLine::Kind::quit);
    // a 0 byte typed is a key of its own, not the start of a key without a character
    auto zero = HeadlessScript::parse("keys \\x00H\\x00{up}\\x00\nkeys \\x00", error);
    ASSERT_TRUE(zero) << error;
    // Built by count, because a string made from the literal "\0" would stop at the terminator and
    // be empty.
    const std::string nul(1, '\0');
    EXPECT_EQ(zero->keys(zero->lines[0]), (std::vector<std::string>{nul, "H", nul, Keys::up, nul}));
    EXPECT_EQ(zero->keys(zero->lines[1]), std::vector<std::string>{nul});
    std::string recordError;
    auto record = HeadlessScript::parse("record my film.gif 2.5", recordError);
    ASSERT_TRUE(record) << recordError;
    EXPECT_EQ(record->lines[0].kind, ScriptLine::Kind::record);
    // The last word is the number of seconds and what stands before it is the file name, so a name
    // may hold blanks without quotes.
    EXPECT_EQ(record->path(record->lines[0]), "my film.gif");
    EXPECT_EQ(record->lines[0].hundredths, 250);
}

TEST(HeadlessScript, ABlankAndAHashStartACommentOnEveryLine) {
    std::string error;
    auto script = HeadlessScript::parse(
        "clock 01-15-1994 12:00:00.00 # noon\n"
        "wait 1 # one second\n"
        "wait 2\t# after a tab\n"
        "suspend 3600  # an hour asleep\n"
        "keys d # the debt graph\n"
        "keys a\\s#b\n"  // \s# types a blank and a #
        "keys x#y\n"     // a # inside a word is a key
        "snapshot main.png # the page\n"
        "   # an indented comment\n"
        "quit # done\n",
        error);
    ASSERT_TRUE(script) << error;
    // Ten source lines give nine entries, as the indented comment leaves none.
    ASSERT_EQ(script->lines.size(), 9u);
    EXPECT_EQ(script->start->hundredths, 4320000);
    EXPECT_EQ(script->lines[1].hundredths, 100);
    EXPECT_EQ(script->lines[2].hundredths, 200);
    EXPECT_EQ(script->lines[3].kind, ScriptLine::Kind::suspend);
    EXPECT_EQ(script->lines[3].hundredths, 360000);
    // The blank before the # goes with the comment; if it stayed, a typed space would follow the
    // d.
    EXPECT_EQ(script->keys(script->lines[4]), std::vector<std::string>{"d"});
    // Comments are found in the text as written, where \s is not yet a blank, so the # after it is
    // still a key.
    EXPECT_EQ(script->keys(script->lines[5]), (std::vector<std::string>{"a", " ", "#", "b"}));
    EXPECT_EQ(script->keys(script->lines[6]), (std::vector<std::string>{"x", "#", "y"}));
    EXPECT_EQ(script->path(script->lines[7]), "main.png");
    EXPECT_EQ(script->lines[8].kind, ScriptLine::Kind::quit);
    // an exponent is a number of seconds too
    auto exponent = HeadlessScript::parse("wait 2.5e1", error);
    ASSERT_TRUE(exponent) << error;
    EXPECT_EQ(exponent->lines[0].hundredths, 2500);
}

TEST(HeadlessScript, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"wait 1\nclock 01-15-1994 12:00:00.00", "line 2: clock comes only before the first wait"},
        {"clock 01-15-1994 12:00:00",
         "line 1: clock wants MM-DD-YYYY HH:MM:SS.hh: the hundredths are missing (add .00)"},
        {"clock 1-15-1994 12:00:00.00", "line 1: clock wants MM-DD-YYYY HH:MM:SS.hh"},
        {"clock 01-15-1994 12:0a:00.00", "line 1: clock wants MM-DD-YYYY HH:MM:SS.hh: a field is not digits"},
        {"clock 13-15-1994 12:00:00.00", "line 1: clock: there is no month 13"},
        {"clock 02-30-1994 12:00:00.00", "line 1: clock: there is no day 02-30-1994"},
        {"clock 02-29-1994 12:00:00.00", "line 1: clock: there is no day 02-29-1994"},
        {"clock 01-15-1994 24:00:00.00", "line 1: clock: there is no time of day 24:00:00.00"},
        {"\n\nwait", "line 3: wait wants a number of seconds, such as 2.5"},
        {"wait -1", "line 1: wait wants a number of seconds, such as 2.5, not '-1'"},
        {"wait 1x", "line 1: wait wants a number of seconds, such as 2.5, not '1x'"},
        {"wait 1e9", "line 1: wait 1e9 is longer than the longest wait, 31622400 seconds (366 days)"},
        {"wait 31622400.01",
         "line 1: wait 31622400.01 is longer than the longest wait, 31622400 seconds (366 days)"},
        {"suspend 99999999999999999999",
         "line 1: suspend 99999999999999999999 is longer than the longest suspend, 31622400 seconds (366 "
         "days)"},
        {"wait 1#no blank before it",
         "line 1: wait wants a number of seconds, such as 2.5, not '1#no blank before it'"},
        {"wait 1\nclock 01-15-1994 12:00:00.00 # late", "line 2: clock comes only before the first wait"},
        {"keys {nope}", "line 1: unknown key {nope}"},
        {"keys \\x4", "line 1: \\x needs two hex digits"},
        {"keys \\q", "line 1: unknown escape \\q"},
        {"keys {up", "line 1: a { without }"},
        {"snapshot", "line 1: snapshot wants a file name"},
        {"quit now", "line 1: quit takes nothing"},
        {"record out.gif", "line 1: record wants a file name and a number of seconds"},
        {"record 60", "line 1: record wants a file name and a number of seconds"},
        {"record out.gif soon", "line 1: record wants a number of seconds, such as 2.5, not 'soon'"},
        {"record out.gif 0", "line 1: record wants a file name and a number of seconds"},
        {"dance", "line 1: unknown instruction 'dance'"},
    };
    for (const Case& c : cases) {
        // A new string for each case, so a message left from the case before cannot pass for this
        // one.
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
    // a file name with a NUL byte is refused, never cut short at it
    using namespace std::string_literals;
    for (const std::string& line :
         {"snapshot KLOKFY93.DAT\0.png"s, "text KLOKFY93.DAT\0.txt"s, "record KLOKFY93.DAT\0.gif 2"s}) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse("wait 1\n" + line, error)) << line;
        EXPECT_EQ(error, "line 2: a file name cannot hold a NUL byte") << line;
    }
}

}  // namespace
}  // namespace klok
