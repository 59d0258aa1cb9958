// The files a script writes (snapshot, text, record). Nothing found at an output's path can
// hold the run up or be written into but a file: a plain file (or a link to one that is there
// when the name is looked at) is emptied and written, an absent name is made a new file
// without following anything put there meanwhile, and anything else - a pipe, a device, a
// folder - is refused before a byte is written, never waited on. On Linux a device or a pipe
// is not even opened.
#pragma once

#include <cstddef>
#include <string>

namespace klok {

// The file at `path` opened for writing from its start, emptied: its descriptor, which the
// caller closes. -1 when it cannot be written, with `error` saying "cannot write PATH (why)".
int openOutputFile(const std::string& path, std::string& error);

// An output being written: bytes gathered and written in large pieces, the first failure kept
// with the system's reason. finish() closes the file.
class OutputWriter {
public:
    OutputWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // False once a write has failed.
    bool write(const void* bytes, std::size_t count);
    // The errno of the first failed write, or 0.
    int failure() const { return failure_; }
    // Everything written and the file closed; false with "cannot write PATH (why)" in `error`
    // when a write or the close failed (a full disk or a network file system may say so only
    // at the close).
    bool finish(std::string& error);

private:
    bool flush();

    int fd_;
    std::string path_;
    std::string pending_;
    int failure_ = 0;  // errno of the first failure
};

// `bytes` written whole into the output at `path`; false with the reason in `error`.
bool writeOutputFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace klok
