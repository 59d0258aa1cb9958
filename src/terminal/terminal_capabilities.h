// What the terminal the host runs in can show, asked of the system: the number of colours from
// the terminfo database for TERM (COLORTERM adds 24-bit colour to a terminal that has colour),
// the Linux console by its name, and the character set from the locale. An unset TERM is the
// least capable terminal. The decision itself is pure, so it can be tested on its own.
#pragma once

#include "terminal/terminal_cells.h"

namespace klok {

// The facts the decision rests on.
struct TerminalFacts {
    const char* term = nullptr;       // TERM; null or empty: unset
    const char* colorterm = nullptr;  // COLORTERM
    bool inTerminfo = false;          // the terminfo database has an entry for TERM
    int colors = -1;                  // its "colors" number; -1: none given
    bool utf8 = false;                // the locale's character set is UTF-8
};

TerminalKind terminalKindOf(const TerminalFacts& facts);

// The facts of this process: TERM and COLORTERM, terminfo's entry, the locale's LC_CTYPE
// character set (the program's own locale is left as it was).
TerminalFacts systemTerminalFacts();

}  // namespace klok
