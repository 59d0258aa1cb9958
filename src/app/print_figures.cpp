#include "app/print_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/options.h"
#include "model/data_file_warning.h"
#include "model/debt_model.h"
#include "model/error_policy.h"
#include "program/main_screen.h"
#include "display/clock.h"
#include "display/local_time_text.h"
#include "display/numeric.h"
#include "posix/plain_file.h"
#include "posix/system_time.h"
#include "whatif/change_date_command.h"

namespace klok {

namespace {

// A host that stands still at one moment: the clock reads the date and the seconds from it
// exactly as the main screen's clock does.
class MomentHost : public Host {
public:
    explicit MomentHost(LocalTime moment) : moment_(moment) {}
    void present(Page&) override {}
    std::string pollKey() override { return {}; }
    bool closeRequested() override { return false; }
    LocalTime now() override { return moment_; }
    void idle() override {}

private:
    LocalTime moment_;
};

// The clock's reading at virtual hundredth `h` (counted on past midnight), as Clock::seconds
// gives it: single precision, 0 at midnight.
float secondsAt(long long h) { return static_cast<float>(static_cast<double>(h % 8640000) / 100.0); }

// The cars-per-hour figure of the car panel: the main screen started at hundredth `start`
// ticks on (each tick's wait as the tick loop does it, on a clock that reads hundredths) and
// puts a car whenever the debt passes the threshold, until its second grid of 20 cars is full
// (the first grid also holds the start's wait for the first car). 0 when no car comes: a debt
// that does not grow puts none, and the car panel stays empty.
float secondGridRate(const DebtModel& model, long long start) {
    if (!(model.tickIncrement > 0)) return 0;
    constexpr int carsPerGrid = 20, gridsShown = 2, tickLimit = 100000;
    long long h = start, panelStart = start;
    float nextTick = Clock::secondsAfter(secondsAt(h), 1);
    double runningDebt = model.runningDebt, nextCarDebt = model.nextCarDebt;
    int cars = 0, grids = 0;
    for (int tick = 0; tick < tickLimit; ++tick) {
        // The tick's wait: a deadline taken just before midnight moves to just past it.
        for (float now = secondsAt(h); static_cast<double>(nextTick) - now > 0; now = secondsAt(++h))
            nextTick = MainScreen::deadlineAt(now, nextTick);
        nextTick = Clock::secondsAfter(secondsAt(h), DebtModel::tickHundredths);
        runningDebt += model.tickIncrement;
        if (!(runningDebt > nextCarDebt)) continue;
        nextCarDebt = model.nextCarDebtAfter(runningDebt);
        if (++cars < carsPerGrid) continue;
        cars = 0;
        double panelSeconds = static_cast<double>(secondsAt(h)) - static_cast<double>(secondsAt(panelStart));
        if (panelSeconds < 0) panelSeconds += 86400.0;
        panelStart = h;
        if (++grids < gridsShown) continue;
        float rate = 0;
        ErrorPolicy::attempt([&] { rate = toSingle(floorOf(72000.0f / toSingle(panelSeconds))); });
        return rate;
    }
    return 0;
}

// A figure through the main screen's template, without the blanks that pad its field.
std::string shown(std::string_view templateText, Number value) {
    std::string text;
    if (!ErrorPolicy::attempt([&] { text = NumberTemplate::format(templateText, value); })) return "-";
    std::erase(text, ' ');
    return text;
}

// The shortest text that reads back as the same double.
std::string plainNumber(double value) {
    if (!std::isfinite(value)) return "null";
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string cents(double value) {
    if (!std::isfinite(value)) return "null";
    char text[400];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

ShownFigures ShownFigures::at(const DebtFigures& figures, LocalTime moment) {
    MomentHost host(moment);
    Clock clock(host);
    DebtModel model;
    // The start of the main screen, then its first tick.
    model.computeFromDate(figures, clock.today(), clock.seconds());
    ShownFigures shown;
    shown.carsPerHour = secondGridRate(model, moment.hundredths);
    ErrorPolicy::attempt([&] { model.runningDebt = checkedDouble(model.runningDebt + model.tickIncrement); });
    shown.debt = model.runningDebt;
    // The tick writes the figure rounded down; when that fails the start's figure stays.
    shown.perTaxpayer = asSingle(model.perTaxpayer);
    ErrorPolicy::attempt([&] {
        shown.perTaxpayer = asDouble(DebtModel::perTaxpayerNow(model.runningDebt, figures.taxpayers));
    });
    shown.perHead = model.perCapita;
    ErrorPolicy::attempt([&] { shown.millionPerHour = model.millionPerHour(); });
    shown.date = clock.today();
    return shown;
}

std::string ShownFigures::asText() const {
    std::string text;
    text += "debt: " + shown("$#,###,###,###,###", asDouble(debt)) + "\n";
    text += "per taxpayer: " + shown("$##,###", perTaxpayer) + "\n";
    text += "per head: " + shown("$##,###", asSingle(perHead)) + "\n";
    text += "cars per hour: " + shown("##,###", asSingle(carsPerHour)) + "\n";
    text += "millions per hour: " + shown("$##", asDouble(millionPerHour)) + "\n";
    text += "date: " + date + "\n";
    return text;
}

std::string ShownFigures::asJson() const {
    std::string json = "{";
    json += "\"debt\": " + cents(debt);
    json += ", \"per_taxpayer\": " + plainNumber(perTaxpayer.value);
    json += ", \"per_head\": " + plainNumber(perHead);
    json += ", \"cars_per_hour\": " + plainNumber(carsPerHour);
    json += ", \"millions_per_hour\": " + plainNumber(millionPerHour);
    json += ", \"date\": \"" + date + "\"}\n";
    return json;
}

bool parseMoment(std::string_view text, LocalTime& moment, std::string& error) {
    error = "--at wants \"MM-DD-YYYY HH:MM:SS\", not \"" + std::string(text) + "\"";
    bool hundredthsGiven = text.size() == 22 && text[19] == '.';
    if ((text.size() != 19 && !hundredthsGiven) || text[2] != '-' || text[5] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    int hour, minute, second, hundredth = 0;
    if (!digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute) || !digitsAt(text, 17, 2, second) ||
        (hundredthsGiven && !digitsAt(text, 20, 2, hundredth)) || hour > 23 || minute > 59 || second > 59)
        return false;
    // The what-if date's year rule, then the clock's own check of the date.
    std::string date = std::string(text.substr(0, 6)) + ChangeDateCommand::applyYearRule(text.substr(6, 4));
    CivilDate civil;
    try {
        civil = Clock::parseDate(date);
    } catch (const RuntimeFailure&) {
        error = "--at: " + std::string(text.substr(0, 10)) +
                " is no date the clock can hold (a real day from 1980 to 2099)";
        return false;
    }
    moment = {civil, ((hour * 60L + minute) * 60L + second) * 100L + hundredth};
    error.clear();
    return true;
}

int printFigures(const Options& options, std::ostream& out, std::ostream& err) {
    LocalTime moment;
    if (options.at.empty()) {
        moment = SystemTime().now();
    } else {
        std::string error;
        if (!parseMoment(options.at, moment, error)) {
            err << "klok94: " << error << "\n";
            return 2;
        }
    }
    const std::string path = options.dataFilePath();
    DebtFigures figures;
    DebtFigures::Reading reading = figures.loadReading(readPlainFile(path, DebtFigures::fileLimit));
    std::string warning =
        DataFileWarning::about(path, reading, !options.dataFile.empty(), DataFileWarning::Reader::print);
    if (!warning.empty()) err << warning << "\n";
    if (reading.source == DebtFigures::Source::unreadable) return 1;
    ShownFigures shown = ShownFigures::at(figures, moment);
    out << (options.json ? shown.asJson() : shown.asText()) << std::flush;
    return out ? 0 : 1;
}

}  // namespace klok
