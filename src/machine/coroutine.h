// The C++ coroutine support the program's waits are built on, from <coroutine> where the
// compiler's library has it (GCC, and Clang with libstdc++) and from <experimental/coroutine>
// where it has only that (the browser build's libc++), under one name.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace klok::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
}  // namespace klok::coro
#else
#include <experimental/coroutine>
namespace klok::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace klok::coro
#endif
