// What klok94 and klok94-window share once the command line is read: the answers that need no
// host, the headless and terminal hosts, and the program run on a host. Each program adds only
// its way to the window.
#pragma once

#include <optional>
#include <string>

#include "app/options.h"
#include "model/debt_figures.h"
#include "headless/headless_script.h"

namespace klok {

class Host;

// A screensaver is ended with SIGTERM, as soon as its daemon likes. SIGTERM is held back from
// the program's first instruction (holdTermination, before main), let in again at once once the
// command line asks for no screensaver, and otherwise held across the start of the window
// program until the window host's own handling is in place (letTerminationIn), which ends the
// program with status 0 on it, one that came meanwhile too.
void holdTermination();
void letTerminationInUnlessScreensaver(const Options& options);
void letTerminationIn();

// The exit status of help, version, a command-line error and --print; nothing when a host is
// to run.
std::optional<int> answerWithoutHost(const Options& options);

// A data file that does not give the figures is worth a word before the clock starts: one
// named with --data that is not there, or a file that cannot be read or lacks figures.
void warnAboutDataFile(const Options& options);

// The program on `host`, from start-up to the end, with the tour after `tourSeconds` without a
// key when they are given; the exit status.
int run(Host& host, const std::string& dataFile, std::optional<double> tourSeconds = std::nullopt);

// The whole program on a headless script from start-up to its end (the figures from
// `dataFile`, the tour when `tourSeconds` are given), then the script's remaining snapshot and
// text lines. False when a file could not be written (the message is in `error`).
bool runHeadlessScript(HeadlessScript script, LocalTime localNow, std::string& error,
                       const std::string& dataFile = DebtFigures::fileName,
                       std::optional<double> tourSeconds = std::nullopt);

// With no display for the automatic choice (`why` says why): the exit status when the options
// ask for the window (--fullscreen, --scale), said on standard error; otherwise nothing, after
// a word when DISPLAY names a display that cannot be opened.
std::optional<int> refuseWithoutDisplay(const Options& options, const std::string& why);

// The headless or the terminal host as the options ask; for the automatic choice the terminal,
// or a word on why there is none. Warns first of a data file without the figures.
int runWithoutWindow(const Options& options);

}  // namespace klok
