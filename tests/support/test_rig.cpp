/*
 * Runs the program under test on a headless host, either operation by operation through a rig or
 * as a whole script, and gives the suites their helpers for text rows, pixels, folders and golden
 * images. A rig's host takes its clock from a parsed script and its keys from that script or a
 * queue; the program draws on the page that the row, cell and pixel helpers then read. The current
 * directory is shared by the whole process: a global environment moves it into a scratch folder,
 * and each later folder guard nests inside that one, so guards must end in the reverse of the
 * order they began.
 */
#include "support/test_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>

#include "app/program_entry.h"
#include "program/main_screen.h"
#include "program/startup.h"
#include "pixels/code_page_437.h"
#include "readback/page_text.h"
#include "headless/png_file.h"

namespace klok::testing {

namespace {

// The scratch folder the whole test process runs in, entered before the first test and left
// (and removed) after the last.
class ScratchWorkingFolder : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<ScratchFolder>();
        inFolder_ = std::make_unique<InFolder>(*folder_);
    }
    void TearDown() override {
        // Goes back to the previous directory first, since some systems refuse to remove a folder
        // that is a process's current directory.
        inFolder_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<ScratchFolder> folder_;
    std::unique_ptr<InFolder> inFolder_;
};

// The variable exists for its initializer, which registers the environment before main runs the
// tests. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const scratchWorkingFolder =
    ::testing::AddGlobalTestEnvironment(new ScratchWorkingFolder);

// Throws on a bad script because the rig's constructor needs a script to build its host from.
HeadlessScript scriptOf(const std::string& clock, const std::string& rest) {
    std::string error;
    // the script never runs out while a test drives the program
    auto script = HeadlessScript::parse("clock " + clock + "\n" + rest + "\nwait 100000\n", error);
    if (!script) throw std::runtime_error("bad test script: " + error);
    return *script;
}

// The whole of an open file ("" for one that did not open).
std::string wholeOf(std::ifstream& in) {
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Each member is built from the one before it, so their order of declaration in the struct
// matters.
TestRig::TestRig(const std::string& clock, const std::string& script)
    : host(scriptOf(clock, script), LocalTime{}), services(host), program(services) {
    host.present(services.page);
}

// The whole string is parsed before the first key is queued, so bad notation queues nothing.
void TestRig::type(const std::string& keys) {
    std::string error;
    auto parsed = HeadlessScript::parseKeys(keys, error);
    if (!parsed) throw std::runtime_error("bad keys: " + error);
    for (auto& key : *parsed) host.pushKey(key);
}

void TestRig::buildPictures() {
    services.screen.setColor(10);
    Startup::buildPictures(program);
}

std::string TestRig::row(int r) const { return readRow(services.page, r); }

std::string TestRig::at(int r, int column, int length) const { return cells(row(r), column, length); }

std::string cells(const std::string& row, int column, int length) {
    std::string out;
    int cell = 1;
    for (std::size_t i = 0; i < row.size();) {
        // A step of at least one byte keeps the loop moving even if a length of 0 comes back. With
        // column 3 and length 2, cells 3 and 4 are kept; a row that ends sooner gives fewer.
        std::size_t size =
            std::max<std::size_t>(1, firstUtf8Character(std::string_view(row).substr(i)).length);
        if (cell >= column && cell < column + length) out += row.substr(i, size);
        i += size;
        ++cell;
    }
    return out;
}

void TestRig::startMainScreen() {
    program.figures.setDefaults();
    program.savedDate = services.clock.today();
}

void TestRig::computeModel() {
    // The figures must be set before the model is computed from them.
    startMainScreen();
    program.model.computeFromDate(program.figures, services.clock.today(), services.clock.seconds());
    services.screen.setColor(14);
}

int TestRig::runUntilQuit() {
    Startup::prepare(program);
    // Preparation happens once, but the figures are loaded again for each start. A quit on the
    // first start returns 1, and one after two restarts returns 3.
    for (int starts = 1;; ++starts) {
        complete(Startup::loadFigures(program));
        if (complete(MainScreen::run(program)) == MainScreen::Next::quit) return starts;
    }
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> counter{0};
    std::random_device seed;
    // The random number keeps processes running side by side apart, the counter the folders within
    // one process.
    auto base = std::filesystem::temp_directory_path() /
                ("klok-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(base);
    path = base.string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // Gives back access that a test may have taken from the folder, without which its contents
    // could not be removed.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
}

InFolder::InFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
    // Throws if the folder cannot be entered; the directory is then unchanged and no destructor
    // runs.
    std::filesystem::current_path(folder);
}

InFolder::~InFolder() {
    std::error_code ignored;  // a destructor must not throw; the previous folder still exists
    std::filesystem::current_path(previous, ignored);
}

int countColor(const Page& page, int color, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += page.pixel(x, y) == color;
    return n;
}

void ScratchFolder::write(const std::string& name, const std::string& content) const {
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before anything reads it. Binary mode keeps line ends as given.
    std::ofstream(file(name), std::ios::binary) << content;
}

std::string ScratchFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return wholeOf(in);
}

// Exit code 2 means the script did not parse and nothing ran, 1 that the run failed, 0 that it
// succeeded.
ScriptResult runScript(const ScratchFolder& folder, const std::string& scriptText,
                       std::optional<double> tourSeconds) {
    ScriptResult result;
    auto script = HeadlessScript::parse(scriptText, result.error);
    if (!script) {
        result.exitCode = 2;
        return result;
    }
    InFolder inFolder(folder);
    if (!runHeadlessScript(std::move(*script), LocalTime{}, result.error, DebtFigures::fileName, tourSeconds))
        result.exitCode = 1;
    return result;
}

std::string scenarioScript(const std::string& name) {
    const std::string path = std::string(KLOK_SCENARIOS) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    // Marks the test as failed but does not stop it; the caller gets an empty script.
    if (!in) ADD_FAILURE() << "cannot read the scenario's script " << path;
    return wholeOf(in);
}

std::string textRow(const std::string& text, int row) {
    std::istringstream in(text);
    std::string line;
    for (int r = 1; std::getline(in, line); ++r)
        if (r == row) return line;
    // A row past the end of the text comes back empty, just like a blank one.
    return {};
}

::testing::AssertionResult matchesGolden(const Page& page, const std::string& name) {
    std::string folder = std::string(KLOK_TEST_DATA) + "/golden/";
    std::string reference = folder + name + ".png";
    std::string actual = folder + name + "-ACTUAL.png";
    std::string error;
    if (!std::filesystem::exists(reference)) {
        writePng(page, actual, error);
        return ::testing::AssertionFailure()
               << "no reference " << reference << "; wrote the page as " << actual
               << ": look at it, then rename it to " << name << ".png and commit it";
    }
    Page expected;
    if (!readPng(reference, expected, error)) return ::testing::AssertionFailure() << error;
    // Goes row by row from the top, so the difference reported is the topmost, and the leftmost in
    // its row.
    for (int y = 0; y < Page::height; ++y)
        for (int x = 0; x < Page::width; ++x)
            if (page.pixel(x, y) != expected.pixel(x, y)) {
                writePng(page, actual, error);
                return ::testing::AssertionFailure()
                       << name << ": first difference at (" << x << ", " << y << "): colour "
                       << int(page.pixel(x, y)) << ", reference " << int(expected.pixel(x, y)) << "; wrote "
                       << actual;
            }
    return ::testing::AssertionSuccess();
}

}  // namespace klok::testing
