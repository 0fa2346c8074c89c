// Short texts (names, paths, a number's digits) compared and written in place: cheaper than a
// call to memcmp or to the general assignment for a few letters, on paths taken every move.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gp {

/// Equality of two short texts, compared character by character.
inline bool sameShortText(const std::string& a, const std::string& b) {
    size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}
/// Replaces `to` with `text` (the general assignment, out of line).
void assignText(std::string& to, std::string_view text);
/// Writes a short text into `to`: character by character when the length stays the same, which
/// needs no call; a score or a cell shows a new number often.
inline void setShortText(std::string& to, std::string_view text) {
    if (to.size() != text.size()) {
        assignText(to, text);
        return;
    }
    char* out = to.data();
    for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
}

/// A number never given out before in this process (from 1 up, on any thread): the stamps that
/// caches compare to tell "unchanged" from "changed or someone else's".
uint64_t uniqueStamp();

}  // namespace gp
