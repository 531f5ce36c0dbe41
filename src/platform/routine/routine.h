#pragma once
// Timed routines as C++20 coroutines, so a routine reads like the rule it plays out:
//
//   Routine spondAll::queue() {
//       for (int i = 0; i < wait; ++i) co_await seconds(1);   // scaled play time
//       co_await realSeconds(20);                             // the wall clock
//       co_await nextFrame();
//       co_await until([&] { return done; });
//   }
//
// A routine runs at once up to its first wait when started (Behaviour::startRoutine), then resumes
// after the frame's updates once its wait is over; `endOfFrame()` resumes after rendering.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/base/coroutine.h"
#include "platform/time/game_time.h"

namespace village {

struct RoutineWait {
    enum class Kind { None, NextFrame, Scaled, Real, Until, EndOfFrame, Routine };
    Kind kind = Kind::None;
    Micros duration = 0;                 // Scaled and Real: how long, from the moment of waiting
    std::function<bool()> condition;     // Until
    std::shared_ptr<const bool> finished;  // Routine: set when the awaited routine ends
};

// Shared between a running routine and the handles to it.
struct RoutineState {
    bool done = false;     // ran to its end
    bool stopped = false;  // stopped from outside, or its object was hidden or destroyed
    std::shared_ptr<bool> finished = std::make_shared<bool>(false);  // done or stopped
    bool over() const { return done || stopped; }
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// What startRoutine gives back: test it, stop it through the behaviour, or co_await it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool valid() const { return state_ != nullptr; }
    bool running() const { return state_ && !state_->over(); }
    bool done() const { return state_ && state_->done; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace routine_detail {
template <RoutineWait::Kind K>
struct Await {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        wait.kind = K;
        h.promise().wait = std::move(wait);
    }
    void await_resume() const noexcept {}
};
}  // namespace routine_detail

// Scaled play time: stands still while the game is paused.
inline auto seconds(float s) {
    return routine_detail::Await<RoutineWait::Kind::Scaled>{{.duration = toMicros(s)}};
}
// The device's clock: pause and speed-ups do not change it.
inline auto realSeconds(float s) {
    return routine_detail::Await<RoutineWait::Kind::Real>{{.duration = toMicros(s)}};
}
inline auto nextFrame() { return routine_detail::Await<RoutineWait::Kind::NextFrame>{}; }
inline auto endOfFrame() { return routine_detail::Await<RoutineWait::Kind::EndOfFrame>{}; }
inline auto until(std::function<bool()> condition) {
    return routine_detail::Await<RoutineWait::Kind::Until>{{.condition = std::move(condition)}};
}
// Waits until another routine has ended (finished or stopped).
inline auto operator co_await(const RoutineHandle& h) {
    RoutineWait w;
    w.finished = h.valid() ? h.state()->finished : std::make_shared<bool>(true);
    return routine_detail::Await<RoutineWait::Kind::Routine>{std::move(w)};
}

}  // namespace village
