// The program's own run-time failure: a division by zero, an overflow of a 16-bit or
// single-precision figure, a refused date, an invalid template or an illegal argument.
// The error policy (model/error_policy.h) absorbs it and goes on with the next step.
#pragma once

#include <stdexcept>
#include <string>

namespace klok {

struct RuntimeFailure : std::runtime_error {
    explicit RuntimeFailure(const std::string& what) : std::runtime_error(what) {}
};

// Raised when the host asks the program to close (the window's close button, the headless
// `quit` line, Ctrl+C in the terminal). It is not a failure: the top loop ends the program
// as Q does.
struct QuitRequested {};

}  // namespace klok
