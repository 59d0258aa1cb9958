// Test support: the program over a headless host, driven either step by step (TestRig: call a
// screen's operations directly and look at the page) or as a whole run of a script (runScript:
// the program from start-up to the end of the script, in a fresh folder that may hold a data
// file), and golden-image comparison with zero tolerance.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/program.h"
#include "display/page.h"
#include "platform/headless_host.h"

namespace klok::testing {

// A program at a fixed virtual date and time with an empty script beyond `script`; keys can be
// queued with `type`. Nothing of start-up has run: call what the test needs.
struct TestRig {
    explicit TestRig(const std::string& clock = "01-15-1994 12:00:00.00", const std::string& script = "");
    HeadlessHost host;
    Services services;
    Program program;

    Screen& screen() { return services.screen; }
    Page& page() { return services.page; }
    // Queue keys in the headless host's notation ("abc\r", "{up}").
    void type(const std::string& keys);
    // Start-up's pictures (car sprites, number labels, globe), as the program builds them.
    void buildPictures();
    // The text of row 1-30 as read back (80 characters, UTF-8).
    std::string row(int row) const;
    // `length` cells of row 1-30 from column 1-80, as read back (UTF-8).
    std::string at(int row, int column, int length) const;
    // The defaults and a main-screen start, as the program does after start-up.
    void startMainScreen();
};

// A folder of its own for one run; removed when the object goes.
struct ScratchFolder {
    ScratchFolder();
    ~ScratchFolder();
    std::string path;
    std::string file(const std::string& name) const { return path + "/" + name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
};

struct ScriptResult {
    int exitCode = 0;
    std::string error;
};

// Runs the whole program on `script` with `folder` as the current directory (the data file
// and the written files are there). Paths in the script are relative to it.
ScriptResult runScript(const ScratchFolder& folder, const std::string& script);

// Row 1-30 of a text file written by a `text` line.
std::string textRow(const std::string& text, int row);
// `length` characters of a read-back row from column 1-80 (the row is UTF-8, one character
// a cell).
std::string cells(const std::string& row, int column, int length);
// The same from a text file written by a `text` line.
inline std::string textAt(const std::string& text, int row, int column, int length) {
    return cells(textRow(text, row), column, length);
}

// Compares the page with tests/data/golden/NAME.png pixel for pixel. A missing reference is
// written as the candidate NAME.png under tests/data/golden and fails; a mismatch writes
// NAME-ACTUAL.png beside it and fails, naming the first differing pixel and its two colours.
::testing::AssertionResult matchesGolden(const Page& page, const std::string& name);

}  // namespace klok::testing
