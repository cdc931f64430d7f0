#include "framework/tools/json/WFJson.h"

#include "framework/tools/text/Utf8Text.h"

bool WFJson::IsBlank(std::string_view text) {
    return utf8::IsBlank(text);
}

engine::Json WFJson::Parse(std::string_view text) {
    return engine::Json::parse(text.begin(), text.end());
}
