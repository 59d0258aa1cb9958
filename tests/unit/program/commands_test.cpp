// The table of commands: every letter in either case and nothing else is a command, and the
// README's table of keys and --help name every command of it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "app/options.h"
#include "machine/keyboard.h"
#include "program/commands.h"

namespace klok {
namespace {

// The lookups are compared by address, so find must return a pointer into the same table that
// all() hands out; an equal copy would fail.
TEST(Commands, EveryLetterInEitherCaseAndNoOtherKeyIsACommand) {
    for (const Command& command : Commands::all()) {
        // tolower is undefined for a negative char, hence the cast to unsigned char first.
        const char small = static_cast<char>(std::tolower(static_cast<unsigned char>(command.letter)));
        EXPECT_EQ(Commands::find(std::string(1, command.letter)), &command);
        EXPECT_EQ(Commands::find(std::string(1, small)), &command);
    }
    // "DD" checks that the whole key has to match, not just its first letter. A failure prints the
    // key's size because some of these keys are unprintable.
    for (const std::string& key :
         {std::string("U"), std::string("7"), std::string(" "), std::string("\r"), std::string("\x1b"),
          std::string(), std::string("DD"), Keys::function(1), Keys::extended('H')})
        EXPECT_EQ(Commands::find(key), nullptr) << "key of " << key.size() << " bytes";
}

// A README that cannot be opened gives an empty string, which the caller's search for the row then
// reports.
std::string readme() {
    std::ifstream in(std::string(KLOK_TEST_DATA) + "/../../README.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Commands, TheReadmeAndTheHelpNameEveryCommand) {
    const std::string text = readme();
    const std::string row = "| Main screen |";
    const auto start = text.find(row);
    ASSERT_NE(start, std::string::npos) << "the README's table of keys has no row for the main screen";
    // Cut to this one row, so that a bold letter elsewhere in the README cannot count.
    const std::string mainScreenKeys = text.substr(start, text.find('\n', start) - start);
    const std::string help = Options::usage();
    // Without this heading find gives npos, and substr throws, failing the test.
    const std::string helpKeys = help.substr(help.find("Keys on the main screen:"));
    for (const Command& command : Commands::all()) {
        const std::string letter(1, command.letter);
        EXPECT_NE(mainScreenKeys.find("**" + letter + "**"), std::string::npos) << letter << " in the README";
        EXPECT_NE(helpKeys.find(letter + " "), std::string::npos) << letter << " in --help";
    }
}

}  // namespace
}  // namespace klok
