// The files a script writes (snapshot, text, record). Nothing found at an output's path can
// hold the run up or be written into but a file: a plain file (or a link to one) is emptied and
// written, a new one is made, and anything else - a pipe, a device, a folder - is refused
// before a byte is written, never waited on. On Linux a device is not even opened.
#pragma once

#include <string>

namespace klok {

// The file at `path` opened for writing from its start, emptied: its descriptor, which the
// caller closes. -1 when it cannot be written, with `error` saying "cannot write PATH (why)".
int openOutputFile(const std::string& path, std::string& error);

// `bytes` written whole into the output at `path`; false with the reason in `error`.
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace klok
