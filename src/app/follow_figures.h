// `klok94 --print --follow [SECONDS]`: the figures of --print again every SECONDS, at the
// clock's whole seconds, for status bars and screen readers that read a stream of lines
// (waybar's continuous modules, i3blocks' persist, polybar's tail, conky): one line a moment,
// written and flushed at once, until the reader goes or a signal ends it. The process wakes
// once a line and sleeps in between.
#pragma once

#include "machine/host.h"

namespace klok {

struct Options;

struct FollowSchedule {
    // The moment whose figures the first line shows: the whole second it is now.
    static LocalTime firstLine(LocalTime now);
    // The next line's moment after `now`: the next whole second after it that is a multiple of
    // `seconds` counted from midnight (every minute on the minute for 60), midnight at the
    // latest.
    static LocalTime nextLine(LocalTime now, int seconds);
    // The line for a wake at `now`: the last such second that is not after it (after a suspend
    // the line shows the time it is, not the one it was due at).
    static LocalTime lineAt(LocalTime now, int seconds);
    // Hundredths from `from` to `to` (negative when `to` is earlier).
    static long long hundredthsBetween(LocalTime from, LocalTime to);
};

// Writes the lines until the reader of standard output goes (a closed pipe) or SIGINT, SIGTERM,
// SIGHUP or SIGPIPE comes: then 0, quietly. 1 when the data file cannot be read at the start
// or standard output cannot be written for another reason.
int followFigures(const Options& options);

}  // namespace klok
