/*
 * Locates the window program from the running executable's own folder and replaces the process
 * with it.
 */
#include "app/window_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#ifndef KLOK_WINDOW_PROGRAM
#define KLOK_WINDOW_PROGRAM "../libexec/klok94/klok94-window"  // from the folder of klok94
#endif

namespace klok::WindowProgram {

std::string path() {
    std::error_code error;
    auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return "/usr/libexec/klok94/klok94-window";
    auto beside = folder / "klok94-window";
    if (std::filesystem::is_regular_file(beside, error)) return beside.string();
    // An absolute KLOK_WINDOW_PROGRAM discards the folder; the default turns /usr/bin into
    // /usr/libexec/klok94/klok94-window.
    return (folder / KLOK_WINDOW_PROGRAM).lexically_normal().string();
}

// argv must end with a null pointer, as main's does, because execv reads up to it.
void exec(char** argv, std::string& error) {
    std::string program = path();
    ::execv(program.c_str(), argv);
    error = "cannot start the window program " + program + ": " + std::strerror(errno);
}

}  // namespace klok::WindowProgram
