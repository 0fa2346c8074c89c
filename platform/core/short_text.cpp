// The out-of-line parts of the short-text helpers and the process-wide stamp counter.
#include "platform/core/short_text.h"

#include <atomic>

namespace gp {

void assignText(std::string& to, std::string_view text) {
    to.assign(text.data(), text.size());
}

uint64_t uniqueStamp() {
    static std::atomic<uint64_t> stamps{0};
    return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace gp
