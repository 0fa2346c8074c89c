// The object memory pool: small, fixed-size classes for game objects and components, so that
// building and dropping whole scenes does not go through the general heap each time.
#include <algorithm>
#include <cstddef>
#include <new>

#include "platform/core/engine.h"

namespace gp {

namespace object_memory {
#ifdef GP_REF_PLAIN_ALLOC
void* allocate(size_t bytes) {
    return ::operator new(bytes);
}
void release(void* p, size_t bytes) noexcept {
    ::operator delete(p, bytes);
}
#else
namespace {
constexpr size_t kGrain = 16;  // the heap's own alignment, which these objects need at most
constexpr size_t kLargest = 1024;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kBlockBytes = 16 * 1024;
struct FreeNode {
    FreeNode* next;
};
// Trivial thread-locals: no guard, nothing run at thread exit (the blocks stay for reuse).
thread_local FreeNode* t_free[kClasses];

FreeNode* refill(size_t cls) {
    const size_t size = (cls + 1) * kGrain;
    const size_t count = std::max<size_t>(8, kBlockBytes / size);
    auto* block = static_cast<char*>(::operator new(size* count));
    for (size_t i = 0; i + 1 < count; ++i)
        reinterpret_cast<FreeNode*>(block + i * size)->next =
            reinterpret_cast<FreeNode*>(block + (i + 1) * size);
    reinterpret_cast<FreeNode*>(block + (count - 1) * size)->next = nullptr;
    return reinterpret_cast<FreeNode*>(block);
}
}  // namespace

void* allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    const size_t cls = (bytes - 1) / kGrain;
    FreeNode* node = t_free[cls];
    if (!node) node = refill(cls);
    t_free[cls] = node->next;
    return node;
}

void release(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(p);
        return;
    }
    const size_t cls = (bytes - 1) / kGrain;
    auto* node = static_cast<FreeNode*>(p);
    node->next = t_free[cls];
    t_free[cls] = node;
}
#endif
}  // namespace object_memory

}  // namespace gp
