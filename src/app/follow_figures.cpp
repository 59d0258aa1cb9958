#include "app/follow_figures.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/print_figures.h"
#include "posix/held_signals.h"
#include "posix/system_time.h"

namespace klok {

namespace {

volatile sig_atomic_t endRequested = 0;

void requestEnd(int) { endRequested = 1; }

// The signals that end the lines quietly, with status 0.
constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// requestEnd for the ending signals; the set of those it handles. A signal that whoever started
// the process ignores stays ignored (nohup's SIGHUP, a background job's SIGINT); a closed pipe
// still ends the lines through EPIPE.
sigset_t handleEndingSignals() {
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : endingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN && signal != SIGPIPE) continue;
        struct sigaction action {};
        action.sa_handler = requestEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: the write or the sleep it interrupts returns
        sigaction(signal, &action, nullptr);
        sigaddset(&handled, signal);
    }
    return handled;
}

// Standard output and the ending signals. The signals are held off while the figures are
// worked out and let in while the process sleeps and while it writes (a reader that stops
// reading cannot hold a signal off).
class LineOutput {
public:
    LineOutput() : held_(handleEndingSignals()) {}

    enum class Outcome { written, ended, failed };

    // The whole line at once, or what ended it.
    Outcome write(const std::string& line) {
        std::size_t done = 0;
        int error = 0;
        {
            HeldSignals::LetIn letIn(held_);
            while (done < line.size() && !endRequested) {
                ssize_t count = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
                if (count > 0) {
                    done += static_cast<std::size_t>(count);
                } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                    // standard output shared with a program that made it non-blocking: wait for room
                    pollfd out{STDOUT_FILENO, POLLOUT, 0};
                    poll(&out, 1, -1);
                } else if (count < 0 && errno != EINTR) {
                    error = errno;
                    break;
                }
            }
        }
        if (endRequested || error == EPIPE) return Outcome::ended;
        if (error == 0) return Outcome::written;
        std::cerr << "klok94: cannot write the figures: " << std::strerror(error) << "\n";
        return Outcome::failed;
    }

    // Sleeps up to `milliseconds`; false when a signal came or standard output's reader went
    // (the end of a pipe closed, a terminal hung up) meanwhile.
    bool sleep(int milliseconds) {
        if (endRequested) return false;
        // No events asked for: only an error or a hang-up of standard output wakes the sleep.
        pollfd out{STDOUT_FILENO, 0, 0};
        timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
        int ready = ppoll(&out, 1, &timeout, held_.sleepMask());
        return !endRequested && !(ready > 0 && out.revents != 0);
    }

private:
    HeldSignals held_;
};

// The universal moment of the next line after `now`.
long long lineDue(const ZonedTime& now, int seconds) {
    LocalTime next = FollowSchedule::nextLine(now.local, seconds);
    return now.universalHundredths + FollowSchedule::hundredthsBetween(now.local, next);
}

}  // namespace

LocalTime FollowSchedule::firstLine(LocalTime now) {
    return {now.date, now.hundredths - now.hundredths % 100};
}

LocalTime FollowSchedule::nextLine(LocalTime now, int seconds) {
    const long step = seconds * 100L;
    long next = (now.hundredths / step + 1) * step;
    // The last step of a day ends at the next midnight.
    if (next >= LocalTime::hundredthsPerDay) return LocalTime{now.date, 0}.plus(LocalTime::hundredthsPerDay);
    return {now.date, next};
}

LocalTime FollowSchedule::lineAt(LocalTime now, int seconds) {
    return {now.date, now.hundredths - now.hundredths % (seconds * 100L)};
}

long long FollowSchedule::hundredthsBetween(LocalTime from, LocalTime to) {
    return to.hundredthsSince1970() - from.hundredthsSince1970();
}

int followFigures(const Options& options) {
    DebtFigures figures;
    if (!loadShownFigures(options, figures, &std::cerr)) return 1;
    const int seconds = options.followSeconds;
    LineOutput output;
    SystemTime clock;
    LocalTime moment = FollowSchedule::firstLine(clock.now());
    for (;;) {
        ShownFigures shown = ShownFigures::at(figures, moment);
        switch (output.write(shown.asOptionsAsk(options, true))) {
            case LineOutput::Outcome::written:
                break;
            case LineOutput::Outcome::ended:
                return 0;
            case LineOutput::Outcome::failed:
                return 1;
        }
        // One sleep to the next line, counted on the universal clock: a fall-back's repeated
        // hour is passed second by second as any other. Only when the clock was set back
        // meanwhile is the next line after the time it is now.
        ZonedTime now = clock.zonedNow();
        long long due = lineDue(now, seconds);
        while (due > now.universalHundredths) {
            if (!output.sleep(clock.millisecondsFor(due - now.universalHundredths))) return 0;
            now = clock.zonedNow();
            if (due - now.universalHundredths > seconds * 100L) due = lineDue(now, seconds);
        }
        // Each line's figures are those of a main screen started then, which reads the file.
        loadShownFigures(options, figures, nullptr);
        moment = FollowSchedule::lineAt(now.local, seconds);
    }
}

}  // namespace klok
