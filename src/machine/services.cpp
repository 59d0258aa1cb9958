#include "machine/services.h"

#include <algorithm>
#include <utility>

#include "values/runtime_failure.h"

namespace klok {

void Services::Sleep::await_resume() const {
    if (io.host.closeRequested()) throw QuitRequested{};
}

Wake Services::next() const {
    Wake wake = wake_;
    // A wait for a key ends when the key source (the tour) has one for it.
    if (wake.key)
        if (auto due = keyboard.secondsToSourceKey())
            wake.seconds = std::min(wake.seconds.value_or(*due), *due);
    return wake;
}

void Services::resume() {
    coro::coroutine_handle<> waiting = std::exchange(waiting_, {});
    wake_ = {};
    if (waiting) waiting.resume();
}

void Services::wakeOnce() {
    Wake wake = next();
    if (wake.file) {
        fileRead(host.readFile(wake.file->path, wake.file->limit));
        return;
    }
    host.present(page);
    host.sleepUntil(wake);
}

Task<std::string> Services::waitForKey() {
    for (;;) {
        std::string key = keyboard.pollInWait();
        if (!key.empty()) co_return key;
        co_await sleep(Wake::forKey());
    }
}

Task<FileBytes> Services::readFile(std::string path, std::size_t limit) {
    struct Reading {
        Services& io;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<> waiting) noexcept { io.waiting_ = waiting; }
        FileBytes await_resume() { return std::exchange(io.file_, {}); }
    };
    wake_ = Wake::forFile(std::move(path), limit);
    co_return co_await Reading{*this};
}

double Services::secondsSince(float start) {
    double elapsed = static_cast<double>(clock.seconds()) - static_cast<double>(start);
    if (elapsed < 0) elapsed += 86400.0;
    return elapsed;
}

Task<> Services::pause(double duration) {
    // Clock readings are singles: near noon they are only good to about 0.004 s, so a pause
    // that has run its hundredths is taken as done within half a hundredth.
    float start = clock.seconds();
    for (double left = duration - 0.005 - secondsSince(start); left > 0;
         left = duration - 0.005 - secondsSince(start))
        co_await sleep(Wake::after(left));
}

}  // namespace klok
