// The command line's refusals, one table: every option's, each naming the options that were
// given and nothing else; --help and --version answer whatever options come with them, and
// refuse what is no option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace klok {
namespace {

// Each row goes through Options::parse on its own, and both the action and the message are
// compared. Rows with more than one fault also fix which one is reported: --help with --bogus is
// refused for the unknown word, and --print --follow abc for the bad value.
TEST(Options, EveryRefusalNamesWhatWasGiven) {
    struct Case {
        // One string per argument, already split and without the program's name: --tour=soon is
        // one string, --tour abc is two, and a date with its time is one string with a space
        // inside.
        std::vector<std::string> arguments;
        // Compared for equality, so rewording a refusal in the parser means changing its row here
        // too.
        std::string error;  // the whole message
    };
    // Starts without an article so that it fits both wordings, "'abc' is no ..." and "--tour takes
    // a ...".
    const std::string tourRange = "number of seconds from 1 to 86400";
    // Unlike the tour's range this one says "whole": 2.5 is a number, so it gets the "takes a"
    // wording with the range, while abc is quoted as no number at all.
    const std::string followRange = "whole number of seconds from 1 to 86400";
    // Where two hosts clash, the message names them in the order and spelling they were given:
    // -root keeps its single dash, and --window-id comes before --terminal because it was typed
    // first.
    const std::vector<Case> cases = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"abc"}, "unknown option 'abc'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--version", "extra"}, "unknown option 'extra'"},
        {{"-V", "--window", "x"}, "unknown option 'x'"},
        // a value that is no number is named with its option; a number out of range gets the range
        {{"--tour", "abc"}, "--tour: 'abc' is no " + tourRange},
        {{"--tour=soon"}, "--tour: 'soon' is no " + tourRange},
        {{"--tour", "0"}, "--tour takes a " + tourRange},
        {{"--tour", "-5"}, "--tour takes a " + tourRange},
        {{"--tour", "86401"}, "--tour takes a " + tourRange},
        {{"--tour="}, "--tour takes a " + tourRange},
        {{"--print", "--follow", "abc"}, "--follow: 'abc' is no " + followRange},
        {{"--follow", "2.5"}, "--follow takes a " + followRange},
        {{"--follow", "0"}, "--follow takes a " + followRange},
        {{"--follow="}, "--follow takes a " + followRange},
        {{"--scale", "abc"}, "--scale needs a whole number from 1 to 16"},
        {{"--scale", "17"}, "--scale needs a whole number from 1 to 16"},
        {{"--scale"}, "--scale needs a whole number from 1 to 16"},
        {{"--headless"}, "--headless needs a SCRIPT"},
        {{"--data="}, "--data needs a FILE"},
        {{"--window-id", "abc"}, "--window-id needs an X window id, decimal or 0x hexadecimal"},
        {{"--at"}, "--at needs a date and time, \"MM-DD-YYYY HH:MM:SS\""},
        {{"--print", "--at", "01-15-0050 12:00:00"}, "--at: 01-15-0050 is outside the years 1980 to 2099"},
        {{"--print", "--at", "01-15-1979 12:00:00"}, "--at: 01-15-1979 is outside the years 1980 to 2099"},
        {{"--at", "01-15-1994 12:00:00"}, "--at goes with --print"},
        // two hosts: the two given
        {{"--window", "--terminal"}, "--window and --terminal are two ways to show the clock: choose one"},
        {{"--window-id", "5", "--terminal"},
         "--window-id and --terminal are two ways to show the clock: choose one"},
        {{"-root", "--headless", "s"}, "-root and --headless are two ways to show the clock: choose one"},
        // the figures and a host, the window's options or the tour: only what was given
        {{"--scale", "16", "--print"}, "--scale is for the window, not --print"},
        {{"--json", "--fullscreen"}, "--fullscreen is for the window, not --json"},
        {{"--fullscreen", "--scale", "2", "--follow"},
         "--fullscreen and --scale are for the window, not --follow"},
        {{"--follow", "--window"}, "--follow shows no clock: leave out --window"},
        {{"--print", "--window-id", "5"}, "--print shows no clock: leave out --window-id"},
        {{"--json", "--tour"}, "--tour shows the clock's screens, not --json"},
        {{"--follow", "--at", "01-15-1994 12:00:00"},
         "--follow writes the figures as the clock goes: leave out --at"},
        {{"--terminal", "--scale", "2"}, "--scale is for the window, not --terminal"},
        {{"--headless", "s", "--fullscreen"}, "--fullscreen is for the window, not --headless"},
        {{"--root", "--scale", "2"},
         "--scale is for the window: the screensaver fills the window it is given"},
        // the figures' forms
        {{"--format"}, "--format needs a TEMPLATE, such as '{debt}'"},
        {{"--format", "{nope}"},
         "--format: there is no figure {nope}; there are {debt}, {per_taxpayer}, {per_head}, "
         "{cars_per_hour}, "
         "{millions_per_hour}, {date}"},
        {{"--format", "{debt"}, "--format: a { without its }: write {{ for a brace"},
        {{"--format", "a}b"}, "--format: a } without its {: write }} for a brace"},
        {{"--format", "a\nb"}, "--format: a line cannot hold a line feed"},
        {{"--json", "--waybar"}, "--json and --waybar are ways to write the figures: choose one"},
        {{"--format", "{debt}", "--follow", "--json"},
         "--format and --json are ways to write the figures: choose one"},
        {{"--waybar", "--window"}, "--waybar shows no clock: leave out --window"},
    };
    for (const Case& c : cases) {
        // The row's arguments joined again, such as "--tour 0 ", to tell which row failed, since
        // the loop sets no trace of its own.
        std::string line;
        for (const std::string& a : c.arguments) line += a + " ";
        Options options = Options::parse(c.arguments);
        // EXPECT and not ASSERT, so that a failing row still shows its message below and the later
        // rows still run.
        EXPECT_EQ(options.action, Options::Action::error) << line;
        EXPECT_EQ(options.error, c.error) << line;
    }
}

// Here --version answers although --scale has the value x, while the table above has --scale abc
// refused when it stands alone.
TEST(Options, HelpAndVersionAnswerWhateverOptionsComeWithThem) {
    struct Case {
        std::vector<std::string> arguments;
        // With -V before --help the answer is the version; the reverse order has no row.
        Options::Action action;
    };
    // The temporary vector is itself the loop's range, so it lives until the loop ends and c stays
    // valid.
    for (const Case& c : std::vector<Case>{
             {{"--help"}, Options::Action::help},
             {{"-h", "--window"}, Options::Action::help},
             {{"--window", "--terminal", "--help"}, Options::Action::help},  // a refusal it answers instead
             {{"--version", "--scale", "x"}, Options::Action::version},
             {{"-V", "--help"}, Options::Action::version},
         }) {
        Options options = Options::parse(c.arguments);
        // On a mismatch options.error tells why the parser refused. A row needs at least one
        // argument, because front() on an empty vector is undefined.
        EXPECT_EQ(options.action, c.action) << c.arguments.front() << ": " << options.error;
    }
}

}  // namespace
}  // namespace klok
