/*
 * Turns analytics values into log text by visiting the variant, one compile-time branch for each
 * stored type; the property map formatter calls the value formatter for each entry.
 */
#include "engine/sdk/AnalyticsValue.h"

#include <cstdio>
#include <type_traits>

namespace engine {

std::string AnalyticsValueText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, double>) {
                char buf[32];
                // Fifteen significant digits keep 0.1 as "0.1" rather than exposing its binary
                // rounding, and a whole value such as 2.0 prints as "2". The longest result, with
                // sign and three-digit exponent, is 22 characters and fits the buffer.
                std::snprintf(buf, sizeof buf, "%.15g", v);
                return buf;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                std::string out = "[";
                for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
                return out + "]";
            }
        },
        value);
}

std::string AnalyticsPropertiesText(const AnalyticsProperties& properties) {
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : properties) {
        if (!first) out += ", ";
        first = false;
        out += name + "=" + AnalyticsValueText(value);
    }
    return out + "}";
}

}  // namespace engine
