#include "program/commands.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "graphs/debt_graph.h"
#include "graphs/gdp_graph.h"
#include "program/program.h"
#include "screens/about_screen.h"
#include "screens/article_pager.h"
#include "screens/facts_screen.h"
#include "screens/homes_screen.h"
#include "screens/menu_screen.h"
#include "screens/regarding_screen.h"
#include "whatif/change_date_command.h"

namespace klok {

namespace {

// The screens the commands run, each handed the parts of the program record it uses.

// The menu leaves the key that closed it for the main screen to dispatch.
Task<> showMenu(Program& program) {
    program.loop.pendingKey = co_await MenuScreen::show(program.services, Commands::menuLines());
}
Task<> drawDebtGraph(Program& program) {
    DebtGraph::draw(program.services.screen, program.numberLabels);
    co_return;
}
Task<> drawGdpGraph(Program& program) {
    GdpGraph::draw(program.services.screen, program.numberLabels);
    co_return;
}
Task<> showPorkBarrel(Program& program) { return ArticlePager::show(program.services, porkBarrelArticle()); }
Task<> showSavingsAndLoan(Program& program) {
    return ArticlePager::show(program.services, savingsAndLoanArticle());
}
Task<> showAbout(Program& program) {
    return AboutScreen::show(program.services, program.model, program.homes);
}
Task<> showFacts(Program& program) { return FactsScreen::show(program.services, program.model); }
Task<> showHomes(Program& program) {
    return HomesScreen::show(program.services, program.random, program.model, program.homes, program.globe);
}
Task<> changeDate(Program& program) { return ChangeDateCommand::run(program.services, program.numberLabels); }
Task<> showRegarding(Program& program) { return RegardingScreen::show(program.services); }

using After = AfterCommand;

// In the order of the row of keys under the web page. The keys a visitor leaves with: Escape
// closes the menu (and is no command); D and G draw into the main screen's graph panel and the
// homes scene ends by itself, so they need none; the about page goes on to the background page
// with B and that one takes Enter; an article turns its pages with F and is left by F on its
// last page; the facts, each what-if prompt and the regarding notice take Enter.
constexpr Command table[] = {
    {'H', nullptr, 0, showMenu, After::closingKey, "\x1b", "Menu"},
    {'M', nullptr, 0, showMenu, After::closingKey, "\x1b", "Menu"},
    {'D', "[D]ebt Graph in $Trillions", 3, drawDebtGraph, After::restart, "", "Debt graph"},
    {'G', "[G]DP - Debt as % of GDP", 8, drawGdpGraph, After::restart, "", "Debt as a percentage of GDP"},
    {'P', "[P]ork Barrel spending", 4, showPorkBarrel, After::debtGraph, "F", "Pork barrel article"},
    {'S', "[S]avings and Loan mess", 6, showSavingsAndLoan, After::debtGraph, "F",
     "Savings and loan article"},
    {'B', "[B]ackground on KLOK93", 1, showAbout, After::clearedDebtGraph, "B\r", "About"},
    {'F', "[F]acts about the Debt", 2, showFacts, After::clearedDebtGraph, "\r", "Facts"},
    {'T', "[T]oggle - Homes or Autos", 7, showHomes, After::carGridAfresh, "", "Homes"},  // it ends by itself
    {'C', "[C]hange date/What if?", 9, changeDate, After::restart, "\r", "Change the date"},
    {'R', "[R]egarding this program", 5, showRegarding, After::debtGraph, "\r", "Regarding"},
    {'Q', "[Q]uit - ends the program.", 10, nullptr, After::quit, "", "Quit"},
};

constexpr std::size_t menuLineCount =
    std::count_if(std::begin(table), std::end(table), [](const Command& c) { return c.menuLine != nullptr; });

// The menu's lines, placed by their menuPlace.
constexpr std::array<std::string_view, menuLineCount> menuOrder() {
    std::array<std::string_view, menuLineCount> lines{};
    for (const Command& command : table)
        if (command.menuLine) lines[command.menuPlace - 1] = command.menuLine;
    return lines;
}

constexpr std::array<std::string_view, menuLineCount> menuText = menuOrder();
static_assert(std::none_of(menuText.begin(), menuText.end(),
                           [](std::string_view line) { return line.empty(); }),
              "every place of the menu holds one command's line");

}  // namespace

std::span<const Command> Commands::all() { return table; }

const Command* Commands::find(std::string_view key) {
    if (key.size() != 1) return nullptr;  // keys without a character are no command
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    for (const Command& command : table)
        if (command.letter == letter) return &command;
    return nullptr;
}

std::span<const std::string_view> Commands::menuLines() { return menuText; }

std::string Commands::keyNames() {
    std::string names;
    for (const Command& command : table)
        names += std::string(1, command.letter) + '\t' + command.keyName + '\n';
    return names;
}

}  // namespace klok
