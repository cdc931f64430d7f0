#pragma once
// Values that the analytics stand-ins accept as event parameters and user properties, and the one
// text form their log entries use.

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;
// Properties by name; a name set twice keeps the later value.
using AnalyticsProperties = std::map<std::string, AnalyticsValue>;

// "true", "12", "0.5", "text", "[a, b]".
std::string AnalyticsValueText(const AnalyticsValue& value);
// "{a=1, b=text}" in name order; "{}" when empty.
std::string AnalyticsPropertiesText(const AnalyticsProperties& properties);

}  // namespace engine
