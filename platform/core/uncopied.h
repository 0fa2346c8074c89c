// A member that stays with its object: a copy of the owner starts with an empty value.
#pragma once

namespace gp {

/// Holds state that belongs to one live instance, such as a component's link into a physics
/// world, so the owner's copy (a template copy) gets a default value instead and the owner needs
/// no hand-written copy constructor.
template <class T>
class Uncopied {
public:
    Uncopied() = default;
    Uncopied(const Uncopied&) {}
    Uncopied& operator=(const Uncopied&) { return *this; }

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

}  // namespace gp
