// The inspector's view: every component lists its fields by name, in declaration order.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/maths.h"
#include "platform/core/ref.h"

namespace gp {

/// Receives a component's fields one by one. `json` is the field's current value as a JSON value.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void value(const char* name, const std::string& json) {}
    /// Called for every handle field (and every handle inside a list field).
    virtual void reference(const char* name, RefBase& ref) {}
    /// False for visitors that only need the handles (template copies), so no JSON is written.
    virtual bool wantsValues() const { return true; }
};

std::string jsonQuote(const std::string& s);
/// How a handle is shown: the object's path, or null.
std::string describeObject(Object* o);

namespace fields {
std::string toJson(bool v);
std::string toJson(int v);
std::string toJson(unsigned v);
std::string toJson(long v);
std::string toJson(long long v);
std::string toJson(unsigned long v);
std::string toJson(uint8_t v);
std::string toJson(int8_t v);
std::string toJson(float v);
std::string toJson(double v);
std::string toJson(const std::string& v);
std::string toJson(const char* v);
std::string toJson(vec2 v);
std::string toJson(vec3 v);
std::string toJson(vec4 v);
std::string toJson(quat v);
std::string toJson(const Color& v);
template <class T>
std::string toJson(const Ref<T>& r) {
    return describeObject(r.get());
}
template <class T>
requires std::is_enum_v<T> std::string toJson(T v) {
    return toJson(static_cast<long long>(v));
}
template <class T>
std::string toJson(const std::vector<T>& list) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ", ";
        if constexpr (std::is_same_v<T, bool>)
            out += toJson(static_cast<bool>(list[i]));
        else
            out += toJson(list[i]);
    }
    return out + "]";
}
template <class T, size_t N>
std::string toJson(const T (&arr)[N]) {
    std::string out = "[";
    for (size_t i = 0; i < N; ++i) {
        if (i) out += ", ";
        out += toJson(arr[i]);
    }
    return out + "]";
}

template <class T>
void visitRefs(FieldVisitor&, const char*, T&) {}
template <class T>
void visitRefs(FieldVisitor& v, const char* name, Ref<T>& r) {
    v.reference(name, r);
}
template <class T>
void visitRefs(FieldVisitor& v, const char* name, std::vector<T>& list) {
    if constexpr (!std::is_same_v<T, bool>)
        for (auto& item : list) visitRefs(v, name, item);
}
template <class T, size_t N>
void visitRefs(FieldVisitor& v, const char* name, T (&arr)[N]) {
    for (auto& item : arr) visitRefs(v, name, item);
}

/// Whether visitRefs can reach a handle in a field of type T (kept beside its overloads above).
template <class T>
struct HoldsRefs : std::false_type {};
template <class T>
struct HoldsRefs<Ref<T>> : std::true_type {};
template <class T>
struct HoldsRefs<std::vector<T>>
    : std::bool_constant<!std::is_same_v<T, bool> && HoldsRefs<T>::value> {};
template <class T, size_t N>
struct HoldsRefs<T[N]> : HoldsRefs<T> {};

template <class T>
void visit(FieldVisitor& v, const char* name, T& field) {
    if (v.wantsValues()) v.value(name, toJson(field));
    visitRefs(v, name, field);
}
}  // namespace fields

/// Every field of a component as (name, JSON value), in declaration order.
class Component;
std::vector<std::pair<std::string, std::string>> listFields(Component& c);

}  // namespace gp

// Preprocessor loop over the field names, so each type's list is written once beside its fields.
#define GP_PARENS ()
#define GP_EXPAND(...) GP_EXPAND4(GP_EXPAND4(GP_EXPAND4(GP_EXPAND4(__VA_ARGS__))))
#define GP_EXPAND4(...) GP_EXPAND3(GP_EXPAND3(GP_EXPAND3(GP_EXPAND3(__VA_ARGS__))))
#define GP_EXPAND3(...) GP_EXPAND2(GP_EXPAND2(GP_EXPAND2(GP_EXPAND2(__VA_ARGS__))))
#define GP_EXPAND2(...) GP_EXPAND1(GP_EXPAND1(GP_EXPAND1(GP_EXPAND1(__VA_ARGS__))))
#define GP_EXPAND1(...) __VA_ARGS__
#define GP_FOR_EACH(macro, ...) __VA_OPT__(GP_EXPAND(GP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define GP_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(GP_FOR_EACH_AGAIN GP_PARENS(macro, __VA_ARGS__))
#define GP_FOR_EACH_AGAIN() GP_FOR_EACH_HELPER
#define GP_VISIT_ONE(f) ::gp::fields::visit(visitor, #f, f);
#define GP_HOLDS_ONE(f) || ::gp::fields::HoldsRefs<std::remove_cv_t<decltype(f)>>::value

/// Declares a component type: its name, its copy for templates, and its fields in order.
/// Usage inside the class body:  GP_COMPONENT(piece, pieceType, values, isPiece)
#define GP_COMPONENT(Type, ...)                                                           \
public:                                                                                   \
    const char* typeName() const override {                                               \
        return #Type;                                                                     \
    }                                                                                     \
    std::unique_ptr<::gp::Component> clone() const override {                             \
        return std::make_unique<Type>(*this);                                             \
    }                                                                                     \
    void visitFields(::gp::FieldVisitor& visitor) override {                              \
        (void)visitor;                                                                    \
        GP_FOR_EACH(GP_VISIT_ONE, __VA_ARGS__)                                            \
    }                                                                                     \
    bool holdsHandles() const override {                                                  \
        return false GP_FOR_EACH(GP_HOLDS_ONE, __VA_ARGS__);                              \
    }                                                                                     \
    uint8_t ownCalls() const override {                                                   \
        return ::gp::ownCallsOf<decltype(&Type::start), decltype(&Type::fixedUpdate),     \
                                decltype(&Type::update), decltype(&Type::lateUpdate),     \
                                decltype(&Type::onEnable), decltype(&Type::onDisable)>(); \
    }                                                                                     \
                                                                                          \
public:
