// The window host runs in a program of its own, klok94-window, which klok94 starts in its own
// place (exec) for --window and when it chooses the host itself. SDL and the fifty libraries it
// brings in are then loaded only by the program that opens a window, so that `klok94 --print`,
// the terminal and the headless host start in a few milliseconds.
#pragma once

#include <string>

namespace klok::WindowProgram {

// The window program beside this one (a build folder), else the installed one, found from
// this program's own place (bin/../libexec/klok94/klok94-window), wherever the tree lies.
std::string path();
// Replaces this process by the window program with the same arguments. Returns only when it
// cannot be started, with the reason in `error`.
void exec(char** argv, std::string& error);

}  // namespace klok::WindowProgram
