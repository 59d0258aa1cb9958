// The headless script reader over any text: it either gives a script or an error naming the
// line. A script it gives (without its snapshot and text lines, which would write files) then
// runs in the headless host for a bounded number of idle steps: the virtual clock always
// reads a real date and a time of day below midnight, and the keys come out as they went in.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/clock.h"
#include "headless/headless_host.h"
#include "headless/headless_script.h"
#include "fuzz_host.h"

using namespace klok;

namespace {

void checkTime(const LocalTime& t) {
    const CivilDate& d = t.date;
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        fuzz::fail("the virtual clock reads an impossible date");
    if (t.hundredths < 0 || t.hundredths >= LocalTime::hundredthsPerDay)
        fuzz::fail("the time of day is out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto keys = HeadlessScript::parseKeys(text, error);
    if (keys) {
        for (const std::string& key : *keys)
            if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] != '\0'))
                fuzz::fail("a key is neither one character nor a 0 byte and a scan code");
    } else if (error.empty()) {
        fuzz::fail("refused keys without a reason");
    }

    error.clear();
    auto script = HeadlessScript::parse(text, error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) fuzz::fail("an error that names no line");
        return 0;
    }
    std::size_t keyCount = 0;
    std::erase_if(script->lines, [&](const ScriptLine& line) {
        if (line.kind == ScriptLine::Kind::keys) {
            std::vector<std::string> keys = script->keys(line);
            if (keys.empty()) fuzz::fail("a keys line without keys");
            keyCount += keys.size();
        }
        if (line.kind == ScriptLine::Kind::wait && line.hundredths < 0) fuzz::fail("a negative wait");
        return line.kind == ScriptLine::Kind::snapshot || line.kind == ScriptLine::Kind::text ||
               line.kind == ScriptLine::Kind::record;
    });
    if (script->start) checkTime(*script->start);

    HeadlessHost host(std::move(*script), LocalTime{{1994, 1, 15}, 4320000});
    std::size_t polled = 0;
    for (int step = 0; step < 20000 && !host.closeRequested(); ++step) {
        checkTime(host.now());
        while (!host.pollKey().empty()) ++polled;
        host.idle();
    }
    checkTime(host.now());
    while (!host.pollKey().empty()) ++polled;
    if (polled > keyCount) fuzz::fail("more keys came out than went in");
    return 0;
}
