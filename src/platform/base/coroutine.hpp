#pragma once
// C++20 coroutines for every standard library we build with. The browser build's libc++ has no
// <coroutine>, only <experimental/coroutine>, whose types its compiler accepts for C++20 coroutines once
// they are also reachable under std.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std

// The compiler warns at every coroutine that the experimental types go away in a later release; they are
// the only ones this library has, so the warning says nothing here. It stays off for the rest of the file.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
