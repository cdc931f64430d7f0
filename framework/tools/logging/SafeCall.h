#pragma once
// Two ways of invoking callbacks that the whole game relies on.
//
// Call(var, args...): a one-shot callback held in a variable. The callback is taken out of the
// variable and run; afterwards the variable holds only what the callback itself stored there
// while it ran (a callback that re-arms its variable keeps the new callback). When the callback
// throws, the exception reaches the caller and the callback is put back into its variable
// unless the callback had stored another one.
//
// NoExceptionCall(callback, args...): runs the callback and catches any exception, writing one
// error line under the tag "SafeCall" with the exception's message; the caller goes on.

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "framework/tools/logging/GameDebug.h"

class SafeCall {
public:
    template <class... Params, class... Args>
    static void Call(std::function<void(Params...)>& callback, Args&&... args) {
        if (!callback) return;
        std::function<void(Params...)> taken = std::move(callback);
        callback = nullptr;
        try {
            taken(std::forward<Args>(args)...);
        } catch (...) {
            if (!callback) callback = std::move(taken);
            throw;
        }
    }

    template <class F, class... Args>
    static void NoExceptionCall(F&& callback, Args&&... args) {
        if (!IsSet(callback)) return;
        try {
            std::invoke(std::forward<F>(callback), std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            Report(e.what());
        } catch (...) {
            Report("unknown exception");
        }
    }

    // Writes the "SafeCall" error line for a caught exception; used by code that guards its own
    // loops in the same way.
    static void Report(const std::string& message);

private:
    template <class F>
    static bool IsSet(const F& f) {
        if constexpr (requires { static_cast<bool>(f); }) {
            return static_cast<bool>(f);
        } else {
            return true;
        }
    }
};
