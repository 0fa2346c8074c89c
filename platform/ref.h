// Weak handles to engine objects: a handle reads empty once its object is destroyed.
#pragma once

#include <memory>
#include <type_traits>

namespace gp {

/// Base of everything a handle can point at (game objects and components).
class Object {
public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    // A copy is a new object: it gets its own identity, never the source's.
    Object(const Object&) : token_(std::make_shared<Object*>(this)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    const std::shared_ptr<Object*>& token() const { return token_; }

private:
    std::shared_ptr<Object*> token_;
};

/// Type-erased part of a handle, so tools can read and rebind handles without knowing T.
class RefBase {
public:
    virtual ~RefBase() = default;
    virtual Object* object() const = 0;
    /// Points the handle at o when o has the handle's type; else clears it.
    virtual void rebind(Object* o) = 0;
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { set(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        set(other.get());
    }
    Ref& operator=(T* p) {
        set(p);
        return *this;
    }

    T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { set(nullptr); }

    Object* object() const override { return get(); }
    void rebind(Object* o) override { set(dynamic_cast<T*>(o)); }

private:
    void set(T* p) {
        ptr_ = p;
        if (p)
            token_ = static_cast<const Object*>(p)->token();
        else
            token_.reset();
    }
    std::weak_ptr<Object*> token_;
    T* ptr_ = nullptr;
};

}  // namespace gp
