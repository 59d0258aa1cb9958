// What the terminal host draws for: the colours terminfo gives TERM, the Linux console by its
// name, 24-bit where COLORTERM adds it, ASCII where the locale is not UTF-8, and the least
// capable terminal when TERM is unset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "terminal/terminal_capabilities.h"

namespace klok {
namespace {

TEST(TerminalCapabilities, TheKindFollowsTerminfoTheNameAndTheLocale) {
    struct Case {
        TerminalFacts facts;
        ColorDepth depth;
        BlockSet blocks;
        CharacterSet characters;
    };
    const Case cases[] = {
        {{"xterm-256color", nullptr, true, 256, true},
         ColorDepth::palette256,
         BlockSet::full,
         CharacterSet::utf8},
        {{"xterm-256color", "truecolor", true, 256, true},
         ColorDepth::truecolor,
         BlockSet::full,
         CharacterSet::utf8},
        {{"xterm", "24bit", true, 8, false}, ColorDepth::truecolor, BlockSet::full, CharacterSet::ascii},
        {{"xterm", nullptr, true, 8, true}, ColorDepth::ansi16, BlockSet::full, CharacterSet::utf8},
        {{"linux", nullptr, true, 8, true}, ColorDepth::linuxConsole, BlockSet::halves, CharacterSet::utf8},
        {{"linux", "truecolor", true, 8, false},
         ColorDepth::linuxConsole,
         BlockSet::halves,
         CharacterSet::ascii},
        // No colours: COLORTERM left over from another terminal adds none.
        {{"xterm-mono", "truecolor", true, -1, true},
         ColorDepth::monochrome,
         BlockSet::full,
         CharacterSet::utf8},
        {{"vt100", nullptr, true, -1, false}, ColorDepth::monochrome, BlockSet::full, CharacterSet::ascii},
        // Unknown to the database: what the name says.
        {{"foot-256color", nullptr, false, -1, true},
         ColorDepth::palette256,
         BlockSet::full,
         CharacterSet::utf8},
        {{"foot", nullptr, false, -1, true}, ColorDepth::ansi16, BlockSet::full, CharacterSet::utf8},
        // Unset: the least capable.
        {{nullptr, "truecolor", false, -1, true},
         ColorDepth::monochrome,
         BlockSet::halves,
         CharacterSet::utf8},
        {{"", nullptr, false, -1, false}, ColorDepth::monochrome, BlockSet::halves, CharacterSet::ascii},
    };
    for (const Case& c : cases) {
        TerminalKind kind = terminalKindOf(c.facts);
        std::string what = std::string(c.facts.term ? c.facts.term : "(unset)") + " " +
                           (c.facts.colorterm ? c.facts.colorterm : "") + (c.facts.utf8 ? " utf8" : "");
        EXPECT_EQ(kind.depth, c.depth) << what;
        EXPECT_EQ(kind.blocks, c.blocks) << what;
        EXPECT_EQ(kind.characters, c.characters) << what;
    }
}

// The facts as this system gives them for a TERM, with the environment put back afterwards.
TerminalFacts factsFor(const char* term) {
    const char* before = std::getenv("TERM");
    std::string saved = before ? before : "";
    ::setenv("TERM", term, 1);
    TerminalFacts facts = systemTerminalFacts();
    before ? ::setenv("TERM", saved.c_str(), 1) : ::unsetenv("TERM");
    return facts;
}

TEST(TerminalCapabilities, TheTerminfoDatabaseIsAsked) {
    TerminalFacts colour = factsFor("xterm-256color");
    EXPECT_TRUE(colour.inTerminfo);
    EXPECT_EQ(colour.colors, 256);
    TerminalFacts mono = factsFor("xterm-mono");
    EXPECT_TRUE(mono.inTerminfo);
    EXPECT_LT(mono.colors, 8);
    EXPECT_FALSE(factsFor("no-such-terminal-klok94").inTerminfo);
}

TEST(TerminalCapabilities, TheCharacterSetIsTheLocales) {
    const char* before = std::getenv("LC_ALL");
    std::string saved = before ? before : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_TRUE(systemTerminalFacts().utf8);
    ::setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(systemTerminalFacts().utf8);
    before ? ::setenv("LC_ALL", saved.c_str(), 1) : ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace klok
