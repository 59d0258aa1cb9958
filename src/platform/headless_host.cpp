/*
 * Runs the program on a virtual clock driven by a script, with no window. Time is counted in
 * hundredths since the start and moves on in idle, waitForEvent and suspend lines. After each
 * advance runDueLines carries out script lines until a wait holds it back, queuing keys, writing
 * files or closing the host.
 */
#include "platform/headless_host.h"

#include <algorithm>
#include <fstream>

#include "display/clock.h"
#include "core/startup.h"
#include "display/page_text.h"
#include "display/services.h"
#include "platform/png_file.h"

namespace klok {

HeadlessHost::HeadlessHost(HeadlessScript script, LocalTime localNow) {
    // Taken before the script is moved from; without a clock line the caller's local time serves.
    LocalTime start = script.start.value_or(localNow);
    state_.script = std::move(script);
    state_.startDays = daysFromCivil({start.year, start.month, start.day});
    state_.startHundredths = start.hundredths;
    runDueLines();
}

void HeadlessHost::present(const Page& page) {
    // Only the address is kept, so the page must outlive later snapshot and text lines.
    state_.page = &page;
    page.dropChanges();  // nothing is sent anywhere: the snapshot and text lines read the page whole
}

std::string HeadlessHost::pollKey() { return state_.keys.pop(); }

bool HeadlessHost::closeRequested() { return state_.closed; }

LocalTime HeadlessHost::now() {
    // A day is 8640000 hundredths: a start of 8639950 with 100 elapsed gives 8640050, which is the
    // next date at 50.
    long long total = state_.startHundredths + state_.elapsed;
    CivilDate date = civilFromDays(state_.startDays + static_cast<long>(total / 8640000));
    return {date.year, date.month, date.day, static_cast<long>(total % 8640000)};
}

void HeadlessHost::idle() {
    ++state_.elapsed;
    runDueLines();
}

void HeadlessHost::waitForEvent() {
    // Jumps straight to the end of a pending wait; with none pending, time still moves on one
    // hundredth.
    state_.elapsed = std::max(state_.elapsed + 1, state_.waitUntil);
    runDueLines();
}

void HeadlessHost::runDueLines() {
    auto& lines = state_.script.lines;
    while (!state_.closed && state_.next < lines.size()) {
        const ScriptLine& line = lines[state_.next];
        switch (line.kind) {
            case ScriptLine::Kind::wait:
                // The deadline is set once, when the line is first reached, and next stays here
                // until it passes: 50 hundredths begun at 200 end at 250.
                if (state_.waitUntil < 0) state_.waitUntil = state_.elapsed + line.hundredths;
                if (state_.elapsed < state_.waitUntil) return;
                state_.waitUntil = -1;
                break;
            case ScriptLine::Kind::suspend:
                // time passes inside this one idle step: the program does not run meanwhile
                state_.elapsed += line.hundredths;
                break;
            case ScriptLine::Kind::keys:
                for (const std::string& key : line.keys) state_.keys.push(key);
                break;
            case ScriptLine::Kind::snapshot:
            case ScriptLine::Kind::text:
                write(line);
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
    Page blank;
    const Page& page = state_.page ? *state_.page : blank;
    std::string error;
    if (line.kind == ScriptLine::Kind::snapshot) {
        // A failed write does not stop the script; the first error is kept for finish to report.
        if (!writePng(page, line.path, error) && state_.writeError.empty())
            state_.writeError = "line " + std::to_string(line.lineNumber) + ": " + error;
        return;
    }
    std::ofstream out(line.path, std::ios::binary);
    out << readText(page);
    if (!out && state_.writeError.empty())
        state_.writeError = "line " + std::to_string(line.lineNumber) + ": cannot write " + line.path;
}

bool HeadlessHost::runProgram(HeadlessScript script, LocalTime localNow, std::string& error) {
    HeadlessHost host(std::move(script), localNow);
    Services services(host);
    Startup::run(services);  // it ends by showing the last page
    return host.finish(error);
}

bool HeadlessHost::finish(std::string& error) {
    auto& lines = state_.script.lines;
    // For lines still left when the program ends, files are written from the last page presented;
    // keys and waits are passed over.
    for (; state_.next < lines.size(); ++state_.next) {
        const ScriptLine& line = lines[state_.next];
        if (line.kind == ScriptLine::Kind::snapshot || line.kind == ScriptLine::Kind::text) write(line);
    }
    error = state_.writeError;
    return error.empty();
}

}  // namespace klok
