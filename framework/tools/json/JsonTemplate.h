#pragma once
// A list of records wrapped as the one member of an object, {"values": [...]}, so that the
// field-by-name JSON mapping can store a list as a whole text. Each record takes the JSON form
// of its own class. A text without "values" leaves the list as it was; a root that is not an
// object, or a member of the wrong kind, is a failure of the reader.

#include <stdexcept>
#include <vector>

#include "engine/json/Json.h"

template <class T>
class JsonTemplate {
public:
    std::vector<T> values;
};

template <class T>
void to_json(engine::Json& json, const JsonTemplate<T>& list) {
    json = engine::Json::object();
    json["values"] = list.values;
}

template <class T>
void from_json(const engine::Json& json, JsonTemplate<T>& list) {
    if (!json.is_object()) throw std::invalid_argument("JsonTemplate: the text is not a JSON object");
    auto it = json.find("values");
    if (it != json.end()) it->get_to(list.values);
}
