// The terminal host's keys: the bytes terminals send for each key, turned into the keys the
// program reads, and a lone Escape told from the start of a sequence.
#include <gtest/gtest.h>

#include <vector>

#include "machine/keyboard.h"
#include "terminal/terminal_input.h"

namespace klok {
namespace {

// Every key in `bytes`, with the escape timeout passed at the end.
std::vector<std::string> keysOf(const std::string& bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    std::vector<std::string> keys;
    while (auto input = decoder.next(true)) {
        if (input->kind == TerminalInput::Kind::key) keys.push_back(input->key);
        else keys.push_back(input->kind == TerminalInput::Kind::interrupt ? "<interrupt>" : "<suspend>");
    }
    EXPECT_FALSE(decoder.waiting()) << bytes;
    return keys;
}

using Keys_ = std::vector<std::string>;

TEST(TerminalInput, EachKeyAsTheProgramReadsIt) {
    struct Case {
        std::string bytes;
        Keys_ keys;
    };
    const std::string enter(1, '\r'), backspace(1, '\b'), escape(1, '\x1b');
    const Case cases[] = {
        {"fQ 1?", {"f", "Q", " ", "1", "?"}},
        {"\r", {enter}},
        {"\n", {enter}},
        {"\x7f\x08", {backspace, backspace}},
        {"\t", {"\t"}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {Keys::up, Keys::down, Keys::right, Keys::left}},
        {"\x1bOA\x1bOD", {Keys::up, Keys::left}},  // cursor keys in application mode
        {"\x1b[1;5C", {Keys::right}},              // Ctrl+Right is still Right
        {"\x1bOP\x1bOQ\x1bOR\x1bOS",
         {Keys::function(1), Keys::function(2), Keys::function(3), Keys::function(4)}},
        {"\x1b[11~\x1b[14~", {Keys::function(1), Keys::function(4)}},
        {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {Keys::function(5), Keys::function(6), Keys::function(7), Keys::function(8), Keys::function(9),
          Keys::function(10)}},
        {"\x1b[[A\x1b[[E", {Keys::function(1), Keys::function(5)}},  // the Linux console
        {"\x1b[H\x1b[F\x1b[1~\x1b[4~", {Keys::home, Keys::end, Keys::home, Keys::end}},
        {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {Keys::insert, Keys::del, Keys::pageUp, Keys::pageDown}},
        {"\x1b", {escape}},
        {"\x1bq", {escape, "q"}},  // Escape, then a key, in one read
        {"\x1b\x1b[A", {escape, Keys::up}},
        {"\x1b[200~x\x1b[23~", {"x"}},                       // sequences naming no key are dropped
        {"\x01\x1cz", {"z"}},                                // as are other control characters
        {"\xc3\xa9\xc2\xb7\xe2\x82\xac", {"\x82", "\xfa"}},  // é and · in code page 437; no €
        {"a\x03", {"a", "<interrupt>"}},
        {"\x1a", {"<suspend>"}},
    };
    for (const Case& c : cases) EXPECT_EQ(keysOf(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
}

TEST(TerminalInput, AnEscapeWaitsForTheRestOfItsSequenceUntilTheTimeIsUp) {
    KeyDecoder decoder;
    decoder.feed("x\x1b");
    EXPECT_EQ(decoder.next(false)->key, "x");
    EXPECT_FALSE(decoder.next(false));
    EXPECT_TRUE(decoder.waiting());
    decoder.feed("[");  // a sequence split over two reads
    EXPECT_FALSE(decoder.next(false));
    decoder.feed("B");
    EXPECT_EQ(decoder.next(false)->key, Keys::down);
    EXPECT_FALSE(decoder.waiting());

    decoder.feed("\x1b");
    EXPECT_FALSE(decoder.next(false));
    EXPECT_EQ(decoder.next(true)->key, std::string(1, Keys::escape));
    EXPECT_FALSE(decoder.waiting());

    // An unfinished sequence whose time is up: its Escape, then what followed as keys.
    decoder.feed("\x1b[");
    EXPECT_FALSE(decoder.next(false));
    EXPECT_EQ(decoder.next(true)->key, std::string(1, Keys::escape));
    EXPECT_EQ(decoder.next(true)->key, "[");
}

}  // namespace
}  // namespace klok
