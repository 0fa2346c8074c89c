// JSON text of field values for the inspector's view.
#include "platform/inspect.h"

#include <cmath>
#include <cstdio>

#include "platform/scene.h"

namespace gp {

// Returns the text as a JSON string with its surrounding quotes. Bytes from 0x20 up, other than
// the quote and the backslash, pass through unchanged, so UTF-8 text stays as it is.
std::string jsonQuote(const std::string& s) {
    std::string out = "\"";
    // Read as unsigned, because with a signed char a UTF-8 byte such as 0xC3 would be negative and
    // fall into the control-character case below.
    for (unsigned char c : s) {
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

// An object becomes its quoted path, and a component of type T on path p becomes "p:T". A null
// pointer, a component without an object and other kinds of object give a bare null.
std::string describeObject(Object* o) {
    if (!o) return "null";
    if (auto* g = dynamic_cast<GameObject*>(o)) return jsonQuote(g->path());
    if (auto* c = dynamic_cast<Component*>(o)) {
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
// The cast makes the byte a number, so 65 is written as 65 and not as a letter.
std::string toJson(uint8_t v) {
    return std::to_string(static_cast<int>(v));
}
std::string toJson(int8_t v) {
    return std::to_string(static_cast<int>(v));
}
std::string toJson(double v) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    // Six significant digits hide the noise of a widened float, so 0.1f gives 0.1, but large
    // values are rounded: 1234567 gives 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
std::string toJson(float v) {
    return toJson(static_cast<double>(v));
}
std::string toJson(const std::string& v) {
    return jsonQuote(v);
}
// Without this overload a C string would convert to bool before std::string and be written as
// true.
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
    return "[" + toJson(v.x) + ", " + toJson(v.y) + ", " + toJson(v.z) + ", " + toJson(v.w) + "]";
}
std::string toJson(const Color& v) {
    return "[" + toJson(v.r) + ", " + toJson(v.g) + ", " + toJson(v.b) + ", " + toJson(v.a) + "]";
}
}  // namespace fields

std::vector<std::pair<std::string, std::string>> listFields(Component& c) {
    // Collects name and JSON pairs in the order the component visits its fields; the values arrive
    // already written as JSON and must not be quoted again.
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
