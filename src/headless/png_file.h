// Pages as PNG files: written as 640x480 4-bit indexed images with the VGA palette, and read
// back (any PNG whose colours are all palette colours) for golden-image comparisons.
#pragma once

#include <string>

#include "pixels/page.h"

namespace klok {

// False, with the reason in `error`, when the file cannot be written; only a plain file or a
// new one is (see output_file.h).
bool writePng(const Page& page, const std::string& path, std::string& error);
// False when the file cannot be read, is not 640x480, or holds a colour off the palette.
bool readPng(const std::string& path, Page& page, std::string& error);

}  // namespace klok
