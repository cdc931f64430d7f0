#pragma once
// The remote flag sources of the platform layer.
//
// FireBaseFlag mirrors the remote configuration (the event-analytics service's companion) into
// the preference store as "FirebaseFlag" + key: integer values as integer entries (the low 32
// bits of a 64-bit decimal), other values as text, a blank value as no entry, and the list of
// mirrored keys as {"data": [...]} under "FireBaseFlag_LocalKeys". Every read is a typed local
// lookup, so a run reads what the previous run mirrored until its own fetch has been written.
// One fetch a run, started when the event-analytics wrapper has passed its check; the mirror is
// written by the first Update after the activation. The remote keys and values are outside
// input: at most 1,000 keys of at most 128 printable bytes and values of at most 64 KiB are
// mirrored, the rest refused with a log line; log lines name a key and its value's length, never
// the value (a whole record override may hold keys).
//
// WrenfoldFlag reads flags from a compact text "key,value|key,value" handed to LoadServerFlag and
// kept under "ServerExtend"; the game does not install it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/settings/CloudFlag.h"

class FireBaseFlag : public CloudFlagInterface {
public:
    static constexpr const char* Tag = "FirebaseFlag";
    static constexpr const char* kClassName = "FireBaseFlag";
    static constexpr const char* kKeyListKey = "FireBaseFlag_LocalKeys";
    static constexpr std::size_t kMaxKeys = 1000;
    static constexpr std::size_t kMaxKeyBytes = 128;
    static constexpr std::size_t kMaxValueBytes = 64 * 1024;

    enum class State { None = 0, Fetching = 1, FetchComplete = 2, WaittingComplete = 3, WriteToLocal = 4 };

    void LoadServerFlag(const std::string* serverdata = nullptr) override;
    void SetLoadCondition(std::function<bool()> condition) override;
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    int GetIntFlag(std::string_view key, int defaultValue) override;
    std::string GetStringFlag(std::string_view key) override;
    bool IsActive() override;
    bool IsLoadComplete() override { return m_state == State::WriteToLocal; }
    void Update() override;
    void ClearCache() override;
    void OnComplete(std::function<void()> onComplete) override;

    State GetState() const { return m_state; }
    // The 64-bit decimal integer a remote value holds (blanks around and a sign allowed), if any.
    static std::optional<std::int64_t> ParseInteger(std::string_view text);
    // The stored key list; empty when absent or unreadable.
    static std::vector<std::string> StoredKeys();

private:
    void StartFetch(bool logResult);
    void WriteMirror();

    State m_state = State::None;
    std::vector<std::function<void()>> m_onCompletes;
    std::function<bool()> m_condition;
    float m_conditionFetchStartTime = 0.0f;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

class WrenfoldFlag : public CloudFlagInterface {
public:
    static constexpr const char* kServerExtendKey = "ServerExtend";

    WrenfoldFlag();

    void LoadServerFlag(const std::string* serverdata = nullptr) override;
    void SetLoadCondition(std::function<bool()>) override {}
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    // A value that is not a decimal integer gives the default.
    int GetIntFlag(std::string_view key, int defaultValue) override;
    std::string GetStringFlag(std::string_view key) override;
    bool IsActive() override { return m_isActive; }
    bool IsLoadComplete() override { return m_isActive && m_onCompletes.empty(); }
    void Update() override;
    void ClearCache() override {}
    void OnComplete(std::function<void()> onComplete) override;

    void LoadServerExtend();
    const std::map<std::string, std::string, std::less<>>& GetDatas() const { return m_serverExtend; }
    void Dump() {}

private:
    std::map<std::string, std::string, std::less<>> m_serverExtend;
    std::vector<std::function<void()>> m_onCompletes;
    bool m_isActive = false;
};
