// The busy pointer around lengthy work of the core: the core opens a scope, and the
// scope calls whatever pointer functions the shell installed; nothing when none are
// (headless rendering, tests without a window). Holds only the two installed functions.
#pragma once

struct busy_pointer_hooks {
    void (*show_busy)() = nullptr;  // the wait pointer
    void (*show_idle)() = nullptr;  // the arrow pointer again
};

// The functions installed by the shell; both null until then.
extern busy_pointer_hooks busy_hooks;

// Installs the pointer functions; null functions show nothing.
void install_busy_pointer(void (*show_busy)(), void (*show_idle)());

enum class busy_feedback { shown, quiet };

// Shows the busy pointer for its lifetime and the idle pointer when it ends, on every
// exit path. A quiet scope shows nothing (steps of a continuous motion).
class busy_scope {
public:
    explicit busy_scope(busy_feedback feedback = busy_feedback::shown) : shown_(feedback == busy_feedback::shown) {
        if (shown_ && busy_hooks.show_busy) busy_hooks.show_busy();
    }
    ~busy_scope() {
        if (shown_ && busy_hooks.show_idle) busy_hooks.show_idle();
    }
    busy_scope(const busy_scope&) = delete;
    busy_scope& operator=(const busy_scope&) = delete;

private:
    bool shown_;
};
