/*
 * Checks two independent building blocks: a JSON list wrapper, converted to text and back through
 * WFJson, and a scene singleton, exercised by placing components on scene objects and asking for
 * Instance. The singleton tests share a fixture that resets the engine around each test and
 * records log lines, so object and error counts can be compared exactly. An instance belongs to
 * its service type, not to the fixture, so a new test needs a service type of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "framework/tools/json/JsonTemplate.h"
#include "framework/tools/scene/SceneSingleton.h"
#include "framework/tools/json/WFJson.h"

namespace {

struct Entry {
    std::string key;
    long long endTime = 0;
    // The round-trip check compares whole vectors, which needs this operator.
    bool operator==(const Entry&) const = default;
};
HT_JSON_FIELDS(Entry, key, endTime)

TEST(JsonTemplateTest, StoresTheListAsTheValuesMember) {
    JsonTemplate<Entry> list;
    EXPECT_EQ(WFJson::ToEngineJson(list), R"({"values":[]})");

    // 638000000000000000 is far above the 32-bit limit of 2147483647, so the round trip fails if
    // endTime is ever narrowed to an int.
    list.values = {{"GetHeartTime", 638000000000000000LL}, {"Gift", 5}};
    auto back = WFJson::FromEngineJson<JsonTemplate<Entry>>(WFJson::ToEngineJson(list));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->values, list.values);

    // A text without the member leaves the list empty; a root that is not an object fails.
    EXPECT_TRUE(WFJson::FromEngineJson<JsonTemplate<Entry>>("{}")->values.empty());
    EXPECT_ANY_THROW(WFJson::FromEngineJson<JsonTemplate<Entry>>("[1]"));
    // An object where the array belongs must throw; it is not taken as a list of one entry.
    EXPECT_ANY_THROW(WFJson::FromEngineJson<JsonTemplate<Entry>>(R"({"values": {"key": "x"}})"));
}

}  // namespace

// The scene singleton, the other building block kept with the list wrapper.
namespace {

// One class per test: each keeps its own instance for the whole run.
struct CreatedService : MBSingleton<CreatedService> {
    static constexpr const char* ClassName = "CreatedService";
};
struct FoundService : MBSingleton<FoundService> {
    static constexpr const char* ClassName = "FoundService";
};
struct DoubledService : MBSingleton<DoubledService> {
    static constexpr const char* ClassName = "DoubledService";
};
struct ShutDownService : MBSingleton<ShutDownService> {
    static constexpr const char* ClassName = "ShutDownService";
};

class SceneSingletonTest : public ::testing::Test {
protected:
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    void SetUp() override {
        engine::Engine::Reset();
        engine::Log::SetSink(
            [this](engine::LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it is detached before the fixture goes away.
        engine::Log::SetSink({});
        engine::Engine::Reset();
    }
    int Errors() const {
        int n = 0;
        for (const auto& [level, line] : lines) n += level == engine::LogLevel::Error;
        return n;
    }
};

TEST_F(SceneSingletonTest, TheFirstGetMakesOneObjectNamedAfterTheType) {
    const int before = engine::Engine::objectCount();
    CreatedService* first = CreatedService::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "CreatedService");
    // Two calls have now been made, yet the count below grows by one: the second call finds the
    // first object.
    EXPECT_EQ(CreatedService::Instance(), first);
    EXPECT_EQ(engine::Engine::objectCount(), before + 1);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(SceneSingletonTest, AnObjectAlreadyInTheSceneIsUsedAndTwoAreAnError) {
    auto* holder = engine::GameObject::Create("Services");
    auto* placed = holder->AddComponent<FoundService>();
    auto* inactive = engine::GameObject::Create("Off");
    inactive->AddComponent<FoundService>();
    inactive->SetActive(false);  // only active objects are searched
    // The inactive component does not count as a second candidate, hence no error.
    EXPECT_EQ(FoundService::Instance(), placed);
    EXPECT_EQ(Errors(), 0);

    engine::GameObject::Create("Second")->AddComponent<DoubledService>();
    engine::GameObject::Create("Third")->AddComponent<DoubledService>();
    // With two candidates one is still returned, along with a single error; which of them is left
    // open.
    EXPECT_NE(DoubledService::Instance(), nullptr);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(SceneSingletonTest, ADuplicateIsDestroyedAndADestroyedInstanceIsNeverRemade) {
    ShutDownService* instance = ShutDownService::Instance();
    auto* duplicate = engine::GameObject::Create("Extra")->AddComponent<ShutDownService>();
    ShutDownService::SetInstance(duplicate);
    // Passing the registered instance again must not destroy it as a duplicate of itself.
    ShutDownService::SetInstance(instance);
    engine::Engine::Step(0.016f);  // deferred destruction of the duplicate
    EXPECT_EQ(ShutDownService::Instance(), instance);

    engine::Object::DestroyImmediate(instance->gameObject());
    // Counted after the destruction, so an equal count below proves that Instance built no
    // replacement.
    const int objects = engine::Engine::objectCount();
    lines.clear();
    EXPECT_EQ(ShutDownService::Instance(), nullptr);
    EXPECT_EQ(engine::Engine::objectCount(), objects);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].second.find("already destroyed on application quit"), std::string::npos);
}

}  // namespace
