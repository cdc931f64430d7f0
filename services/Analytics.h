#pragma once
// The analytics and attribution services as the game reports to them: the record of every call
// (AnalyticsLog), the four queuing wrappers (GA, FireBaseDimension, AF, WFAdjust), the second
// event-analytics service's event builder (VerovArozizizAnalytics) and the social network's app
// events.

#include <string_view>
#include <utility>

#include "services/AF.h"
#include "services/AnalyticsLog.h"
#include "services/FireBaseDimension.h"
#include "services/GA.h"
#include "services/VerovArozizizAnalytics.h"

// The social network's app events, sent at once to its service (which drops them before it has
// been initialised).
class SocialAppEvents {
public:
    static void LogAppEvent(std::string_view name, AnalyticsParams params = {});
};
