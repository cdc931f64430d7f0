#pragma once
// The request state of one cloud data set that a feature fetches again and again: whether a
// fetch runs, how the last one ended, whether its result was used, when it last succeeded (on the
// server clock) and whether the next fetch is due under a minimum refresh interval. It makes no
// request itself.

#include <functional>

#include "framework/tools/text/DotNet.h"

class CloudDataState {
public:
    enum class RequestState { None = 0, Requesting = 1, RequestSuccess = 2, RequestFail = 3, Checked = 4 };

    CloudDataState(int interval, std::function<void(RequestState)> onStateChange, std::function<bool()> condition)
        : refreshInterval(interval), refreshCondition(std::move(condition)), onDataStateChange(std::move(onStateChange)) {}

    RequestState GetState() const { return state; }
    // Tells the callback, then stamps a success with the server time (unless the callback
    // changed the state again).
    void SetState(RequestState newState);
    void SetIgnoreInterval(bool ignore) { ignoreInterval = ignore; }
    void ResetRefreshTime() { refreshTime = DateTime{}; }
    void ResetState() { state = RequestState::None; }
    bool NeedRefresh();

    RequestState state = RequestState::None;
    DateTime refreshTime{};
    int refreshInterval = 0;
    bool ignoreInterval = false;
    std::function<bool()> refreshCondition;
    std::function<void(RequestState)> onDataStateChange;
};
