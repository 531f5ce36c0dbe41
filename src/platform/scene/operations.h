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

    void operator()(std::string_view name, std::function<void()> fn) {
        add(name, [fn = std::move(fn)](const std::string&) { fn(); });
    }
    void withArgument(std::string_view name, std::function<void(const std::string&)> fn) {
        add(name, std::move(fn));
    }
};

// Finds one operation by name.
class OperationFinder final : public Operations {
public:
    explicit OperationFinder(std::string_view wanted) : wanted_(wanted) {}
    void add(std::string_view name, std::function<void(const std::string&)> fn) override {
        if (!found && name == wanted_) found = std::move(fn);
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
