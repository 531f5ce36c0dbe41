#pragma once
// Scene objects and behaviours are `Object`s; other objects hold them through `Ref<T>`, a weak
// handle that reads as empty once its object is destroyed. That is how the game asks whether a
// target "still exists". A copy of an object is a new object with a life of its own.

#include <memory>

namespace village {

class Object;

struct Life {
    Object* target = nullptr;  // cleared the moment the object is destroyed
};

class Object {
public:
    Object() : life_(std::make_shared<Life>(Life{this})) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->target = nullptr; }

    const std::shared_ptr<Life>& life() const { return life_; }
    bool alive() const { return life_->target != nullptr; }

private:
    friend class Scene;
    // Called by the scene when the object is destroyed; the memory may live on until the frame ends.
    void markDestroyed() { life_->target = nullptr; }



    std::shared_ptr<Life> life_;
};

// The untyped part of a reference, which the field visitors use to remap copies.
class RefBase {
public:
    Object* object() const { return life_ ? life_->target : nullptr; }
    const std::shared_ptr<Life>& life() const { return life_; }
    void setLife(std::shared_ptr<Life> life) { life_ = std::move(life); }
    explicit operator bool() const { return object() != nullptr; }
    void reset() { life_.reset(); }

protected:
    RefBase() = default;
    explicit RefBase(const Object* o) : life_(o ? o->life() : nullptr) {}
    // Pointing again at what it points at already leaves the shared count alone: game code sets
    // its targets every frame, mostly to the same thing.
    void assign(const Object* o) {
        if (!o) {
            life_.reset();
        } else if (life_ != o->life()) {
            life_ = o->life();
        }
    }
    std::shared_ptr<Life> life_;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : RefBase(p) {}
    Ref(T& p) : RefBase(&p) {}
    Ref& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    Ref& operator=(T* p) {
        assign(p);
        return *this;
    }
    Ref& operator=(T& p) {
        assign(&p);
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
};

}  // namespace village
