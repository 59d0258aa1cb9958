// What the program waits for next, which the host's loop sleeps until: a key, a moment, or
// whichever comes first; or a file, which the host reads before it resumes the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace klok {

struct Wake {
    bool key = false;               // a key ends the sleep (as the request to close always does)
    std::optional<double> seconds;  // the moment this many seconds after now ends it
    struct File {
        std::string path;
        std::size_t limit = 0;
    };
    std::optional<File> file;  // read it (the first `limit` bytes), then resume: no sleep

    // A key; the moment `seconds` from now; a key or that moment; the file.
    static Wake forKey() { return {true, std::nullopt, std::nullopt}; }
    static Wake after(double seconds) { return {false, seconds, std::nullopt}; }
    static Wake forKeyOrAfter(double seconds) { return {true, seconds, std::nullopt}; }
    static Wake forFile(std::string path, std::size_t limit) {
        return {false, std::nullopt, File{std::move(path), limit}};
    }
};

}  // namespace klok
