#pragma once
// Named operations of a behaviour: what an animation event, a button or a script line calls.
// A behaviour lists them once in `operations(Operations&)`; an operation takes an optional string
// argument (a sound name for animation events, a kind name for the spawn buttons).

#include <functional>
#include <string>
#include <string_view>

namespace village {

class Operations {
public:
    virtual ~Operations() = default;
    virtual void add(std::string_view name, std::function<void(const std::string&)> fn) = 0;
    // Whether `add` would keep an operation of this name. One looking for a single name is told
    // of that one only: an object's behaviours list every operation they have at each call (an
    // animation event's, many a frame), and the others are then never wrapped.
    virtual bool wants(std::string_view /*name*/) const { return true; }

    template <class F>
    void operator()(std::string_view name, F&& fn) {
        if (!wants(name)) return;
        add(name, [fn = std::forward<F>(fn)](const std::string&) mutable { fn(); });
    }
    template <class F>
    void withArgument(std::string_view name, F&& fn) {
        if (!wants(name)) return;
        add(name, std::function<void(const std::string&)>(std::forward<F>(fn)));
    }
};

// Finds one operation by name.
class OperationFinder final : public Operations {
public:
    explicit OperationFinder(std::string_view wanted) : wanted_(wanted) {}
    bool wants(std::string_view name) const override { return !found && name == wanted_; }
    void add(std::string_view name, std::function<void(const std::string&)> fn) override {
        if (wants(name)) found = std::move(fn);
    }
    std::function<void(const std::string&)> found;

private:
    std::string_view wanted_;
};

// Collects the names, for checking data files that name operations.
class OperationNames final : public Operations {
public:
    void add(std::string_view name, std::function<void(const std::string&)>) override {
        names.emplace_back(name);
    }
    std::vector<std::string> names;
};

}  // namespace village
