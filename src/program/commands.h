// The one table of the main screen's commands: each letter, its line in the menu box, the
// screen it runs, what the main screen does after it, and the keys a visitor leaves its screen
// with. The dispatch runs a command from it, the menu is handed its lines, the tour types its
// letters and keys, and the browser's page learns from it which keys are commands.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/task.h"

namespace klok {

struct Program;

// What the main screen does once a command's screen has returned.
enum class AfterCommand {
    restart,           // back into the main screen from the data file
    debtGraph,         // the debt graph into the graph panel, then a restart
    clearedDebtGraph,  // the screen cleared and the debt graph drawn, then a restart
    carGridAfresh,     // the car grid, the what-if panel and the car heading afresh, then a restart
    closingKey,        // the panels under the menu repainted, then the key that closed it dispatched
    quit,              // the program ends
};

struct Command {
    char letter;                   // the capital; the small letter acts alike
    const char* menuLine;          // its line in the menu box, or nullptr when it has none
    int menuPlace;                 // the menu's order: 1 is its first line (0: none)
    Task<> (*show)(Program&);      // the screen it runs (nullptr: none)
    AfterCommand after;            // what the main screen does after it
    std::string_view leavingKeys;  // what a visitor types on its screen, one key a page, the last
                                   // again until the main screen is back ("": it needs none)
    const char* keyName;           // what the command's key on the page's row of keys is called
};

namespace Commands {

// Every command, in the order of the row of keys the page shows for touch screens.
std::span<const Command> all();
// The command of a key, either case; nullptr for a key that is no command.
const Command* find(std::string_view key);
// The menu's lines of the commands, in the menu's order.
std::span<const std::string_view> menuLines();
// Each command's letter, a tab and its key's name, a line each, in the table's order.
std::string keyNames();

}  // namespace Commands

}  // namespace klok
