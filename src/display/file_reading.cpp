/*
 * Checks the path's type before opening it, then reads a bounded prefix with the standard library
 * alone.
 */
#include "display/file_reading.h"

#include <filesystem>
#include <fstream>

namespace klok {

FileBytes readFilePortably(const std::string& path, std::size_t limit) {
    FileBytes file;
    std::error_code error;
    auto status = std::filesystem::status(path, error);
    // Tested before `error`, which a missing path may set as well.
    if (status.type() == std::filesystem::file_type::not_found) return file;
    file.status = FileBytes::Status::unreadable;
    if (error || !std::filesystem::is_regular_file(status)) return file;
    std::ifstream in(path, std::ios::binary);
    if (!in) return file;
    file.status = FileBytes::Status::read;
    file.bytes.resize(limit);
    in.read(file.bytes.data(), static_cast<std::streamsize>(limit));
    file.bytes.resize(static_cast<std::size_t>(in.gcount()));
    // With limit 4, a 4-byte file peeks end-of-file and is not cut; a 5-byte one is.
    file.cut = file.bytes.size() == limit && in.peek() != std::char_traits<char>::eof();
    return file;
}

}  // namespace klok
