/*
 * Turns the outcome of one loading into a single line of text, or an empty string when nothing
 * needs saying. The source is sorted out first; a file that was read but lacks figures then gets
 * their names, the reasons, and the value they hold meanwhile. The tables here are indexed by the
 * position of a figure in the reading, so their order must match Outcomes.
 */
#include "model/data_file_warning.h"

#include <vector>

namespace klok {

namespace {

using Outcome = DebtFigures::Outcome;

constexpr const char* figureNames[] = {"the deficit", "the debt on 1 October 1993",
                                       "the number of taxpayers"};
constexpr const char* ordinals[] = {"first", "second", "third"};
constexpr const char* counts[] = {"no figures", "one figure", "two figures"};

// "a", "a and b", "a, b and c"
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// Why the figures are missing, in the order the file gives the reasons.
std::string reasons(const DebtFigures::Reading& reading) {
    std::vector<std::string> noDigits;
    std::vector<std::string> why;
    // A figure without digits does not stop the reading, so several can be collected, while one
    // too large ends it; a single index is enough for that.
    int tooLarge = -1, firstNotRead = -1;
    for (int i = 0; i < 3; ++i) {
        Outcome outcome = reading.figures[static_cast<std::size_t>(i)];
        if (outcome == Outcome::noDigits) noDigits.push_back(ordinals[i]);
        if (outcome == Outcome::tooLarge) tooLarge = i;
        if (outcome == Outcome::notRead && firstNotRead < 0) firstNotRead = i;
    }
    if (noDigits.size() == 3) why.push_back("no figure has digits");
    else if (!noDigits.empty())
        why.push_back("the " + listed(noDigits) + (noDigits.size() == 1 ? " figure has" : " figures have") +
                      " no digits");
    // A too-large figure also leaves those after it notRead, so this test comes first; otherwise
    // the file would wrongly be said to end there.
    if (tooLarge >= 0)
        why.push_back(std::string("the ") + ordinals[tooLarge] + " figure is too large" +
                      (tooLarge < 2 ? ", and the file is not read past it" : ""));
    else if (firstNotRead >= 0) {
        std::string file = reading.cut ? "the first " + std::to_string(DebtFigures::fileLimit / 1024) +
                                             " KB of the file, all that is read,"
                                       : "the file";
        // The index of the first figure not reached equals the number reached before it: a file
        // holding just "5" gives index 1, "the file ends after one figure".
        if (firstNotRead == 0) why.push_back(file + (reading.cut ? " hold " : " holds ") + counts[0]);
        else why.push_back(file + (reading.cut ? " end after " : " ends after ") + counts[firstNotRead]);
    }
    std::string text;
    for (const std::string& reason : why) text += (text.empty() ? "" : "; ") + reason;
    return text;
}

}  // namespace

std::string DataFileWarning::about(const std::string& path, const DebtFigures::Reading& reading, bool named,
                                   Reader reader) {
    const bool clock = reader == Reader::clock;
    switch (reading.source) {
        case DebtFigures::Source::defaults:
            if (!named) return "";
            return "klok94: " + path + " does not exist: the built-in figures are used" +
                   (clock ? " until it does" : "");
        case DebtFigures::Source::unreadable:
            return "klok94: cannot read the figures from " + path +
                   (clock ? ": they are 0 until it can be read" : "");
        case DebtFigures::Source::file:
            break;
    }
    // Past this point at least one figure is missing, so neither the list nor the reasons can come
    // out empty.
    if (reading.gaveEveryFigure()) return "";
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < 3; ++i)
        if (reading.figures[i] != Outcome::read) missing.push_back(figureNames[i]);
    const bool one = missing.size() == 1;
    return "klok94: " + path + ": " + listed(missing) + (one ? " is" : " are") + " missing (" +
           reasons(reading) + "); " + (one ? "it is 0" : "they are 0") +
           (clock ? (one ? " until the file gives it" : " until the file gives them") : "");
}

}  // namespace klok
