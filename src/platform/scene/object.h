#pragma once
// Scene objects and behaviours are `Object`s; other objects hold them through `Ref<T>`, a weak
// handle that reads as empty once its object is destroyed. That is how the game asks whether a
// target "still exists". A copy of an object is a new object with a life of its own.

#include <cstdint>
#include <memory>
#include <utility>

namespace village {

class Object;

struct Life {
    Object* target = nullptr;  // cleared the moment the object is destroyed
    std::uint32_t holders = 0;  // handles to it, the object's own among them
};

// A counted handle to a Life, which goes when the last handle does. The game copies references
// all the time (every figure's list of targets, every contact it notes), so the count is a
// plain one, without the locked arithmetic of a shared_ptr: a game's objects, and the handles to
// them, stay on the thread that runs their engine.
class LifeHandle {
public:
    LifeHandle() = default;
    static LifeHandle of(Object* target) { return LifeHandle(new Life{target, 0}); }
    LifeHandle(const LifeHandle& o) : LifeHandle(o.life_) {}
    LifeHandle(LifeHandle&& o) noexcept : life_(std::exchange(o.life_, nullptr)) {}
    LifeHandle& operator=(const LifeHandle& o) {
        if (life_ != o.life_) LifeHandle(o).swap(*this);
        return *this;
    }
    LifeHandle& operator=(LifeHandle&& o) noexcept {
        LifeHandle(std::move(o)).swap(*this);
        return *this;
    }
    ~LifeHandle() { release(); }

    Life* get() const { return life_; }
    Life* operator->() const { return life_; }
    Life& operator*() const { return *life_; }
    explicit operator bool() const { return life_ != nullptr; }
    bool operator==(const LifeHandle& o) const { return life_ == o.life_; }
    void reset() {
        release();
        life_ = nullptr;
    }
    void swap(LifeHandle& o) noexcept { std::swap(life_, o.life_); }

private:
    explicit LifeHandle(Life* l) : life_(l) {
        if (l) ++l->holders;
    }
    void release() {
        if (life_ && --life_->holders == 0) letGo(life_);
    }
    // Out of line: a free the compiler sees here, among many handles to one life going at once,
    // is one it cannot tell is the last, and its use-after-free check says so.
    static void letGo(Life* life);
    Life* life_ = nullptr;
};

class Object {
public:
    Object() : life_(LifeHandle::of(this)) {}
    Object(const Object&) : Object() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->target = nullptr; }

    const LifeHandle& life() const { return life_; }
    bool alive() const { return life_->target != nullptr; }

private:
    friend class Scene;
    // Called by the scene when the object is destroyed; the memory may live on until the frame ends.
    void markDestroyed() { life_->target = nullptr; }



    LifeHandle life_;
};

// The untyped part of a reference, which the field visitors use to remap copies.
class RefBase {
public:
    Object* object() const { return life_ ? life_->target : nullptr; }
    const LifeHandle& life() const { return life_; }
    void setLife(LifeHandle life) { life_ = std::move(life); }
    explicit operator bool() const { return object() != nullptr; }
    void reset() { life_.reset(); }

protected:
    RefBase() = default;
    explicit RefBase(const Object* o) : life_(o ? o->life() : LifeHandle()) {}
    // Pointing again at what it points at already leaves the count alone: game code sets its
    // targets every frame, mostly to the same thing.
    void assign(const Object* o) {
        if (!o) {
            life_.reset();
        } else if (life_ != o->life()) {
            life_ = o->life();
        }
    }
    LifeHandle life_;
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
