// The headless host's `record FILE SECONDS`: an animated GIF of the page over a stretch of
// virtual time (giflib). The 16-colour palette, the whole page as the first frame, then one
// frame for each change of the page, holding only the rectangle that changed; each frame's
// delay is the time the page really held it, in the hundredths GIF counts in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pixels/page.h"
#include "headless/output_file.h"

namespace klok {

class GifRecorder {
public:
    // Starts a recording into `path` at virtual hundredth `now` until `now + hundredths`; the
    // page as it is now is the first frame. Null with the reason in `error` when the file
    // cannot be written. Every error of the recording begins with `where` (its script line).
    static std::unique_ptr<GifRecorder> start(const std::string& path, const std::string& where,
                                              const Page& page, long long now, long hundredths,
                                              std::string& error);
    ~GifRecorder();
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // The page as it is at hundredth `now`: a change becomes a frame. Once `now` reaches the
    // end of the recording the file is finished, ending at that end; true from then on.
    bool sample(const Page& page, long long now);
    // Ends the recording now, or at its end if that came first (the program ended before its
    // time); the file is finished.
    void finish(long long now);
    // The first write error met, if any.
    const std::string& error() const { return error_; }

private:
    GifRecorder() = default;
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        long long shownAt = 0;
    };
    void take(const Page& page, long long now, bool whole);
    void writePending(long long until);
    // The first write error, kept with the system's reason; the file is given up.
    void fail();

    std::unique_ptr<OutputWriter> writer_;
    void* file_ = nullptr;  // the giflib handle, writing through writer_
    std::string path_, where_;
    long long end_ = 0;
    bool done_ = false;
    std::uint64_t seenGeneration_ = 0;
    std::array<std::uint8_t, Page::width * Page::height> shown_{};  // the page as the GIF shows it
    Frame pending_;  // written when the next change (or the end) says how long it was held
    std::string error_;
};

}  // namespace klok
