/*
 * Gathers the environment, locale and terminfo into a TerminalFacts, and separately turns such
 * facts into a colour depth, block set and character set. That decision's early returns set the
 * precedence: no TERM, then too few colours, then the Linux console, with COLORTERM last.
 */
#include "terminal/terminal_capabilities.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include <langinfo.h>
#include <unistd.h>

// Last: term.h defines macros with short common names.
#include <curses.h>
#include <term.h>

namespace klok {

namespace {

bool isSet(const char* text) { return text && *text; }

// Case, hyphens and underscores are dropped before comparing, so "UTF-8" and "utf8" both match.
bool namesUtf8(const char* codeset) {
    if (!codeset) return false;
    std::string name;
    for (const char* c = codeset; *c; ++c)
        if (*c != '-' && *c != '_') name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return name == "utf8";
}

bool localeIsUtf8() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied, because the next setlocale call may overwrite the string it points to.
    std::string saved = current ? current : "C";
    bool utf8 = false;
    if (std::setlocale(LC_CTYPE, "")) utf8 = namesUtf8(nl_langinfo(CODESET));
    std::setlocale(LC_CTYPE, saved.c_str());
    return utf8;
}

}  // namespace

TerminalKind terminalKindOf(const TerminalFacts& facts) {
    TerminalKind kind;
    kind.characters = facts.utf8 ? CharacterSet::utf8 : CharacterSet::ascii;
    if (!isSet(facts.term)) {
        kind.depth = ColorDepth::monochrome;
        kind.blocks = BlockSet::halves;
        return kind;
    }
    kind.blocks = blockSetOf(facts.term);
    if (!facts.inTerminfo) {
        // A terminal the database does not know: what its names say.
        kind.depth = colorDepthOf(facts.colorterm, facts.term);
    } else if (facts.colors < 8) {
        kind.depth = ColorDepth::monochrome;
        return kind;
    } else if (facts.colors >= 256) {
        kind.depth = ColorDepth::palette256;
    } else {
        kind.depth = ColorDepth::ansi16;
    }
    if (kind.blocks == BlockSet::halves) {
        kind.depth = ColorDepth::linuxConsole;
        return kind;
    }
    // The null TERM leaves COLORTERM alone to decide, so a 256-colour terminal rises to truecolor
    // or keeps its depth.
    if (colorDepthOf(facts.colorterm, nullptr) == ColorDepth::truecolor) kind.depth = ColorDepth::truecolor;
    return kind;
}

TerminalFacts systemTerminalFacts() {
    TerminalFacts facts;
    facts.term = std::getenv("TERM");
    facts.colorterm = std::getenv("COLORTERM");
    facts.utf8 = localeIsUtf8();
    if (isSet(facts.term)) {
        int error = 0;
        // Given an error pointer, setupterm returns a failure code instead of ending the process.
        if (setupterm(facts.term, STDOUT_FILENO, &error) == OK) {
            facts.inTerminfo = true;
            facts.colors = tigetnum(const_cast<char*>("colors"));
            // Frees the entry setupterm loaded, so it must follow tigetnum, which reads it.
            del_curterm(cur_term);
        }
    }
    return facts;
}

}  // namespace klok
