// Task: the program's one kind of coroutine. A screen, a prompt, the main screen and start-up
// are tasks that `co_await` what they wait for (a key, a moment, a file) and the tasks they
// run. A task starts when it is awaited (or begun, at the top), and when it ends its awaiter
// goes on at once, in the same step (symmetric transfer: no stack grows, however deep the
// nesting or however many waits). An exception leaves a task as it leaves a function: a quit
// travels up through every awaiter.
#pragma once

#include <exception>
#include <optional>
#include <utility>

#include "machine/coroutine.h"

namespace klok {

template <typename T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    coro::coroutine_handle<> awaiter;  // goes on when the task ends; none at the top
    std::exception_ptr failure;

    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct Ending {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<Promise> ending) noexcept {
            coro::coroutine_handle<> next = ending.promise().awaiter;
            return next ? next : coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Ending final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
    void rethrowFailure() {
        if (failure) std::rethrow_exception(failure);
    }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T take() {
        rethrowFailure();
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() { rethrowFailure(); }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Task(Handle handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // At the top, where no task awaits it: runs it up to its first wait (or its end).
    void begin() { handle_.resume(); }
    bool done() const { return handle_.done(); }
    // What it returned once it has ended; what it raised is raised again.
    T result() { return handle_.promise().take(); }

    // Awaited by another task: it starts now and the awaiter goes on once it has ended.
    bool await_ready() const noexcept { return false; }
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiter) noexcept {
        handle_.promise().awaiter = awaiter;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

private:
    Handle handle_;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(Task<T>::Handle::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(Task<void>::Handle::from_promise(*this));
}

}  // namespace detail

}  // namespace klok
