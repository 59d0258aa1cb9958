// The display services one run of the program uses: the page and its screen, the keyboard,
// the clock and the prompt, all over one host, and the waits built on them. A screen that
// waits receives this record and `co_await`s one of its waits; nothing else reaches the host.
// A wait suspends the program with what it waits for (next()); the host's loop sleeps until
// that wake and resumes the program (resume()), which asks again until its wait is over.
#pragma once

#include <string>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "pixels/page.h"
#include "machine/prompt.h"
#include "pixels/screen.h"
#include "machine/task.h"
#include "machine/wake.h"

namespace klok {

class Services {
public:
    // A counted drawing (Drawing::counted) for a run whose page no one sees: a page that keeps
    // no pixels, and a screen that draws none.
    explicit Services(Host& host, Drawing drawing = Drawing::rasterised)
        : host(host),
          page(drawing == Drawing::counted ? Page::Keeping::none : Page::Keeping::pixels),
          screen(page, drawing),
          keyboard(host),
          clock(host),
          prompt(*this) {}
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    Host& host;
    Page page;
    Screen screen;
    Keyboard keyboard;
    Clock clock;
    Prompt prompt;

    // The program suspended until `wake`; after it, QuitRequested once the host asked to close.
    // (An awaiter holds nothing but the services: the wake waits in them.)
    struct Sleep {
        Services& io;
        bool await_ready() const noexcept { return false; }
        void await_suspend(coro::coroutine_handle<> waiting) noexcept { io.waiting_ = waiting; }
        void await_resume() const;
    };
    Sleep sleep(Wake wake) {
        wake_ = std::move(wake);
        return Sleep{*this};
    }
    // A key: the next one, as soon as there is one; the host sleeps in between.
    Task<std::string> waitForKey();
    // Wait until `duration` seconds of clock time have passed, counting across midnight.
    Task<> pause(double duration);
    // The file at `path` as the host reads it (up to `limit` bytes).
    Task<FileBytes> readFile(std::string path, std::size_t limit);
    // Seconds since `start` (a Clock::seconds reading), counting across midnight.
    double secondsSince(float start);

    // For the host's loop: what the program waits for now, the key source's next key for a
    // wait for a key included; then, after the wake, the program goes on from its wait.
    Wake next() const;
    void resume();
    // A file the loop was asked for (next().file), read: the program takes it as it resumes.
    void fileRead(FileBytes bytes) { file_ = std::move(bytes); }

    // Runs `task` over these services to its end, with the loop of the hosts that sleep in a
    // call (present the page, sleep until the wake, resume), and returns its result.
    template <typename T>
    T complete(Task<T> task) {
        task.begin();
        while (!task.done()) {
            wakeOnce();
            resume();
        }
        return task.result();
    }
    // One turn of that loop before the program resumes: the file read, or the page shown and
    // the host asleep until the wake.
    void wakeOnce();

private:
    Wake wake_;
    coro::coroutine_handle<> waiting_;
    FileBytes file_;
};

}  // namespace klok
