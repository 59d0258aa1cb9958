// The screensaver's command line: the window it is given by --root, --window-id or the
// XSCREENSAVER_WINDOW a daemon sets, the tour it turns on, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace klok {
namespace {

using Host = Options::Host;

TEST(ScreensaverOptions, TheWindowItIsGiven) {
    struct Case {
        std::vector<std::string> arguments;
        std::string screensaverWindow;  // XSCREENSAVER_WINDOW
        Host host;
        bool root;
        unsigned long windowId;
    };
    for (const Case& c : std::vector<Case>{
             {{"--root"}, "", Host::screensaver, true, 0},
             {{"-root"}, "", Host::screensaver, true, 0},  // as daemons start xscreensaver's programs
             {{"--window-id", "0x200001"}, "", Host::screensaver, false, 0x200001},
             {{"--window-id=2097153"}, "", Host::screensaver, false, 2097153},
             {{"-window-id", "0X1aF"}, "", Host::screensaver, false, 0x1af},
             {{"--window-id", "0x1fffffff"}, "", Host::screensaver, false, 0x1fffffff},  // the largest X id
             {{"--root"}, "0x50d", Host::screensaver, false, 0x50d},                     // xscreensaver's way
             {{"--root", "--data", "f.dat"}, "1293", Host::screensaver, false, 1293},
             {{}, "0x50d", Host::screensaver, false, 0x50d},  // a daemon that gives no option
             {{"--data", "f.dat"}, "0x50d", Host::screensaver, false, 0x50d},
             {{"--window-id", "0x10"}, "0x20", Host::screensaver, false, 0x10},  // named outright: that one
             // xscreensaver's settings dialog starts its preview so, with the window in both.
             {{"--root", "--window-id", "0x200E22"}, "0x200E22", Host::screensaver, false, 0x200e22},
             {{"--window-id", "5", "--root"}, "", Host::screensaver, false, 5},
             // Asked for another host, or for a window of its own: the daemon's window is not meant.
             {{"--window"}, "0x50d", Host::window, false, 0},
             {{"--terminal"}, "0x50d", Host::terminal, false, 0},
             {{"--headless", "s.txt"}, "0x50d", Host::headless, false, 0},
             {{"--fullscreen"}, "0x50d", Host::automatic, false, 0},
             {{}, "", Host::automatic, false, 0},
         }) {
        std::string name = "XSCREENSAVER_WINDOW=" + c.screensaverWindow;
        for (const std::string& argument : c.arguments) name += " " + argument;
        Options options = Options::parse(c.arguments, c.screensaverWindow);
        ASSERT_EQ(options.action, Options::Action::run) << name << ": " << options.error;
        EXPECT_EQ(options.host, c.host) << name;
        EXPECT_EQ(options.root, c.root) << name;
        EXPECT_EQ(options.windowId, c.windowId) << name;
        // The screensaver turns the tour on; nothing else does by itself.
        EXPECT_EQ(options.tourSeconds.has_value(), c.host == Host::screensaver) << name;
    }
    EXPECT_EQ(Options::parse({"--root"}).dataFilePath(), "KLOKFY93.DAT");
    EXPECT_EQ(Options::parse({"--root", "--data", "f.dat"}).dataFilePath(), "f.dat");
    EXPECT_EQ(Options::parse({"--print"}, "0x50d").action, Options::Action::print);
    // The tour starts after ten seconds of the counting main screen, as the manual says; the
    // settings dialog's delay and its "off" come as --tour.
    EXPECT_EQ(Options::parse({"--root"}).tourSeconds, 10.0);
    EXPECT_EQ(Options::parse({"--root", "--tour", "300"}).tourSeconds, 300.0);
    EXPECT_FALSE(Options::parse({"--root", "--tour", "off"}).tourSeconds);
    EXPECT_FALSE(Options::parse({"--tour=off"}, "0x50d").tourSeconds);
    EXPECT_FALSE(Options::parse({"--window", "--tour", "5", "--tour", "off"}).tourSeconds);
    // Set but empty, XSCREENSAVER_WINDOW names no window: as if it were not set.
    EXPECT_EQ(Options::parse({}, "").host, Host::automatic);
    EXPECT_TRUE(Options::parse({"--root"}, "").root);
}

TEST(ScreensaverOptions, WhatItRefuses) {
    struct Case {
        std::vector<std::string> arguments;
        std::string screensaverWindow;
        std::string error;
    };
    const std::string badId = "--window-id needs an X window id, decimal or 0x hexadecimal";
    for (const Case& c : std::vector<Case>{
             {{"--window-id"}, "", badId},
             {{"--window-id="}, "", badId},
             {{"--window-id", "0"}, "", badId},
             {{"--window-id", "0x"}, "", badId},
             {{"--window-id", "-5"}, "", badId},
             {{"--window-id", "+5"}, "", badId},
             {{"--window-id", " 5"}, "", badId},
             {{"--window-id", "12ab"}, "", badId},        // hexadecimal digits without 0x
             {{"--window-id", "0x20000000"}, "", badId},  // no X id is that large
             {{"--window-id", "99999999999999999999999"}, "", badId},
             {{"--root", "--window"}, "", "--root and --window are two ways to show the clock: choose one"},
             {{"--terminal", "--window-id", "5"},
              "",
              "--terminal and --window-id are two ways to show the clock: choose one"},
             {{"--root", "--scale", "2"}, "", "the screensaver fills the window it is given"},
             {{"--fullscreen", "--window-id", "5"}, "", "the screensaver fills the window it is given"},
             {{"--root", "--print"}, "", "--print shows no clock"},
             {{"--root"}, "junk", "XSCREENSAVER_WINDOW=junk is not an X window id"},
             {{"--root"}, "0", "XSCREENSAVER_WINDOW=0 is not an X window id"},
             {{}, "0x", "XSCREENSAVER_WINDOW=0x is not an X window id"},
         }) {
        std::string name = "XSCREENSAVER_WINDOW=" + c.screensaverWindow;
        for (const std::string& argument : c.arguments) name += " " + argument;
        Options options = Options::parse(c.arguments, c.screensaverWindow);
        EXPECT_EQ(options.action, Options::Action::error) << name;
        EXPECT_NE(options.error.find(c.error), std::string::npos) << name << ": " << options.error;
    }
}

}  // namespace
}  // namespace klok
