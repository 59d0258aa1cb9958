// The soak: the whole program on the headless host for hours of virtual time from 11:59 PM on
// New Year's Eve 1994 (so it runs across midnight), a random key every one to five seconds
// from every kind of key the keyboard gives, and the data file rewritten, cut short, emptied,
// deleted or replaced by a folder between restarts. After every restart the figures are those
// the file gives and the debt is the model's debt of that moment, and after the first tick the
// counter shows it; the heap in use does not grow. Quitting starts the program again, as a
// user would.
//
// The suite runs a short soak; KLOK_SOAK_HOURS sets another length (bench/soak.sh runs 48).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "program/main_screen.h"
#include "program/startup.h"
#include "readback/page_text.h"
#include "values/runtime_failure.h"
#include "headless/headless_host.h"
#include "support/test_rig.h"

#if defined(__SANITIZE_ADDRESS__)
#define KLOK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KLOK_ASAN 1
#endif
#endif
#if defined(KLOK_ASAN)
// from the sanitizer runtime (its header does not come with every compiler)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace klok {
namespace {

using testing::InFolder;
using testing::ScratchFolder;

// Bytes the program holds on the heap now (ASan's own count in a sanitizer build, which
// leaves out its quarantine; the C library's otherwise).
std::size_t heapInUse() {
#if defined(KLOK_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

long peakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Every kind of key: the commands in both cases, digits, Escape, Enter, Backspace, a blank,
// the arrows, the paging keys and the function keys.
std::vector<std::string> keySet() {
    std::vector<std::string> keys;
    for (char c : std::string("MHDGTFPSBCRQmhdgtfpsbcrq0123456789")) keys.emplace_back(1, c);
    for (const char* k : {"\\e", "\\r", "\\r", "\\b", "\\s", "{up}", "{down}", "{left}", "{right}", "{home}",
                          "{end}", "{pgup}", "{pgdn}", "{ins}", "{del}"})
        keys.emplace_back(k);
    for (int f = 1; f <= 10; ++f) keys.push_back("{f" + std::to_string(f) + "}");
    return keys;
}

// The script: the start, then a key after every wait of 1 to 5 seconds until `hours` have
// passed. The generator is std::mt19937 used without distributions, so every platform draws
// the same keys.
std::string soakScript(double hours, std::mt19937& random, long& keyCount) {
    const std::vector<std::string> keys = keySet();
    std::string script = "clock 12-31-1994 23:59:00.00\n";
    long total = static_cast<long>(hours * 360000);  // hundredths
    for (long at = 0; at < total;) {
        long wait = 100 + static_cast<long>(random() % 401);
        at += wait;
        script += "wait " + std::to_string(wait / 100) + "." + std::to_string(wait % 100 / 10) +
                  std::to_string(wait % 10) + "\nkeys " + keys[random() % keys.size()] + "\n";
        ++keyCount;
    }
    return script;
}

// The data file between two restarts, and the figures its next reading leaves.
class DataFileChanger {
public:
    explicit DataFileChanger(std::uint32_t seed) : random_(seed) {}

    // Changes the file, or leaves it as it is.
    void change() {
        std::error_code ignored;
        std::uint32_t pick = random_() % 100;
        if (pick < 40) return;
        std::filesystem::remove(DebtFigures::fileName, ignored);
        missing_ = false;
        sets_.clear();
        if (pick < 60) {
            writeWhole();
        } else if (pick < 72) {
            writeCut();
        } else if (pick < 78) {
            std::ofstream(DebtFigures::fileName, std::ios::binary);  // empty: every figure kept
        } else if (pick < 92) {
            missing_ = true;  // deleted: the defaults
        } else if (pick < 94) {
            // two figures without digits, then the end of the file
            std::ofstream(DebtFigures::fileName, std::ios::binary) << "abc def";
            sets_ = {{0, "0"}, {1, "0"}};
        } else if (pick < 97) {
            writeExtreme();
        } else {
            std::filesystem::create_directory(DebtFigures::fileName);  // unreadable: all kept
        }
    }

    // The figures after reading the file now, from the figures before it.
    DebtFigures expectedAfterReading(DebtFigures figures) const {
        if (missing_) {
            figures.setDefaults();
            return figures;
        }
        for (const auto& [index, text] : sets_) {
            if (index == 0) figures.deficit = std::strtod(text.c_str(), nullptr);
            if (index == 1) figures.debtAtYearStart = std::strtod(text.c_str(), nullptr);
            if (index == 2) figures.taxpayers = std::strtof(text.c_str(), nullptr);
        }
        return figures;
    }

private:
    // Three figures as whole numbers, taxpayers now and then 0.
    std::vector<std::string> wholeFigures() {
        return {
            std::to_string(100 + random_() % 900) + "000000000",
            std::to_string(1000 + random_() % 9000) + "000000000",
            random_() % 20 == 0 ? "0" : std::to_string(50000000 + random_() % 150000000),
        };
    }
    std::string separator() {
        static const char* separators[] = {",", ", ", " , ", "\r\n", "\n", " ", "\t"};
        return separators[random_() % 7];
    }
    void writeWhole() {
        std::vector<std::string> figures = wholeFigures();
        std::string content = figures[0] + separator() + figures[1] + separator() + figures[2];
        if (random_() % 2) content += "\r\n";
        std::ofstream(DebtFigures::fileName, std::ios::binary) << content;
        sets_ = {{0, figures[0]}, {1, figures[1]}, {2, figures[2]}};
    }
    // Figures at the ends of their ranges, which every screen must show without inf or nan.
    void writeExtreme() {
        static const char* extremes[][3] = {
            {"1.7E308", "1.7E308", "1E-45"}, {"-1.7E308", "-4E300", "-1E38"},
            {"1E300", "1E300", "1"},         {"0", "0", "0"},
            {"-325000000000", "0", "3E38"},
        };
        const auto& figures = extremes[random_() % 5];
        std::ofstream(DebtFigures::fileName, std::ios::binary)
            << figures[0] << "," << figures[1] << "," << figures[2];
        sets_ = {{0, figures[0]}, {1, figures[1]}, {2, figures[2]}};
    }
    // The file cut short: `whole` figures, then part of the next one's digits (or none). A
    // figure cut by the end of the file reads as the digits it kept.
    void writeCut() {
        std::vector<std::string> figures = wholeFigures();
        int whole = static_cast<int>(random_() % 3);
        std::string content;
        for (int i = 0; i < whole; ++i) {
            content += figures[static_cast<std::size_t>(i)] + separator();
            sets_.emplace_back(i, figures[static_cast<std::size_t>(i)]);
        }
        const std::string& next = figures[static_cast<std::size_t>(whole)];
        std::size_t kept = random_() % next.size();
        if (kept > 0) {
            content += next.substr(0, kept);
            sets_.emplace_back(whole, next.substr(0, kept));
        }
        std::ofstream(DebtFigures::fileName, std::ios::binary) << content;
    }

    std::mt19937 random_;
    bool missing_ = true;                            // no file before the first change
    std::vector<std::pair<int, std::string>> sets_;  // the figures the file sets, by index
};

struct SoakFigures {
    double virtualHours = 0;
    long keys = 0;
    long restarts = 0;
    long programRuns = 0;
    long mismatches = 0;
    std::string firstMismatch;
    double longestWithoutRestart = 0;           // virtual seconds
    std::string longestAfter;                   // the command that began it
    long peakRssAtStart = 0, peakRssAtEnd = 0;  // kilobytes
    std::size_t heapAtStart = 0, heapAtEnd = 0, heapHighest = 0;
    double wallSeconds = 0;
};

double virtualSeconds(HeadlessHost& host) {
    LocalTime now = host.now();
    return static_cast<double>(daysFromCivil(now.date)) * 86400.0 +
           static_cast<double>(now.hundredths) / 100.0;
}

class Soak {
public:
    Soak(double hours, std::uint32_t seed) : changer_(seed + 1) {
        std::mt19937 random(seed);
        std::string script = soakScript(hours, random, figures_.keys);
        std::string error;
        auto parsed = HeadlessScript::parse(script, error);
        if (!parsed) throw std::runtime_error("bad soak script: " + error);
        host_ = std::make_unique<HeadlessHost>(std::move(*parsed), LocalTime{});
    }

    SoakFigures run() {
        auto wallStart = std::chrono::steady_clock::now();
        double start = virtualSeconds(*host_);
        lastRestart_ = runStart_ = start;
        bool ended = false;
        while (!ended) ended = runProgramOnce();
        figures_.virtualHours = (virtualSeconds(*host_) - start) / 3600.0;
        figures_.peakRssAtEnd = peakRssKilobytes();
        figures_.heapAtEnd = heapInUse();
        figures_.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return figures_;
    }

private:
    // One run of the program from start-up to Q (false) or to the end of the script (true).
    bool runProgramOnce() {
        ++figures_.programRuns;
        auto services = std::make_unique<Services>(*host_);
        auto program = std::make_unique<Program>(*services);
        bool ended = false;
        try {
            Startup::prepare(*program);
            for (;;) {
                changer_.change();
                DebtFigures expected = changer_.expectedAfterReading(program->figures);
                DebtModel before = program->model;
                services->complete(Startup::loadFigures(*program));
                MainScreen::start(*program);
                afterRestart(*program, expected, before);
                MainScreen::Next next = services->complete(MainScreen::tick(*program));
                if (next == MainScreen::Next::tick) checkCounter(*program);
                while (next == MainScreen::Next::tick) next = services->complete(MainScreen::tick(*program));
                lastCommand_ = program->loop.pendingKey;
                if (next == MainScreen::Next::quit) break;
            }
        } catch (const QuitRequested&) {
            ended = true;
        }
        Startup::quit(*program);
        return ended;
    }

    void mismatch(const std::string& what) {
        if (figures_.mismatches++ == 0) figures_.firstMismatch = what;
    }

    // Right after a restart: the figures the file gives, and the debt of this moment (a step
    // of the model that fails keeps the field of the start before, as the program's does).
    void afterRestart(Program& program, const DebtFigures& expected, DebtModel model) {
        ++figures_.restarts;
        double now = virtualSeconds(*host_);
        if (now - lastRestart_ > figures_.longestWithoutRestart) {
            figures_.longestWithoutRestart = now - lastRestart_;
            figures_.longestAfter = lastCommand_;
        }
        lastRestart_ = now;
        const DebtFigures& got = program.figures;
        if (got.deficit != expected.deficit || got.debtAtYearStart != expected.debtAtYearStart ||
            got.taxpayers != expected.taxpayers)
            mismatch("figures after restart " + std::to_string(figures_.restarts));
        Services& io = program.services;
        model.computeFromDate(expected, io.clock.today(), io.clock.seconds());
        if (program.model.runningDebt != model.runningDebt)
            mismatch("debt after restart " + std::to_string(figures_.restarts) + " on " + io.clock.today());
        // the heap, once the first hour has filled every cache and buffer the program keeps
        std::size_t heap = heapInUse();
        if (figures_.heapAtStart == 0 && now - runStart_ >= 3600) {
            figures_.heapAtStart = heap;
            figures_.peakRssAtStart = peakRssKilobytes();
        }
        if (figures_.heapAtStart != 0) figures_.heapHighest = std::max(figures_.heapHighest, heap);
    }

    // After the first tick of a start: the counter shows the debt (as far as the row holds
    // it), and neither counter shows inf or nan. When that tick's key opened the menu and the
    // key that closed it is no command, the tick ends on the repaint after the menu, which
    // shows the debt with its cents.
    void checkCounter(Program& program) {
        std::string row = readRow(program.services.page, 6);
        auto debt = asDouble(program.model.runningDebt);
        auto shows = [&](const std::string& want) {
            std::size_t cells = std::min<std::size_t>(want.size(), 73);
            return testing::cells(row, 8, static_cast<int>(cells)) == want.substr(0, cells);
        };
        std::string want = NumberTemplate::format("$#,###,###,###,###", debt);
        if (!shows(want) && !shows(NumberTemplate::format("$#,###,###,###,###.##", debt)))
            mismatch("counter after restart " + std::to_string(figures_.restarts) + ": row 6 shows '" + row +
                     "', not '" + want + "' (or the same with cents)");
        std::string rows = row + readRow(program.services.page, 12);
        for (char& c : rows) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (rows.find("inf") != std::string::npos || rows.find("nan") != std::string::npos)
            mismatch("inf or nan after restart " + std::to_string(figures_.restarts));
    }

    std::unique_ptr<HeadlessHost> host_;
    DataFileChanger changer_;
    std::string lastCommand_;
    SoakFigures figures_;
    double lastRestart_ = 0;
    double runStart_ = 0;
};

double soakHours(double fallback) {
    const char* text = std::getenv("KLOK_SOAK_HOURS");
    return text ? std::atof(text) : fallback;
}

TEST(Soak, HoursOfRandomKeysAndDataFileChangesAcrossMidnight) {
    const double hours = soakHours(6);
    ScratchFolder folder;
    SoakFigures f = [&] {
        InFolder inFolder(folder);
        return Soak(hours, 19940101).run();
    }();

    std::printf(
        "soak: %.2f virtual hours, %ld keys, %ld restarts, %ld program runs, longest without a "
        "restart %.0f s\n",
        f.virtualHours, f.keys, f.restarts, f.programRuns, f.longestWithoutRestart);
    std::printf("soak: the longest began with the key \"%s\"\n", f.longestAfter.c_str());
    std::printf(
        "soak: peak RSS %ld KB after the first hour, %ld KB at the end; heap in use %zu bytes "
        "after the first hour, at most %zu later, %zu at the end\n",
        f.peakRssAtStart, f.peakRssAtEnd, f.heapAtStart, f.heapHighest, f.heapAtEnd);
    std::printf("soak: %.1f s wall time, %.0f virtual seconds per second\n", f.wallSeconds,
                f.virtualHours * 3600 / f.wallSeconds);

    EXPECT_GE(f.virtualHours, hours - 0.01);  // the run went the whole way: nothing hung it
    // random keys hold some screens a long time (the background page waits for Enter on a line
    // that is a number), but none for good
    EXPECT_GT(f.restarts, static_cast<long>(hours * 10));
    EXPECT_GT(f.programRuns, 1);
    EXPECT_LT(f.longestWithoutRestart, hours * 3600 / 2);
    EXPECT_EQ(f.mismatches, 0) << "first: " << f.firstMismatch;
    // flat: whatever the first hour has built, the rest of the run adds nothing that lasts
    ASSERT_GT(f.heapAtStart, 0u);
    EXPECT_LE(f.heapHighest, f.heapAtStart + 256 * 1024);
}

}  // namespace
}  // namespace klok
