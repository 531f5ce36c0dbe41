#pragma once
// Keeps the routines that are waiting and resumes those whose wait is over, in the order they
// were started. Owned by the engine; behaviours reach it through Behaviour::startRoutine.

#include <memory>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/object.h"

namespace village {

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const GameTime& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait; it lives while `owner` is alive and not stopped.
    RoutineHandle start(Routine routine, LifeHandle owner);
    static void stop(const RoutineHandle& handle);

    // The frame's routine step (everything but end-of-frame waits), then the end-of-frame step.
    void resumeDue();
    void resumeEndOfFrame();

    std::size_t count() const { return entries_.size(); }
    void clear();

  private:
    struct Entry {
        Routine::Handle handle;
        LifeHandle owner;
        std::shared_ptr<RoutineState> state;
        std::int64_t sinceFrame = 0;
        Micros wakeAt = 0;                                 // on the clock of the wait kind
        RoutineWait::Kind kind = RoutineWait::Kind::None;  // the wait's, copied when armed
    };

    // Waits that only count frames or time: whether they are over needs nothing but the entry.
    static bool onClock(RoutineWait::Kind kind);
    bool due(const Entry& e) const;
    // Resumes once; false when the entry is finished and can go.
    bool resume(Entry& e);
    void arm(Entry& e);
    void finish(Entry& e, bool done);
    void pass(bool endOfFrame);

    const GameTime& time_;
    std::vector<Entry> entries_;
    int depth_ = 0;  // >0 while a pass runs; entries started meanwhile wait for the next pass
    bool endOfFrameWaits_ = false;  // some routine has waited for the end of a frame since the last
};

}  // namespace village
