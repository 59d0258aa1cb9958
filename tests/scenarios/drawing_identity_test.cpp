// The drawing kept pixel for pixel: every screen of the program at many moments (snapshots and
// the frames of recordings) and the figures of --print and --json at a table of moments, held
// against fingerprints taken from the program as it drew before. A change to how the page is
// drawn (the counters, the glyphs, the pictures put) must leave every one of them as it was.
// A missing or differing fingerprint writes drawing_identity-ACTUAL.txt beside the reference.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/print_figures.h"
#include "headless/png_file.h"
#include "support/gif_frames.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using namespace klok::testing;

// FNV-1a, 64 bits: enough to tell two pages apart, and the same on every machine.
struct Fingerprint {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            value ^= bytes[i];
            value *= 0x100000001b3ull;
        }
    }
    void add(const std::string& text) {
        add(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    std::string hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

std::string pageFingerprint(const std::string& path) {
    Page page;
    std::string error;
    if (!readPng(path, page, error)) return "unreadable: " + error;
    Fingerprint print;
    print.add(page.pixels().data(), page.pixels().size());
    return print.hex();
}

// The frames of a recording as they are shown (each composed over the ones before), one
// fingerprint for them all with the time each frame is held, but the last frame's (how long
// the end is held is the recording's, not the drawing's).
std::string filmFingerprint(const std::string& path) {
    int code = 0;
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(
        DGifOpenFileName(path.c_str(), &code), [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (!gif || DGifSlurp(gif.get()) != GIF_OK) return "undecodable";
    GifCanvas canvas{};
    Fingerprint print;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        layFrame(canvas, image);
        print.add(canvas.data(), canvas.size());
        GraphicsControlBlock control;
        if (i + 1 < gif->ImageCount && DGifSavedExtensionToGCB(gif.get(), i, &control) == GIF_OK)
            print.add(std::to_string(control.DelayTime));
    }
    return print.hex() + " " + std::to_string(gif->ImageCount) + " frames";
}

// A run of the whole program: its script's lines, then a snapshot every `every` seconds for
// `seconds` after them (the counters, the cars, whatever the screen does meanwhile).
struct ScriptedRun {
    const char* name;
    const char* script;
    double seconds;
    double every;
};

// The moments cover the counters' widths and roundings, midnight, the car grid's rows and its
// rate lines, the homes scene, and each command's screen over the main screen.
const std::vector<ScriptedRun> runs = {
    {"main screen at noon", "clock 01-15-1994 12:00:00.00\nrecord film.gif 8\n", 90, 0.37},
    {"main screen to midnight", "clock 12-31-1994 23:59:50.00\nrecord film.gif 15\n", 25, 0.23},
    {"main screen in 1998", "clock 09-01-1998 23:15:00.00\nwait 30\nrecord film.gif 5\n", 20, 0.5},
    {"cars to the homes scene", "clock 03-10-1994 08:00:00.00\nwait 50\nrecord film.gif 20\n", 40, 0.6},
    {"menu", "clock 01-15-1994 12:00:00.00\nwait 3\nkeys m\nwait 1\nsnapshot menu.png\nkeys \\e\n", 3, 0.3},
    {"debt graph", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys d\nwait 2\n", 4, 0.5},
    {"gdp graph", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys g\nwait 2\n", 4, 0.5},
    {"facts", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys f\nwait 1\nsnapshot facts.png\nkeys \\r\n", 3, 0.5},
    {"pork barrel",
     "clock 01-15-1994 12:00:00.00\nwait 2\nkeys p\nwait 1\nsnapshot p1.png\nkeys \\s\nwait 1\n", 3, 0.5},
    {"savings and loan",
     "clock 01-15-1994 12:00:00.00\nwait 2\nkeys s\nwait 1\nsnapshot s1.png\nkeys \\s\nwait 1\n", 3, 0.5},
    {"about", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys b\nwait 1\nsnapshot b1.png\nkeys b\nwait 1\n", 3,
     0.5},
    {"regarding", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys r\nwait 1\nsnapshot r.png\nkeys \\r\n", 3, 0.5},
    {"homes", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys t\nrecord film.gif 12\n", 14, 0.4},
    {"change date", "clock 01-15-1994 12:00:00.00\nwait 2\nkeys c\nwait 1\nkeys 07-04-1996\\r\nwait 1\n", 4,
     0.5},
    {"the tour", "clock 06-30-1994 18:30:00.00\nrecord film.gif 30\n", 200, 1.3},
};

std::string scriptOf(const ScriptedRun& run) {
    std::string script = run.script;
    int count = static_cast<int>(run.seconds / run.every);
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "wait %.2f\nsnapshot at%03d.png\n", run.every, i);
        script += line;
    }
    return script;
}

std::string fingerprintsOf(const ScriptedRun& run) {
    ScratchFolder folder;
    bool tour = std::string(run.name) == "the tour";
    ScriptResult result = runScript(folder, scriptOf(run), tour ? std::optional<double>(20) : std::nullopt);
    std::ostringstream lines;
    lines << run.name << ": exit " << result.exitCode << "\n";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (file.ends_with(".png"))
            lines << run.name << " " << file << " " << pageFingerprint(folder.file(file)) << "\n";
        if (file.ends_with(".gif"))
            lines << run.name << " " << file << " " << filmFingerprint(folder.file(file)) << "\n";
    }
    return lines.str();
}

// --print and --json at moments across the years, midnight and the cars' rates, with the
// built-in figures and a data file of its own.
std::string printedFigures() {
    const std::vector<const char*> moments = {
        "01-01-1994 00:00:00", "01-15-1994 12:00:00", "03-10-1994 23:59:59", "06-30-1994 18:30:00",
        "12-31-1994 23:59:30", "02-29-1996 06:00:00", "09-01-1998 23:15:00", "12-31-1999 23:59:59",
        "07-04-2026 09:00:00", "01-01-1980 00:00:01",
    };
    const std::vector<const char*> dataFiles = {"", "500000000000, 5000000000000, 120000000\n"};
    std::ostringstream lines;
    for (const char* dataFile : dataFiles)
        for (const char* moment : moments)
            for (bool json : {false, true}) {
                ScratchFolder folder;
                InFolder inFolder(folder);
                if (*dataFile) folder.write("KLOKFY93.DAT", dataFile);
                std::vector<std::string> arguments = {"--print", "--at", moment};
                if (json) arguments.push_back("--json");
                std::ostringstream printed, errors;
                int status = printFigures(Options::parse(arguments), printed, errors);
                lines << (*dataFile ? "own figures " : "built-in ") << moment << (json ? " json" : "")
                      << " exit " << status << "\n"
                      << printed.str();
            }
    return lines.str();
}

std::string reference() { return std::string(KLOK_TEST_DATA) + "/golden/drawing_identity.txt"; }

TEST(DrawingIdentity, EveryScreenAtManyMomentsAndThePrintedFiguresAreAsBefore) {
    std::string actual;
    for (const ScriptedRun& run : runs) actual += fingerprintsOf(run);
    actual += printedFigures();

    std::ifstream in(reference());
    std::stringstream expected;
    expected << in.rdbuf();
    if (in && expected.str() == actual) return;
    std::string written = std::string(KLOK_TEST_DATA) + "/golden/drawing_identity-ACTUAL.txt";
    std::ofstream(written) << actual;
    if (!in) FAIL() << "no reference " << reference() << ": the fingerprints are in " << written;
    // The first line that differs, to say which screen and moment.
    std::istringstream want(expected.str()), got(actual);
    std::string a, b;
    int line = 1;
    while (std::getline(want, a) && std::getline(got, b) && a == b) ++line;
    FAIL() << "line " << line << " differs:\n  was " << a << "\n  now " << b << "\n(all of them in "
           << written << ")";
}

}  // namespace
}  // namespace klok
