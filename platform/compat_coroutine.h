// C++20 coroutines on both toolchains: the desktop's standard library has <coroutine>; the
// browser build's (libc++ 13, shipped with emscripten) has only <experimental/coroutine>, whose
// names are taken into std here. Include this instead of <coroutine>.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
#endif
