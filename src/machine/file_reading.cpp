/*
 * Reads the start of a plain file with the standard library alone, checking the type by name
 * before opening.
 */
#include "machine/file_reading.h"

#include <cstdio>
#include <filesystem>

namespace klok {

FileBytes readFilePortably(const std::string& path, std::size_t limit) {
    FileBytes file;
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Tested before `error`, which may be set for a missing path too.
    if (status.type() == std::filesystem::file_type::not_found) return file;
    file.status = FileBytes::Status::unreadable;
    if (error || !std::filesystem::is_regular_file(status)) return file;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return file;
    file.bytes.resize(limit);
    std::size_t got = std::fread(file.bytes.data(), 1, limit, in);
    bool failed = std::ferror(in) != 0;
    // One byte more is tried only when the limit was filled: with limit 10, an 11-byte file is
    // cut, a 10-byte one is not.
    file.cut = got == limit && std::fgetc(in) != EOF;
    std::fclose(in);
    if (failed) {
        file.bytes.clear();
        return file;
    }
    file.status = FileBytes::Status::read;
    file.bytes.resize(got);
    return file;
}

}  // namespace klok
