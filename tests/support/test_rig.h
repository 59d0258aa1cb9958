// Test support: the program over a headless host, driven either step by step (TestRig: call a
// screen's operations directly and look at the page) or as a whole run of a script (runScript:
// the program from start-up to the end of the script, in a fresh folder that may hold a data
// file), golden-image comparison with zero tolerance, and the helpers the suites share. The
// whole test process runs in a scratch folder of its own (removed at its end), so no test
// sees a data file or anything else in the folder it was started from.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "program/program.h"
#include "pixels/page.h"
#include "headless/headless_host.h"

namespace klok::testing {

// A program at a fixed virtual date and time with an empty script beyond `script`; keys can be
// queued with `type`. Nothing of start-up has run: call what the test needs.
struct TestRig {
    explicit TestRig(const std::string& clock = "01-15-1994 12:00:00.00", const std::string& script = "");
    HeadlessHost host;
    Services services;
    Program program;

    Screen& screen() { return services.screen; }
    // A screen, a wait or the main screen run to its end on the rig's host, which sleeps at
    // each of its waits as the program's loop does; what it returns.
    template <typename T>
    T complete(Task<T> task) {
        return services.complete(std::move(task));
    }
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
    // The defaults and the model at the rig's date (or the what-if date set before), with the
    // text colour the main screen leaves for every command (14).
    void computeModel();
    // Start-up's preparation, then the main screen, restarts included, until the script's Q;
    // the number of main-screen starts.
    int runUntilQuit();
    // The increments the counter has gained since the main screen last started.
    double ticksSinceStart() const {
        return (program.model.runningDebt - program.loop.startDebt) / program.model.tickIncrement;
    }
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

// The current directory is `folder` while the object lives; the previous one comes back when
// it goes, also when the test fails with an exception.
struct InFolder {
    explicit InFolder(const std::string& folder);
    explicit InFolder(const ScratchFolder& folder) : InFolder(folder.path) {}
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
    std::filesystem::path previous;
};

// The pixels of `color` in the box from (x1, y1) to (x2, y2), corners inclusive; the whole
// page by default.
int countColor(const Page& page, int color, int x1 = 0, int y1 = 0, int x2 = Page::width - 1,
               int y2 = Page::height - 1);

struct ScriptResult {
    int exitCode = 0;
    std::string error;
};

// Runs the whole program on `script` with `folder` as the current directory (the data file
// and the written files are there), with the tour when `tourSeconds` are given. Paths in the
// script are relative to it.
ScriptResult runScript(const ScratchFolder& folder, const std::string& script,
                       std::optional<double> tourSeconds = std::nullopt);

// The script tests/scenarios/NAME (a scenario's script too long to read inside its test); a
// failure of the test when it cannot be read.
std::string scenarioScript(const std::string& name);

// Row 1-30 of a text file written by a `text` line.
std::string textRow(const std::string& text, int row);
// `length` characters of a read-back row from column 1-80 (the row is UTF-8, one character
// a cell).
std::string cells(const std::string& row, int column, int length);
// The same from a text file written by a `text` line.
inline std::string textAt(const std::string& text, int row, int column, int length) {
    return cells(textRow(text, row), column, length);
}

// Compares the page with tests/data/golden/NAME.png pixel for pixel. A missing reference
// fails and writes the page as NAME-ACTUAL.png under tests/data/golden (never the reference
// itself: look at it, then rename it); a mismatch writes NAME-ACTUAL.png beside it and fails,
// naming the first differing pixel and its two colours.
::testing::AssertionResult matchesGolden(const Page& page, const std::string& name);

}  // namespace klok::testing
