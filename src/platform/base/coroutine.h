#pragma once
// The coroutine library under one name. Older libc++ (the one the browser build uses) ships it
// only as <experimental/coroutine>; everything else has the standard <coroutine>.

#if __has_include(<coroutine>)
#include <coroutine>
namespace village::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace village::coro
#else
#include <experimental/coroutine>
namespace village::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace village::coro
#endif
