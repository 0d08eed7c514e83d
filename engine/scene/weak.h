// Weak references to objects and components: they read as null once the target is
// destroyed, so a long-lived registry can tell that an entry "no longer exists".
#pragma once
#include <memory>

namespace ink {

struct LifeToken {
    bool alive = true;
};

// Base of everything a Weak<T> may point at.
class Living {
public:
    Living() : life_(std::make_shared<LifeToken>()) {}
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
    virtual ~Living() { life_->alive = false; }
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    // Engine use: the object is gone for everyone who holds a Weak to it.
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<LifeToken> life_;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* p) : p_(p), life_(p ? p->life() : nullptr) {}
    template <class U>
    Weak(const Weak<U>& o) : Weak(static_cast<T*>(o.get())) {}

    T* get() const { return life_ && life_->alive ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    // True when this once pointed at something that has since been destroyed.
    bool expired() const { return life_ && !life_->alive; }
    void reset() { p_ = nullptr; life_.reset(); }

private:
    T* p_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace ink
