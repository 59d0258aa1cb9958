#include "headless/headless_host.h"

#include <algorithm>
#include <limits>

#include "readback/page_text.h"
#include "headless/output_file.h"
#include "headless/png_file.h"

namespace klok {

// The start is read before the script is moved away. Lines ahead of the first wait run here, so
// their keys are buffered before the program first polls.
HeadlessHost::HeadlessHost(HeadlessScript script, LocalTime localNow) {
    state_.clock = VirtualClock(script.start.value_or(localNow));
    state_.script = std::move(script);
    runDueLines();
}

// Keeps a pointer, not a copy: later drawing shows in the files without another present(), and the
// page must outlive finish().
void HeadlessHost::present(Page& page) {
    state_.page = &page;
    page.dropChanges();  // nothing is sent anywhere: the snapshot and text lines read the page whole
}

std::string HeadlessHost::pollKey() { return state_.keys.pop(); }

bool HeadlessHost::closeRequested() { return state_.closed; }

LocalTime HeadlessHost::now() { return state_.clock.now(); }

const Page& HeadlessHost::shownPage() const {
    static const Page blank;  // before the program has shown a page
    return state_.page ? *state_.page : blank;
}

void HeadlessHost::sleepUntil(const Wake& wake) {
    const bool forKey = wake.key || !wake.seconds;
    const long long due = wake.seconds ? state_.clock.elapsed + VirtualClock::hundredthsToWake(*wake.seconds)
                                       : std::numeric_limits<long long>::max();
    // Nothing comes between two script lines: the clock moves from line to line, or to the
    // wake if that is sooner.
    do {
        long long nextLine = state_.waitUntil >= 0 ? state_.waitUntil : state_.clock.elapsed + 1;
        passTime(std::min(due, nextLine));
    } while (!state_.closed && !(forKey && !state_.keys.empty()) && state_.clock.elapsed < due);
}

void HeadlessHost::passTime(long long until) {
    ++state_.clock.elapsed;
    sampleRecordings();
    if (until > state_.clock.elapsed) {
        state_.clock.elapsed = until;  // the page has not changed meanwhile
        sampleRecordings();
    }
    runDueLines();
}

void HeadlessHost::sampleRecordings() {
    auto& recordings = state_.recordings;
    for (auto& recording : recordings) {
        if (!recording->sample(shownPage(), state_.clock.elapsed)) continue;
        noteError(recording->error());
        recording.reset();
    }
    recordings.erase(std::remove(recordings.begin(), recordings.end(), nullptr), recordings.end());
}

// Keeps the first error. An empty string means none, so callers pass a recording's error
// unchecked.
void HeadlessHost::noteError(const std::string& error) {
    if (!error.empty() && state_.writeError.empty()) state_.writeError = error;
}

void HeadlessHost::startRecording(const ScriptLine& line) {
    std::string error;
    auto recording = GifRecorder::start(state_.script.path(line), "line " + std::to_string(line.lineNumber),
                                        shownPage(), state_.clock.elapsed, line.hundredths, error);
    if (!recording) {
        noteError(error);
        return;
    }
    if (state_.closed) {  // after the program's end: the last page alone
        recording->finish(state_.clock.elapsed);
        noteError(recording->error());
        return;
    }
    state_.recordings.push_back(std::move(recording));
}

void HeadlessHost::runDueLines() {
    auto& lines = state_.script.lines;
    while (!state_.closed && state_.next < lines.size()) {
        const ScriptLine& line = lines[state_.next];
        switch (line.kind) {
            case ScriptLine::Kind::wait:
                // The end is fixed on the first visit: a wait of 0.5 met at 100 ends at 150, and
                // until then each call returns without moving `next`.
                if (state_.waitUntil < 0) state_.waitUntil = state_.clock.elapsed + line.hundredths;
                if (state_.clock.elapsed < state_.waitUntil) return;
                state_.waitUntil = -1;
                break;
            // A later wait counts from the moved time: suspend 2 at 100 gives 300, so a following
            // wait 1 ends at 400.
            case ScriptLine::Kind::suspend:
                // time passes inside this one idle step: the program does not run meanwhile
                state_.clock.elapsed += line.hundredths;
                break;
            case ScriptLine::Kind::keys:
                for (std::string& key : state_.script.keys(line)) state_.keys.push(std::move(key));
                break;
            case ScriptLine::Kind::snapshot:
            case ScriptLine::Kind::text:
                write(line);
                break;
            case ScriptLine::Kind::record:
                startRecording(line);
                break;
            case ScriptLine::Kind::quit:
                state_.closed = true;
                break;
            case ScriptLine::Kind::clock:
                break;
        }
        ++state_.next;
    }
    if (state_.next >= lines.size()) state_.closed = true;  // the script has run out
}

void HeadlessHost::write(const ScriptLine& line) {
    const Page& page = shownPage();
    const std::string path = state_.script.path(line);
    std::string error;
    bool written = line.kind == ScriptLine::Kind::snapshot ? writePng(page, path, error)
                                                           : writeOutputFile(path, readText(page), error);
    if (!written) noteError("line " + std::to_string(line.lineNumber) + ": " + error);
}

bool HeadlessHost::finish(std::string& error) {
    // Recordings still running end with the program: on the page it left when it ended by
    // itself, or, when the script's end closed it, on the last page it held (what it draws as
    // it goes is held no time).
    const bool endedByItself = !state_.closed;
    for (auto& recording : state_.recordings) {
        if (endedByItself) recording->sample(shownPage(), state_.clock.elapsed);
        recording->finish(state_.clock.elapsed);
        noteError(recording->error());
    }
    state_.recordings.clear();
    state_.closed = true;
    auto& lines = state_.script.lines;
    for (; state_.next < lines.size(); ++state_.next) {
        const ScriptLine& line = lines[state_.next];
        if (line.kind == ScriptLine::Kind::snapshot || line.kind == ScriptLine::Kind::text) write(line);
        if (line.kind == ScriptLine::Kind::record) startRecording(line);
    }
    error = state_.writeError;
    return error.empty();
}

}  // namespace klok
