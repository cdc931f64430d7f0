/*
 * Decides from the last request's outcome, an optional condition and the server clock whether a
 * data set should be fetched again.
 */
#include "account/CloudDataState.h"

#include "player/GlobalVars.h"

void CloudDataState::SetState(RequestState newState) {
    state = newState;
    if (onDataStateChange) onDataStateChange(newState);
    if (state == RequestState::RequestSuccess) refreshTime = GlobalVars::ServerTime();
}

bool CloudDataState::NeedRefresh() {
    if (state == RequestState::Requesting || state == RequestState::RequestSuccess) return false;
    if (refreshCondition && !refreshCondition()) {
        state = RequestState::Checked;
        return false;
    }
    if (ignoreInterval) return true;
    if (refreshInterval < 1) return state != RequestState::Checked;
    // With an interval of 60, a success stamped 12:00:00 is due again at 12:01:00.
    return refreshTime.AddSeconds(refreshInterval) <= GlobalVars::ServerTime();
}
