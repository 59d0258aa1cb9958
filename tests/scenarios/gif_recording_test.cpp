// The headless host's recordings: the GIF decodes (giflib) to frames on the 16-colour palette,
// each holding only the rectangle that changed, whose delays add up to the recorded time, and
// whose last frame is the page a snapshot takes at the end, also when a suspension passes the
// end; a minute of the main screen stays under a megabyte.
#include <gtest/gtest.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

#include "pixels/palette.h"
#include "headless/png_file.h"
#include "window/window_frame.h"
#include "support/gif_frames.h"
#include "support/test_rig.h"

namespace klok {
namespace {

using namespace klok::testing;

struct Film {
    std::vector<GifCanvas> frames;  // composed, as shown
    std::vector<int> delays;
    std::vector<PageRect> rectangles;
    int colors = 0;
};

::testing::AssertionResult decode(const std::string& path, Film& film) {
    int code = 0;
    std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(
        DGifOpenFileName(path.c_str(), &code), [](GifFileType* g) { DGifCloseFile(g, nullptr); });
    if (!gif) return ::testing::AssertionFailure() << "cannot open " << path << ": " << GifErrorString(code);
    if (DGifSlurp(gif.get()) != GIF_OK) return ::testing::AssertionFailure() << "cannot decode " << path;
    if (gif->SWidth != Page::width || gif->SHeight != Page::height || !gif->SColorMap)
        return ::testing::AssertionFailure() << "not a 640x480 GIF with a palette";
    film.colors = gif->SColorMap->ColorCount;
    for (int i = 0; i < film.colors && i < 16; ++i) {
        const GifColorType& c = gif->SColorMap->Colors[i];
        std::uint32_t rgb = static_cast<std::uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue);
        if (rgb != vgaPalette[static_cast<std::size_t>(i)])
            return ::testing::AssertionFailure() << "colour " << i << " is not the palette's";
    }
    GifCanvas canvas{};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        layFrame(canvas, image);
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif.get(), i, &control) != GIF_OK)
            return ::testing::AssertionFailure() << "frame " << i << " has no delay";
        film.frames.push_back(canvas);
        film.delays.push_back(control.DelayTime);
        film.rectangles.push_back(PageRect::fromSize(image.ImageDesc.Left, image.ImageDesc.Top,
                                                     image.ImageDesc.Width, image.ImageDesc.Height));
    }
    return ::testing::AssertionSuccess();
}

// True when every edge of `r` holds a pixel that differs between the two frames: the
// rectangle is the smallest around the change.
bool tight(const PageRect& r, const std::array<std::uint8_t, Page::width * Page::height>& before,
           const std::array<std::uint8_t, Page::width * Page::height>& after) {
    auto differs = [&](int x, int y) {
        auto i = static_cast<std::size_t>(y * Page::width + x);
        return before[i] != after[i];
    };
    bool top = false, bottom = false, left = false, right = false;
    for (int x = r.x1; x <= r.x2; ++x) {
        top = top || differs(x, r.y1);
        bottom = bottom || differs(x, r.y2);
    }
    for (int y = r.y1; y <= r.y2; ++y) {
        left = left || differs(r.x1, y);
        right = right || differs(r.x2, y);
    }
    return top && bottom && left && right;
}

TEST(GifRecording, FramesOfTheChangesEndingWithTheSnapshot) {
    ScratchFolder folder;
    // Started after the first seconds, so that it covers ticks, cars and a key's screen.
    ScriptResult result = runScript(folder, scenarioScript("recording_to_the_menu.txt"));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    Film film;
    ASSERT_TRUE(decode(folder.file("film.gif"), film));
    EXPECT_EQ(film.colors, 16);
    ASSERT_GE(film.frames.size(), 27u);  // a frame a tick for the 3 s before the menu
    EXPECT_EQ(film.rectangles[0], (PageRect{0, 0, Page::width - 1, Page::height - 1}));
    int total = 0;
    for (std::size_t i = 0; i < film.frames.size(); ++i) {
        EXPECT_GE(film.delays[i], 1) << "frame " << i;
        total += film.delays[i];
        if (i > 0) {
            EXPECT_TRUE(tight(film.rectangles[i], film.frames[i - 1], film.frames[i])) << "frame " << i;
        }
    }
    EXPECT_EQ(total, 650);
    // The ticks come every 0.11 s while the clock counts: most frames are held that long.
    std::size_t tickLong = std::count(film.delays.begin(), film.delays.end(), 11);
    EXPECT_GT(tickLong, film.frames.size() / 2);

    Page snapshot;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("end.png"), snapshot, error)) << error;
    EXPECT_TRUE(std::equal(snapshot.pixels().begin(), snapshot.pixels().end(), film.frames.back().begin()));
}

