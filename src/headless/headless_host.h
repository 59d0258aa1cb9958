// The headless host: the program against a virtual clock, driven by a script of keys, waits
// and snapshots. A sleep moves the virtual clock straight to the program's wake, or to the
// next script line that falls due before it, and carries out the lines that do; the run takes
// as long as the machine needs, and no longer for the hundredths no one looks at.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "headless/gif_recorder.h"
#include "headless/headless_script.h"
#include "headless/virtual_clock.h"
#include "posix/posix_host.h"

namespace klok {

class HeadlessHost : public PosixHost {
public:
    // `localNow` is the start when the script has no clock line.
    HeadlessHost(HeadlessScript script, LocalTime localNow);

    // Remembers the page, so that snapshot and text lines can write it, and drops its changes.
    void present(Page& page) override;
    // The oldest scripted key that has fallen due, or "".
    std::string pollKey() override;
    // True after a quit line, or once the script has run out.
    bool closeRequested() override;
    // The virtual date and time.
    LocalTime now() override;
    // Virtual time runs on to the wake's moment, or until a scripted key comes for a wake that
    // takes one, or the script asks to close, carrying out the lines that fall due on the way:
    // what a program that asked hundredth after hundredth would see, without the hundredths
    // in which nothing happens. At least one hundredth passes.
    void sleepUntil(const Wake& wake) override;
    // The hundredths of virtual time that have passed since the start.
    long long elapsed() const { return state_.clock.elapsed; }
    // One hundredth of virtual time passes (for tests that step the clock themselves).
    void idle() { passTime(state_.clock.elapsed + 1); }

    // After the program ended: the remaining snapshot and text lines write the last page.
    // False when a file could not be written (the message is in `error`).
    bool finish(std::string& error);
    // A key into the buffer now, as a `keys` line would put it (for tests that drive the
    // program step by step).
    void pushKey(std::string key) { state_.keys.push(std::move(key)); }

private:
    // The page last presented, or a blank one before the first.
    const Page& shownPage() const;
    // Virtual time on to `until` (at least a hundredth): the recordings take the page a
    // hundredth on, as the program left it, and at `until`; then the lines that fall due run.
    void passTime(long long until);
    void sampleRecordings();
    void runDueLines();
    void write(const ScriptLine& line);
    void startRecording(const ScriptLine& line);
    void noteError(const std::string& error);

    struct State {
        HeadlessScript script;
        std::size_t next = 0;      // the next script line to carry out
        VirtualClock clock;        // the virtual time; elapsed counts the hundredths passed
        long long waitUntil = -1;  // end of the wait line in progress
        bool closed = false;
        const Page* page = nullptr;
        KeyBuffer keys;
        std::vector<std::unique_ptr<GifRecorder>> recordings;  // running alongside the lines
        std::string writeError;
    } state_;
};

}  // namespace klok
