// JSON text of field values for the inspector's view.
#include "platform/core/inspect.h"

#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"

namespace gp {

namespace {
// The length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t utf8Length(const std::string& s, size_t i) {
    auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    size_t n;
    // Just the second byte's range depends on the lead byte; the third and fourth bytes are
    // checked against the plain 80..BF below.
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    // C0 and C1 match no branch and return 0, since they could start nothing but overlong forms of
    // ASCII.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After E0, a second byte below A0 would encode a value under U+0800, which already fits
        // in two bytes.
        if (c == 0xE0) lo = 0xA0;
        // After ED, second bytes A0 and up would give the surrogates U+D800 to U+DFFF.
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point, so a larger second byte is out of range.
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // This has to come before the continuation bytes are read, so that no index passes the end of
    // the string.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}
}  // namespace

std::string jsonQuote(const std::string& s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // JSON is UTF-8: a byte that is not part of a valid sequence becomes U+FFFD.
            size_t n = utf8Length(s, i);
            if (n == 0) {
                // Just this one byte is consumed, so a three-byte sequence cut short after E2 82
                // yields two replacement characters.
                out += "\xEF\xBF\xBD";
            } else {
                out.append(s, i, n);
                // The loop's own ++i steps over the last byte of the sequence.
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// A game object shows as its quoted path, and a component as its owner's path, a colon and its
// type name. A null handle, or an object of neither kind, gives a bare null without quotes.
std::string describeObject(Object* o) {
    if (!o) return "null";
    if (auto* g = dynamic_cast<GameObject*>(o)) return jsonQuote(g->path());
    if (auto* c = dynamic_cast<Component*>(o)) {
        // Without an owner there is no path to show.
        if (!c->gameObject()) return "null";
        return jsonQuote(c->gameObject()->path() + ":" + c->typeName());
    }
    return "null";
}

namespace fields {
std::string toJson(bool v) {
    return v ? "true" : "false";
}
std::string toJson(int v) {
    return std::to_string(v);
}
std::string toJson(unsigned v) {
    return std::to_string(v);
}
std::string toJson(long v) {
    return std::to_string(v);
}
std::string toJson(long long v) {
    return std::to_string(v);
}
std::string toJson(unsigned long v) {
    return std::to_string(v);
}
// Written as a number, not a character: 65 gives 65, not "A".
std::string toJson(uint8_t v) {
    return std::to_string(static_cast<int>(v));
}
std::string toJson(int8_t v) {
    return std::to_string(static_cast<int>(v));
}
std::string toJson(double v) {
    // JSON has no form for NaN or the infinities.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Six significant digits are kept, so 1234567 becomes 1.23457e+06, which is still a valid JSON
    // number.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
std::string toJson(float v) {
    // The six-digit format hides the tail that widening exposes, so 0.1f prints as 0.1.
    return toJson(static_cast<double>(v));
}
std::string toJson(const std::string& v) {
    return jsonQuote(v);
}
std::string toJson(const char* v) {
    return v ? jsonQuote(v) : "null";
}
std::string toJson(vec2 v) {
    return "[" + toJson(v.x) + ", " + toJson(v.y) + "]";
}
std::string toJson(vec3 v) {
    return "[" + toJson(v.x) + ", " + toJson(v.y) + ", " + toJson(v.z) + "]";
}
std::string toJson(vec4 v) {
    return "[" + toJson(v.x) + ", " + toJson(v.y) + ", " + toJson(v.z) + ", " + toJson(v.w) + "]";
}
std::string toJson(quat v) {
    // The order is x, y, z, w, although glm's quat constructor takes w first.
    return "[" + toJson(v.x) + ", " + toJson(v.y) + ", " + toJson(v.z) + ", " + toJson(v.w) + "]";
}
std::string toJson(const Color& v) {
    return "[" + toJson(v.r) + ", " + toJson(v.g) + ", " + toJson(v.b) + ", " + toJson(v.a) + "]";
}
}  // namespace fields

// Lister keeps the default wantsValues(), which is true, so fields::visit builds the JSON and
// passes it to value(). Handles need no reference() override here, because toJson has already
// turned them into text.
std::vector<std::pair<std::string, std::string>> listFields(Component& c) {
    struct Lister : FieldVisitor {
        std::vector<std::pair<std::string, std::string>> out;
        void value(const char* name, const std::string& json) override {
            out.emplace_back(name, json);
        }
    } lister;
    c.visitFields(lister);
    return lister.out;
}

}  // namespace gp