TEST(GifRecording, AMinuteOfTheMainScreenStaysUnderAMegabyte) {
    ScratchFolder folder;
    ScriptResult result = runScript(folder, "clock 01-15-1994 12:00:00.00\nrecord minute.gif 60\nwait 60\n");
    ASSERT_EQ(result.exitCode, 0) << result.error;
    auto size = std::filesystem::file_size(folder.file("minute.gif"));
    std::cout << "60 s of the main screen: " << size << " bytes\n";
    EXPECT_LT(size, 1000000u);
    Film film;
    ASSERT_TRUE(decode(folder.file("minute.gif"), film));
    int total = 0;
    for (int delay : film.delays) total += delay;
    EXPECT_EQ(total, 6000);
}

TEST(GifRecording, TheProgramEndingEndsTheRecordingAndAWriteErrorFailsTheRun) {
    ScratchFolder folder;
    ScriptResult ended = runScript(folder, scenarioScript("recording_ended_by_q.txt"));
    ASSERT_EQ(ended.exitCode, 0) << ended.error;
    Film film;
    ASSERT_TRUE(decode(folder.file("short.gif"), film));
    int total = 0;
    for (int delay : film.delays) total += delay;
    EXPECT_GE(total, 200);
    EXPECT_LE(total, 300);
    // The last frame is the page Q leaves (the date alone), as the snapshot after the end.
    Page last;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("last.png"), last, error)) << error;
    EXPECT_TRUE(std::equal(last.pixels().begin(), last.pixels().end(), film.frames.back().begin()));

    ScriptResult failed = runScript(folder, "wait 1\nrecord no/such/folder/x.gif 1\nwait 1\n");
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.error.find("line 2: cannot write no/such/folder/x.gif"), std::string::npos)
        << failed.error;
}

// A script that ends inside a recording ends it on the last page the program held, and the
// delays add up to the time recorded: the page the program draws as the end closes it is held
// no time and is not a frame (a looping GIF would flash it once a loop).
TEST(GifRecording, AScriptEndingInsideARecordingEndsItOnItsLastRealFrame) {
    ScratchFolder folder;
    ScriptResult quit =
        runScript(folder, "clock 01-15-1994 12:00:00.00\nwait 1\nkeys q\nwait 1\nsnapshot quit.png\n");
    ASSERT_EQ(quit.exitCode, 0) << quit.error;
    Page quitPage;
    std::string error;
    ASSERT_TRUE(readPng(folder.file("quit.png"), quitPage, error)) << error;
    for (const char* script : {"record film.gif 10\nwait 3\n", "record film.gif 10\nwait 2.5\nquit\n"}) {
        SCOPED_TRACE(script);
        ScriptResult result =
            runScript(folder, std::string("clock 01-15-1994 12:00:00.00\nwait 1\n") + script);
        ASSERT_EQ(result.exitCode, 0) << result.error;
        Film film;
        ASSERT_TRUE(decode(folder.file("film.gif"), film));
        int total = 0;
        for (int delay : film.delays) total += delay;
        EXPECT_EQ(total, std::string(script).find("quit") != std::string::npos ? 250 : 300);
        EXPECT_GT(film.delays.back(), 1);
        EXPECT_FALSE(
            std::equal(quitPage.pixels().begin(), quitPage.pixels().end(), film.frames.back().begin()));
    }
}

// A suspension is time the page holds still: inside a recording it is the last frame's hold
// (split over copies past GIF's longest delay, 655.35 s), and one that passes the recording's
// end ends the recording at its end, on the page shown before it, whatever follows.
TEST(GifRecording, ARecordingLastsItsSecondsAcrossASuspension) {
    struct Case {
        const char* name;
        const char* script;
        int total;  // hundredths
    };
    const Case cases[] = {
        {"a suspension past the end",
         "record film.gif 30\nwait 2\nsnapshot before.png\nsuspend 100\nwait 5\n", 3000},
        {"a suspension inside",
         "record film.gif 30\nwait 2\nsuspend 10\nwait 18\nsnapshot after.png\nwait 1\n", 3000},
        {"a suspension past the longest delay",
         "record film.gif 2000\nwait 1\nsuspend 1500\nwait 499\nsnapshot after.png\nwait 1\n", 200000},
        {"a suspension far past the end", "record film.gif 10\nsnapshot before.png\nsuspend 1000\nwait 1\n",
         1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        ScriptResult result =
            runScript(folder, std::string("clock 01-15-1994 12:00:00.00\nwait 1\n") + c.script);
        ASSERT_EQ(result.exitCode, 0) << result.error;
        Film film;
        ASSERT_TRUE(decode(folder.file("film.gif"), film));
        int total = 0;
        for (int delay : film.delays) total += delay;
        EXPECT_EQ(total, c.total);
        // the last frame is the page the snapshot took before the suspension, or at the end
        const std::string snapshot =
            std::filesystem::exists(folder.file("before.png")) ? "before.png" : "after.png";
        Page page;
        std::string error;
        ASSERT_TRUE(readPng(folder.file(snapshot), page, error)) << error;
        EXPECT_TRUE(std::equal(page.pixels().begin(), page.pixels().end(), film.frames.back().begin()));
    }
}

}  // namespace
}  // namespace klok
