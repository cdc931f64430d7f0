#pragma once
// The ad network stand-in: rewarded ads and interstitials by placement name.
//
// What the network does is chosen in the "ads" section of the SDK settings; without one no
// placement has an ad, as on a device without a network. A rewarded ad that shows is answered
// on a later frame (at the next SDK pump) with whether it was watched to the end; an
// interstitial either shows at once or is refused, and players marked as paying are always
// refused one. Every request writes one line under "Ads" to the SDK log ("rewarded NAME
// shown", "rewarded NAME completed", "interstitial NAME refused", ...).
//
//   "ads": { "available": true,                      every placement has an ad
//            "unavailable": ["AddStepB"],             ... except these
//            "notCompleted": ["GameWin"],             rewarded ads closed before the end
//            "interstitial": true }                   interstitials show (default true)
//   "ads": { "available": ["GameWin", "AddStep"] }   only these placements have an ad
//
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class AdService {
public:
    static constexpr const char* kService = "Ads";

    // Whether the placement has an ad ready now.
    static bool IsAvailable(std::string_view placement);
    // Shows the placement's rewarded ad when one is ready; false (and no answer) when none is.
    // `onResult` runs at a later pump with true when the ad was watched to the end.
    static bool ShowRewarded(std::string_view placement, std::function<void(bool completed)> onResult);
    // Shows an interstitial; false when none is ready, interstitials are off, or the player is
    // marked as paying.
    static bool ShowInterstitial(std::string_view placement, bool payingPlayer);
};

}  // namespace engine
