// Weak handles to engine objects: a handle reads empty once its object is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#define GP_REF_PLAIN_ALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GP_REF_PLAIN_ALLOC 1
#endif
#endif

namespace gp {

class Object;

namespace ref_detail {

/// What an object and its handles share: the object's address while it lives, null after.
/// It lives until the object and every handle to it are gone, so a handle never dangles.
/// Handles are made and dropped on the game thread only (like every engine object), so the
/// count needs no atomics.
struct Token {
    Object* target;
    uint32_t count;  // handles, plus one while the object lives
    Token* nextFree;
};

#ifdef GP_REF_PLAIN_ALLOC
// Under the address sanitizer each token is its own allocation, so misuse is caught.
inline Token* newToken(Object* target) {
    return new Token{target, 1, nullptr};
}
inline void freeToken(Token* t) {
    delete t;
}
#else
// Objects come and go by the hundred (template copies); a free list of tokens, grown in blocks
// and never returned, keeps that off the heap. The blocks are left alone at exit, so handles in
// static storage may still be dropped after everything else has gone.
inline Token* g_freeTokens = nullptr;

inline Token* growTokens() {
    constexpr size_t kBlock = 512;
    Token* block = new Token[kBlock];
    for (size_t i = 0; i + 1 < kBlock; ++i) block[i].nextFree = &block[i + 1];
    block[kBlock - 1].nextFree = nullptr;
    return block;
}

inline Token* newToken(Object* target) {
    Token* t = g_freeTokens ? g_freeTokens : growTokens();
    g_freeTokens = t->nextFree;
    t->target = target;
    t->count = 1;
    t->nextFree = nullptr;
    return t;
}
inline void freeToken(Token* t) {
    t->target = nullptr;
    t->nextFree = g_freeTokens;
    g_freeTokens = t;
}
#endif

inline void retain(Token* t) {
    if (t) ++t->count;
}
inline void release(Token* t) {
    if (t && --t->count == 0) freeToken(t);
}

}  // namespace ref_detail

/// Base of everything a handle can point at (game objects and components).
class Object {
public:
    Object() = default;
    // A copy is a new object: it gets its own identity, never the source's.
    Object(const Object&) {}
    // Assigning keeps each side's identity, so there is nothing to guard against itself.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() {
        if (token_) {
            token_->target = nullptr;
            ref_detail::release(token_);
        }
    }

    /// The token handles share; made when the first handle to this object is.
    ref_detail::Token* token() const {
        if (!token_) token_ = ref_detail::newToken(const_cast<Object*>(this));
        return token_;
    }

private:
    mutable ref_detail::Token* token_ = nullptr;
};

/// Type-erased part of a handle, so tools can read and rebind handles without knowing T.
/// Nothing here needs T to be a complete type: a handle to a class that is only declared can be
/// held, copied, compared and dropped; only pointing it at an object needs the full class.
class RefBase {
public:
    /// The object the handle points at, or null once it is destroyed.
    Object* object() const { return token_ ? token_->target : nullptr; }
    /// Points the handle at o when o has the handle's type; else clears it. A handle that has
    /// never held an object has no type to check against and stays empty.
    void rebind(Object* o) {
        if (rebind_) rebind_(*this, o);
    }

protected:
    RefBase() = default;
    ~RefBase() = default;
    RefBase(const RefBase&) = default;
    RefBase& operator=(const RefBase&) = default;

    ref_detail::Token* token_ = nullptr;
    // Set whenever the handle is pointed at an object, where the full type is known.
    void (*rebind_)(RefBase&, Object*) = nullptr;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { set(p); }
    Ref(const Ref& o) : RefBase(o), ptr_(o.ptr_) { ref_detail::retain(token_); }
    Ref(Ref&& o) noexcept : RefBase(o), ptr_(o.ptr_) {
        o.token_ = nullptr;
        o.ptr_ = nullptr;
    }
    template <class U,
              class = std::enable_if_t<!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        set(other.get());
    }
    ~Ref() { ref_detail::release(token_); }

    Ref& operator=(const Ref& o) {  // NOLINT(bugprone-unhandled-self-assignment)
        // Retained before the old token is released, so assigning a Ref to itself is safe.
        ref_detail::retain(o.token_);
        ref_detail::release(token_);
        token_ = o.token_;
        rebind_ = o.rebind_;
        ptr_ = o.ptr_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            ref_detail::release(token_);
            token_ = o.token_;
            rebind_ = o.rebind_;
            ptr_ = o.ptr_;
            o.token_ = nullptr;
            o.ptr_ = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* p) {
        set(p);
        return *this;
    }

    T* get() const { return token_ && token_->target ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ref_detail::release(token_);
        token_ = nullptr;
        ptr_ = nullptr;
    }

private:
    void set(T* p) {
        ref_detail::Token* t = p ? static_cast<const Object*>(p)->token() : nullptr;
        ref_detail::retain(t);
        ref_detail::release(token_);
        token_ = t;
        ptr_ = p;
        rebind_ = [](RefBase& self, Object* o) {
            static_cast<Ref&>(self).set(dynamic_cast<T*>(o));
        };
    }
    T* ptr_ = nullptr;
};

}  // namespace gp
