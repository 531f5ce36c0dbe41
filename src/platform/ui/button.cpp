/*
 * Sends each permitted press through one process-wide hook, or straight to `run` when none is set;
 * `run` prefers the `action` callback and otherwise calls the named operation on `target`.
 */
#include "platform/ui/button.h"

#include "platform/base/debug_log.h"
#include "platform/scene/scene.h"

namespace village {

void Button::bind(Behaviour& b, std::string operation, std::string argument) {
    target = Ref<Behaviour>(b);
    actionName = std::move(operation);
    actionArgument = std::move(argument);
}

namespace {
Button::PressHook& pressHook() {
    static Button::PressHook hook;
    return hook;
}
}  // namespace

void Button::setPressHook(PressHook hook) {
    pressHook() = std::move(hook);
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Checked before the hook, so it never answers a press with nothing to run.
    if (!action && !target.get()) return false;
    // A copy: the hook may replace itself while a press runs.
    const PressHook hook = pressHook();
    if (!hook) return run();
    bool ran = false;
    // `ran` stays false if the hook never calls this. It captures a local by reference, so the
    // hook must not keep it after returning.
    hook([this, &ran] { return ran = run(); });
    return ran;
}

bool Button::run() {
    if (action) {
        action();
        return true;
    }
    if (Behaviour* t = target.get()) {
        if (t->call(actionName, actionArgument)) return true;
        debugLog("button " + gameObject().name + ": no operation " + actionName);
    }
    return false;
}

void Button::visit(Fields& f) {
    visitRect(f);
    f("target", target);
    f("actionName", actionName);
    f("actionArgument", actionArgument);
    f("interactable", interactable);
    f("shortcut", shortcut);
    f("label", label);
}

// Both texts must match exactly: leaving out `argument` finds a button with an empty one, not one
// with any argument.
Button* findButton(const Scene& scene, std::string_view operation, std::string_view argument) {
    for (Button* b : scene.findAll<Button>()) {
        if (b->actionName == operation && b->actionArgument == argument) return b;
    }
    return nullptr;
}

}  // namespace village
