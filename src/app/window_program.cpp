#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifndef KLOK_WINDOW_PROGRAM
#define KLOK_WINDOW_PROGRAM "/usr/libexec/klok94/klok94-window"
#endif

namespace klok::WindowProgram {

std::string path() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto beside = self.parent_path() / "klok94-window";
        if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    }
    return KLOK_WINDOW_PROGRAM;
}

void exec(char** argv, std::string& error) {
    std::string program = path();
    ::execv(program.c_str(), argv);
    error = "cannot start the window program " + program + ": " + std::strerror(errno);
}

}  // namespace klok::WindowProgram
