// The coroutine support types under one name, ink::co. Standard libraries that predate
// C++20's <coroutine> (the browser build's libc++) carry the same types in
// <experimental/coroutine>, which is what the compiler looks for there too.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace ink::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace ink::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace ink::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ink::co
#else
#error "routines need C++20 coroutines: no <coroutine> in this standard library"
#endif
