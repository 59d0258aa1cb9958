#include "headless/gif_recorder.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pixels/palette.h"
#include "headless/output_file.h"

namespace klok {

namespace {

GifFileType* gif(void* handle) { return static_cast<GifFileType*>(handle); }

// GIF's delays are 16-bit hundredths: a longer hold is split over repeated frames.
constexpr long long longestDelay = 65535;

// giflib writes through the recording's writer, which keeps the system's reason for a failure.
int writeBytes(GifFileType* file, const GifByteType* bytes, int count) {
    return static_cast<OutputWriter*>(file->UserData)->write(bytes, static_cast<std::size_t>(count)) ? count
                                                                                                     : 0;
}

}  // namespace

std::unique_ptr<GifRecorder> GifRecorder::start(const std::string& path, const std::string& where,
                                                const Page& page, long long now, long hundredths,
                                                std::string& error) {
    // Made as any other file the program writes (giflib's own open makes it private).
    int handle = openOutputFile(path, error);
    if (handle < 0) {
        error = where + ": " + error;
        return nullptr;
    }
    std::unique_ptr<GifRecorder> recorder(new GifRecorder);
    recorder->writer_ = std::make_unique<OutputWriter>(handle, path);
    recorder->path_ = path;
    recorder->where_ = where;
    int code = 0;
    GifFileType* file = EGifOpen(recorder->writer_.get(), writeBytes, &code);
    if (!file) {
        error = where + ": cannot write " + path + " (" + GifErrorString(code) + ")";
        return nullptr;
    }
    recorder->file_ = file;
    recorder->end_ = now + hundredths;
    EGifSetGifVersion(file, true);
    GifColorType colors[16];
    for (std::size_t i = 0; i < vgaPalette.size(); ++i) {
        colors[i] = {static_cast<GifByteType>(vgaPalette[i] >> 16),
                     static_cast<GifByteType>(vgaPalette[i] >> 8), static_cast<GifByteType>(vgaPalette[i])};
    }
    ColorMapObject* map = GifMakeMapObject(16, colors);
    bool ok = map && EGifPutScreenDesc(file, Page::width, Page::height, 4, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    // Played over and over, as viewers expect of an animation.
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(file, sizeof application, application) == GIF_OK &&
         EGifPutExtensionBlock(file, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(file) == GIF_OK;
    if (!ok) {
        recorder->fail();
        error = recorder->error_;
        return nullptr;  // the destructor closes the file
    }
    recorder->take(page, now, true);
    return recorder;
}

GifRecorder::~GifRecorder() {
    if (file_) EGifCloseFile(gif(file_), nullptr);
}

void GifRecorder::take(const Page& page, long long now, bool whole) {
    const std::uint8_t* pixels = page.pixels().data();
    seenGeneration_ = page.generation();
    int top = 0, bottom = Page::height - 1, left = 0, right = Page::width - 1;
    if (!whole) {
        // The rectangle around every pixel that differs from what the GIF shows.
        top = Page::height, bottom = -1, left = Page::width, right = -1;
        for (int y = 0; y < Page::height; ++y) {
            const std::uint8_t* now = pixels + y * Page::width;
            const std::uint8_t* before = shown_.data() + y * Page::width;
            if (std::memcmp(now, before, Page::width) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            int first = 0, last = Page::width - 1;
            while (now[first] == before[first]) ++first;
            while (now[last] == before[last]) --last;
            left = std::min(left, first);
            right = std::max(right, last);
        }
        if (bottom < 0) return;  // drawn again as it was: nothing to show
    }
    writePending(now);
    pending_ = {left, top, right - left + 1, bottom - top + 1, {}, now};
    pending_.pixels.reserve(static_cast<std::size_t>(pending_.width) * pending_.height);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* row = pixels + y * Page::width;
        pending_.pixels.insert(pending_.pixels.end(), row + left, row + right + 1);
    }
    std::memcpy(shown_.data(), pixels, shown_.size());
}

void GifRecorder::writePending(long long until) {
    if (pending_.pixels.empty() || !file_) return;
    GifFileType* file = gif(file_);
    // A frame is held at least a hundredth: a delay of 0 is shown by viewers as a tenth. A hold
    // longer than GIF's longest delay goes on in copies of the same frame.
    for (long long left = std::max(until - pending_.shownAt, 1LL); left > 0 && error_.empty();) {
        long long delay = std::min(left, longestDelay);
        left -= delay;
        GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay), NO_TRANSPARENT_COLOR};
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        bool ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_OK &&
                  EGifPutImageDesc(file, pending_.x, pending_.y, pending_.width, pending_.height, false,
                                   nullptr) == GIF_OK;
        for (int row = 0; ok && row < pending_.height; ++row) {
            ok = EGifPutLine(file, pending_.pixels.data() + static_cast<std::size_t>(row) * pending_.width,
                             pending_.width) == GIF_OK;
        }
        if (!ok) fail();
    }
    pending_.pixels.clear();
}

bool GifRecorder::sample(const Page& page, long long now) {
    if (done_) return true;
    // The recording ends at its end, however far past it this sample comes (a suspension may
    // have passed it): what the page shows from then on is not in it.
    if (now >= end_) {
        finish(end_);
        return true;
    }
    if (page.generation() != seenGeneration_) take(page, now, false);
    return false;
}

void GifRecorder::finish(long long now) {
    if (done_) return;
    done_ = true;
    writePending(std::max(std::min(now, end_), pending_.shownAt + 1));
    int code = 0;
    bool closed = EGifCloseFile(gif(file_), &code) == GIF_OK;
    file_ = nullptr;
    std::string why;
    if (!writer_->finish(why)) {
        if (error_.empty()) error_ = where_ + ": " + why;
    } else if (!closed && error_.empty()) {
        error_ = where_ + ": cannot write " + path_ + " (" + GifErrorString(code) + ")";
    }
}

void GifRecorder::fail() {
    if (!error_.empty()) return;
    // The writer's reason (a full disk), or else giflib's own failure.
    int code = writer_->failure();
    error_ = where_ + ": cannot write " + path_ + (code ? std::string(" (") + std::strerror(code) + ")" : "");
}

}  // namespace klok
