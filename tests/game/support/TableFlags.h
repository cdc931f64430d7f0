#pragma once
// Remote flags from a table a test fills: every flag is loaded at once, and a key the table
// lacks reads as the caller's default (0 or an empty text).

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "framework/settings/CloudFlag.h"

namespace test_flags {

class TableFlags : public CloudFlagInterface {
public:
    std::map<std::string, std::string, std::less<>> values;
    void LoadServerFlag(const std::string*) override {}
    void SetLoadCondition(std::function<bool()>) override {}
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    int GetIntFlag(std::string_view key, int defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : std::stoi(it->second);
    }
    std::string GetStringFlag(std::string_view key) override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    bool IsActive() override { return true; }
    bool IsLoadComplete() override { return true; }
    void Update() override {}
    void ClearCache() override {}
    // Loaded already: a caller waiting for the load is answered at once.
    void OnComplete(std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
};

}  // namespace test_flags
