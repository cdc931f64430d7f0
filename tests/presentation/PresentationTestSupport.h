#pragma once
// Shared helpers of the presentation tests: captured log lines and animation tables from texts.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "presentation/agile/AgileDB.h"

namespace presentation_test {

struct CapturedLog {
    std::vector<std::string> lines;
    CapturedLog() {
        engine::Log::SetSink([this](engine::LogLevel, const std::string& s) { lines.push_back(s); });
    }
    ~CapturedLog() { engine::Log::SetSink({}); }
    int Count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    void Clear() { lines.clear(); }
};

// Table texts by asset name; a table that is not given reads as {"values": []}.
struct Tables {
    std::map<std::string, std::string, std::less<>> texts;
    AgileDB::TextSource Source() const {
        return [this](std::string_view name) -> std::optional<std::string> {
            auto it = texts.find(name);
            if (it == texts.end()) return std::string(R"({"values": []})");
            return it->second;
        };
    }
    // Makes these tables the runtime database.
    void Install() const {
        AgileDB::ResetForTests();
        AgileDB::Load(Source());
    }
};

}  // namespace presentation_test
