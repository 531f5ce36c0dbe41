/*
 * Carries coroutines across frames: start runs one to its first wait and keeps it in entries_ only
 * if it is still waiting, and later passes resume the kept entries that are due. Each run goes
 * through resume, which either ends the routine with finish or copies its new wait into the entry
 * with arm. stop only sets flags in the shared state; the frame itself is destroyed later by a
 * pass, resume or clear. Ended entries keep their slot with an empty handle until the outermost
 * pass returns, so indexes hold while routines start others.
 */
#include "platform/routine/routine_scheduler.h"

#include <algorithm>
#include <utility>

#include "platform/base/prefetch.h"

namespace village {

RoutineScheduler::~RoutineScheduler() {
    clear();
}

void RoutineScheduler::clear() {
    for (Entry& e : entries_) finish(e, false);
    entries_.clear();
}

RoutineHandle RoutineScheduler::start(Routine routine, LifeHandle owner) {
    auto state = std::make_shared<RoutineState>();
    RoutineHandle handle(state);
    // A refused routine gets a handle that is already over, so whoever co_awaits it goes on
    // instead of waiting for good.
    if (!routine || !owner || !owner->target) {
        state->stopped = true;
        *state->finished = true;
        return handle;
    }
    Entry e{routine.release(), std::move(owner), state};
    if (resume(e)) entries_.push_back(std::move(e));
    return handle;
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    if (!handle.valid() || handle.state()->over()) return;
    // Set at once, so routines awaiting this one need not wait for its frame to be destroyed. The
    // frame cannot go here, as a routine may be stopping itself from inside it.
    handle.state()->stopped = true;
    *handle.state()->finished = true;
}

void RoutineScheduler::finish(Entry& e, bool done) {
    // An empty handle means the entry was finished before or its routine was moved out, so its
    // state must stay as it is.
    if (!e.handle) return;
    e.handle.destroy();
    e.handle = {};
    if (done)
        e.state->done = true;
    else
        e.state->stopped = true;
    *e.state->finished = true;
}

void RoutineScheduler::arm(Entry& e) {
    const RoutineWait& w = e.handle.promise().wait;
    e.sinceFrame = time_.frameCount();
    e.kind = w.kind;
    if (w.kind == RoutineWait::Kind::EndOfFrame) endOfFrameWaits_ = true;
    // Counted from the current clock: at 100'000 a duration of 50'000 gives 150'000. If frames
    // then move the clock by 20'000, the routine resumes at 160'000, and its next wait counts from
    // there.
    if (w.kind == RoutineWait::Kind::Scaled) e.wakeAt = time_.scaledMicros() + w.duration;
    if (w.kind == RoutineWait::Kind::Real) e.wakeAt = time_.realMicros() + w.duration;
}

bool RoutineScheduler::resume(Entry& e) {
    // Lets go of the old condition and finished flag, so arm cannot take a past wait for the new
    // one.
    e.handle.promise().wait = {};
    e.handle.resume();
    auto& promise = e.handle.promise();
    if (promise.error) {
        // Copied out first, because finish destroys the frame and the promise that holds the
        // error.
        std::exception_ptr error = promise.error;
        finish(e, false);
        std::rethrow_exception(error);
    }
    // Tested before the stopped flag: a routine that stops itself but still runs to its end counts
    // as done too.
    if (e.handle.done()) {
        finish(e, true);
        return false;
    }
    if (e.state->stopped) {  // the routine stopped itself or its owner was hidden meanwhile
        finish(e, false);
        return false;
    }
    arm(e);
    return true;
}

bool RoutineScheduler::onClock(RoutineWait::Kind kind) {
    using Kind = RoutineWait::Kind;
    return kind == Kind::None || kind == Kind::NextFrame || kind == Kind::Scaled ||
           kind == Kind::Real;
}

bool RoutineScheduler::due(const Entry& e) const {
    // Keeps a wait from ending in the frame it began, so even a duration of 0 lasts until a later
    // frame.
    const bool laterFrame = time_.frameCount() > e.sinceFrame;
    // Only the waits off the clock look into the routine itself.
    const auto wait = [&e]() -> const RoutineWait& { return e.handle.promise().wait; };
    switch (e.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return laterFrame;
        case RoutineWait::Kind::Scaled:
            return laterFrame && time_.scaledMicros() >= e.wakeAt;
        case RoutineWait::Kind::Real:
            return laterFrame && time_.realMicros() >= e.wakeAt;
        case RoutineWait::Kind::Until:
            return laterFrame && (!wait().condition || wait().condition());
        case RoutineWait::Kind::Routine:
            // Needs no later frame: a waiter placed after the awaited routine in the list resumes
            // in the same pass.
            return *wait().finished;
        case RoutineWait::Kind::EndOfFrame:
            return true;
    }
    return false;
}

void RoutineScheduler::pass(bool endOfFrame) {
    struct Depth {
        RoutineScheduler& s;
        explicit Depth(RoutineScheduler& sched) : s(sched) { ++s.depth_; }
        ~Depth() {
            // Passes can nest when a routine runs frames itself; only the outermost one may erase,
            // since the others still hold indexes.
            if (--s.depth_ == 0)
                std::erase_if(s.entries_, [](const Entry& e) { return !e.handle; });
        }
    } depth(*this);
    // Fixed before the loop, so routines started during the pass are first looked at in the next
    // one.
    const std::size_t n = entries_.size();
    // A routine due now reads its state, its owner's life and its own frame, which lie scattered
    // over the heap: they are asked for a few entries ahead (prefetch.h).
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const Entry& a = entries_[i + kAhead];
            // due is asked ahead only for clock waits, where it reads just the entry; an until
            // condition must not be called an extra time here.
            if (a.handle && (a.kind == RoutineWait::Kind::EndOfFrame) == endOfFrame &&
                (!onClock(a.kind) || due(a))) {
                prefetchMemory(a.state.get());
                prefetchMemory(a.owner.get());
                prefetchMemory(a.handle.address());
            }
        }
        // Index, not reference: resuming may start routines and grow the list.
        if (!entries_[i].handle) continue;
        const bool atEnd = entries_[i].kind == RoutineWait::Kind::EndOfFrame;
        if (atEnd != endOfFrame) continue;
        // Most routines wait on a clock, which the entry alone answers; a routine stopped
        // meanwhile is let go when its time comes.
        const bool clocked = onClock(entries_[i].kind);
        if (clocked && !due(entries_[i])) continue;
        // Checked before due for waits off the clock, so an until condition is not called once its
        // owner is gone.
        if (entries_[i].state->stopped || !entries_[i].owner->target) {
            finish(entries_[i], false);
            continue;
        }
        if (!clocked && !due(entries_[i])) continue;
        // Moved to a local because resume may make entries_ reallocate. Moving a coroutine handle
        // only copies it, so the slot is emptied by hand; otherwise two entries would own one
        // frame.
        Entry e = std::move(entries_[i]);
        entries_[i].handle = {};
        if (resume(e)) entries_[i] = std::move(e);
    }
}

void RoutineScheduler::resumeDue() {
    pass(false);
}
void RoutineScheduler::resumeEndOfFrame() {
    if (!endOfFrameWaits_) return;
    // Cleared before the pass, so that a routine waiting for the end of the frame again sets it
    // anew for the next frame.
    endOfFrameWaits_ = false;
    pass(true);
}

}  // namespace village
