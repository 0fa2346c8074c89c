// Memory for the engine objects that come and go in numbers, and the allocator and operators
// that put game objects, components and their small lists in it.
#pragma once

#include <cstddef>
#include <new>

namespace gp {

/// Memory for engine objects that come and go in numbers (game objects, components, physics
/// records): freed blocks are kept per size and handed out again, so copying a template does
/// not go to the heap for every part. Blocks are never returned, so this is safe to use from
/// any thread (each thread keeps its own lists). Under the address sanitizer it is the heap.
namespace object_memory {
void* allocate(size_t bytes);
void release(void* p, size_t bytes) noexcept;
}  // namespace object_memory

/// A standard allocator over the object memory, for the small lists every object carries.
template <class T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <class U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(object_memory::allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { object_memory::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};

#define GP_POOLED_OPERATORS                                                       \
    static void* operator new(size_t n) {                                         \
        return ::gp::object_memory::allocate(n);                                  \
    }                                                                             \
    static void operator delete(void* p, size_t n) noexcept {                     \
        ::gp::object_memory::release(p, n);                                       \
    }                                                                             \
    static void* operator new(size_t n, std::align_val_t a) {                     \
        return ::operator new(n, a);                                              \
    }                                                                             \
    static void operator delete(void* p, size_t n, std::align_val_t a) noexcept { \
        ::operator delete(p, a);                                                  \
    }                                                                             \
    static void* operator new(size_t, void* at) noexcept {                        \
        return at;                                                                \
    }                                                                             \
    static void operator delete(void*, void*) noexcept {}

}  // namespace gp
