// A small JSON reader for checking the dump in tests (objects, arrays, strings, numbers, literals).
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testjson {

// Reads JSON text into a tree of values that own their children, so the result outlives both the
// text and the reader. The free parse() at the bottom makes a Reader, which first checks the
// encoding of the whole text and then descends recursively: value() looks at the next character
// and calls str() or itself for what is nested. The methods share one cursor, i_, which moves only
// forward once the encoding check has put it back to 0. Malformed text throws std::runtime_error
// with the byte offset.
struct Value {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool b = false;
    double n = 0;
    std::string s;
    std::vector<Value> a;
    std::vector<std::pair<std::string, Value>> o;

    // Declared here, made below: the members' vectors need Value complete.
    Value() = default;
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    // Throws when the key is missing, and also on a parsed value that is not an object, since its
    // o is empty; lookups can be chained without checking each step.
    const Value& operator[](const std::string& key) const;
    // at() throws std::out_of_range past the end, so a short array stops the test.
    const Value& operator[](size_t i) const { return a.at(i); }
    bool has(const std::string& key) const;
};

inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

inline const Value& Value::operator[](const std::string& key) const {
    // Members keep the order of the text and are searched from the front, so the first of two
    // equal keys wins.
    for (auto& [k, v] : o)
        if (k == key) return v;
    throw std::runtime_error("no key " + key);
}
inline bool Value::has(const std::string& key) const {
    for (auto& [k, v] : o)
        if (k == key) return true;
    return false;
}

class Reader {
public:
    // Keeps a reference, not a copy: the text must stay alive until parse() has returned.
    explicit Reader(const std::string& text) : t_(text) {}
    /// Strict: the text must be well-formed UTF-8 with no raw control characters in strings.
    Value parse() {
        checkUtf8();
        Value v = value();
        space();
        // One value and the whitespace after it must use up the text, so "1 2" fails at offset 2.
        if (i_ != t_.size()) fail("trailing text");
        return v;
    }

private:
    void checkUtf8() {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(t_[k]); };
        for (i_ = 0; i_ < t_.size();) {
            unsigned char c = byte(i_);
            // The lead byte fixes the length. 0xC0 and 0xC1 could only start overlong forms and
            // bytes above 0xF4 only values past 0x10FFFF, so they get 0, as does a stray
            // continuation byte.
            size_t n = c < 0x80                 ? 1
                       : c >= 0xC2 && c <= 0xDF ? 2
                       : c >= 0xE0 && c <= 0xEF ? 3
                       : c >= 0xF0 && c <= 0xF4 ? 4
                                                : 0;
            if (n == 0 || i_ + n > t_.size()) fail("invalid UTF-8");
            // Drops the length bits: for 0xC3 0xA9 n is 2, the mask 0x1F leaves 3, and the loop
            // makes (3 << 6) | 0x29 = 0xE9.
            unsigned long cp = n == 1 ? c : c & (0x7F >> n);
            for (size_t k = 1; k < n; ++k) {
                if ((byte(i_ + k) & 0xC0) != 0x80) fail("invalid UTF-8");
                cp = (cp << 6) | (byte(i_ + k) & 0x3F);
            }
            // Indexed by length: the smallest code point that needs that many bytes, which rules
            // out overlong forms.
            static const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                fail("invalid UTF-8");
            i_ += n;
        }
        // value() reads with the same cursor, so it must start over.
        i_ = 0;
    }
    [[noreturn]] void fail(const std::string& why) {
        throw std::runtime_error("json: " + why + " at " + std::to_string(i_));
    }
    void space() {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
            ++i_;
    }
    bool eat(char c) {
        space();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!eat(c)) fail(std::string("expected ") + c);
    }
    std::string str() {
        expect('"');
        std::string out;
        // Stops at a quote or at the end of the text; the expect() after the loop turns an
        // unclosed string into a failure.
        while (i_ < t_.size() && t_[i_] != '"') {
            char c = t_[i_++];
            if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= t_.size()) fail("bad escape");
            char e = t_[i_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    if (i_ + 4 > t_.size()) fail("bad \\u");
                    long cp = std::strtol(t_.substr(i_, 4).c_str(), nullptr, 16);
                    i_ += 4;
                    if (cp < 0x80)
                        out += static_cast<char>(cp);
                    else
                        out += '?';
                    break;
                }
                default:
                    out += e;
            }
        }
        expect('"');
        return out;
    }
    Value value() {
        space();
        if (i_ >= t_.size()) fail("unexpected end");
        Value v;
        char c = t_[i_];
        if (c == '{') {
            ++i_;
            v.type = Value::Type::Object;
            if (eat('}')) return v;
            do {
                space();
                // str() insists on a quote, so a comma straight before the closing brace fails.
                std::string k = str();
                expect(':');
                v.o.emplace_back(k, value());
            } while (eat(','));
            expect('}');
        } else if (c == '[') {
            ++i_;
            v.type = Value::Type::Array;
            if (eat(']')) return v;
            do v.a.push_back(value());
            while (eat(','));
            expect(']');
        } else if (c == '"') {
            v.type = Value::Type::String;
            v.s = str();
        } else if (t_.compare(i_, 4, "true") == 0) {
            i_ += 4, v.type = Value::Type::Bool, v.b = true;
        } else if (t_.compare(i_, 5, "false") == 0) {
            i_ += 5, v.type = Value::Type::Bool;
        } else if (t_.compare(i_, 4, "null") == 0) {
            i_ += 4;
        } else {
            char* end = nullptr;
            v.n = std::strtod(t_.c_str() + i_, &end);
            // strtod consumed nothing, so no number starts here either.
            if (end == t_.c_str() + i_) fail("bad value");
            i_ = static_cast<size_t>(end - t_.c_str());
            v.type = Value::Type::Number;
        }
        return v;
    }
    const std::string& t_;
    size_t i_ = 0;
};

inline Value parse(const std::string& text) {
    return Reader(text).parse();
}

}  // namespace testjson
