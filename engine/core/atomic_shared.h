// An atomically replaced shared pointer: std::atomic<std::shared_ptr<T>> where the
// standard library has it; elsewhere (the browser build's older libc++) the same load,
// store and compare-exchange over the library's atomic shared_ptr functions.
#pragma once
#include <atomic>
#include <memory>

namespace ink {

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
using AtomicShared = std::atomic<std::shared_ptr<T>>;
#else
template <class T>
class AtomicShared {
public:
    AtomicShared() = default;
    AtomicShared(const AtomicShared&) = delete;
    AtomicShared& operator=(const AtomicShared&) = delete;
    std::shared_ptr<T> load() const { return std::atomic_load(&p_); }
    void store(std::shared_ptr<T> v) { std::atomic_store(&p_, std::move(v)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return std::atomic_compare_exchange_weak(&p_, &expected, std::move(desired));
    }

private:
    std::shared_ptr<T> p_;
};
#endif

}  // namespace ink
