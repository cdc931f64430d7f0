#pragma once
// A call of one named server-code entry with a JSON object of parameters.

#include <functional>
#include <optional>
#include <string>

#include "cloud/CloudRequestState.h"
#include "engine/json/Json.h"

class CloudServerCodeEntry {
public:
    using Callback = std::function<void(const std::optional<engine::OrderedJson>&, const CloudRequestState&)>;

    CloudServerCodeEntry();
    HeadParameters HeadPars;

    // POSTs the parameters (an empty body without) and hands back the entry's JSON object.
    void Execute(const std::string& entry, const std::optional<engine::OrderedJson>& parameters, Callback callback);
};
