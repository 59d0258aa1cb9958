#include "app/print_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "app/figures_line.h"
#include "app/options.h"
#include "model/data_file_warning.h"
#include "model/error_policy.h"
#include "panels/main_panels.h"
#include "program/main_screen.h"
#include "program/program.h"
#include "program/run.h"
#include "machine/services.h"
#include "headless/virtual_host.h"
#include "posix/plain_file.h"
#include "posix/system_time.h"

namespace klok {

namespace {

// Far beyond the ticks of two grids of cars (about 370 with the built-in figures; the first car
// comes once the debt has grown by $15,000): a debt that grows so slowly that its second grid
// is not full after these three hours (a deficit below about $43 million a year) is taken to
// show no rate line, as a debt that does not grow shows none.
constexpr int tickLimit = 100000;
constexpr int gridsShown = 2;

// The main screen ticks on until its second grid of cars is full, and the rate line's cars per
// hour are read then; 0 when it puts no car in time. A debt that does not grow puts none at
// all, which is known without ticking.
float secondGridRate(Program& program) {
    if (!(program.model.tickIncrement > 0)) return 0;
    for (int tick = 0; program.cars.fullPanels < gridsShown; ++tick)
        if (tick == tickLimit ||
            program.services.complete(MainScreen::tick(program)) != MainScreen::Next::tick)
            return 0;
    float rate = 0;
    ErrorPolicy::attempt([&] { rate = CarAnimation::carsPerHour(program.cars); });
    return rate;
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
    VirtualHost host(moment);
    // No one sees the page: the main screen's drawing is counted, not drawn.
    Run::Settings settings;
    settings.drawing = Drawing::counted;
    Run run(host, settings);
    Services& services = run.services();
    Program& program = run.program();
    program.figures = figures;
    // The start of the main screen (which writes the date of row 27), then its first tick.
    MainScreen::start(program);
    ShownFigures shown;
    shown.date = services.clock.today();
    services.complete(MainScreen::tick(program));
    shown.debt = program.model.runningDebt;
    shown.perTaxpayer = program.loop.perTaxpayer;
    shown.perHead = program.model.perCapita;
    ErrorPolicy::attempt([&] { shown.millionPerHour = program.model.millionPerHour(); });
    shown.carsPerHour = secondGridRate(program);
    return shown;
}

std::vector<ShownFigures::Labelled> ShownFigures::labelled() const {
    return {
        {"debt", shown(MainPanels::debtTemplate, asDouble(debt))},
        {"per taxpayer", shown(MainPanels::perTaxpayerTemplate, perTaxpayer)},
        {"per head", shown(MainPanels::perCapitaTemplate, asSingle(perHead))},
        {"cars per hour", shown(MainPanels::carsPerHourTemplate, asSingle(carsPerHour))},
        {"millions per hour", shown(MainPanels::millionPerHourTemplate, asDouble(millionPerHour))},
        {"date", date},
    };
}

std::string ShownFigures::asText() const {
    std::string text;
    for (const Labelled& figure : labelled()) text += figure.label + ": " + figure.text + "\n";
    return text;
}

std::string ShownFigures::asLine() const {
    std::string line;
    for (const Labelled& figure : labelled())
        line += (line.empty() ? "" : lineSeparator) + figure.label + ": " + figure.text;
    return line + "\n";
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

std::string ShownFigures::asFormat(const std::string& templateText) const {
    std::vector<FiguresLine::Figure> figures;
    for (const Labelled& figure : labelled()) {
        std::string name = figure.label;
        std::replace(name.begin(), name.end(), ' ', '_');
        figures.push_back({name, figure.text});
    }
    return FiguresLine::filled(templateText, figures) + "\n";
}

std::string ShownFigures::asWaybar(const std::string& templateText) const {
    std::string text = asFormat(templateText.empty() ? "{debt}" : templateText);
    std::string tooltip = asText();
    text.pop_back();
    tooltip.pop_back();
    return FiguresLine::waybar(text, tooltip) + "\n";
}

std::string ShownFigures::asOptionsAsk(const Options& options, bool following) const {
    if (options.json) return asJson();
    if (options.waybar) return asWaybar(options.format);
    if (!options.format.empty()) return asFormat(options.format);
    return following ? asLine() : asText();
}

bool loadShownFigures(const Options& options, DebtFigures& figures, std::ostream* err) {
    const std::string path = options.dataFilePath();
    DebtFigures::Reading reading = figures.loadReading(readPlainFile(path, DebtFigures::fileLimit));
    std::string warning =
        DataFileWarning::about(path, reading, !options.dataFile.empty(), DataFileWarning::Reader::print);
    if (err && !warning.empty()) *err << warning << "\n";
    return reading.source != DebtFigures::Source::unreadable;
}

int printFigures(const Options& options, std::ostream& out, std::ostream& err) {
    LocalTime moment = options.at ? *options.at : SystemTime().now();
    DebtFigures figures;
    if (!loadShownFigures(options, figures, &err)) return 1;
    ShownFigures shown = ShownFigures::at(figures, moment);
    out << shown.asOptionsAsk(options, false) << std::flush;
    return out ? 0 : 1;
}

}  // namespace klok
