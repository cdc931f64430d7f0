#include "framework/settings/records/OtherSettings.h"

#include <algorithm>
#include <functional>
#include <map>

#include "framework/data/DB.h"

namespace {

using Helper = ABTestManager::ABTestHelper;

// The descriptor classes a settings text may name.
std::unique_ptr<Helper> MakeTest(const std::string& className) {
    if (className == ABTest_AdsAddStep::kClassName) return std::make_unique<ABTest_AdsAddStep>();
    return nullptr;
}

std::unique_ptr<Helper> CopyTest(const Helper& test) {
    auto copy = MakeTest(test.ClassName());
    if (copy) {
        copy->TestName = test.TestName;
        copy->TestType = test.TestType;
        copy->GroupCount = test.GroupCount;
        copy->FirstVersion = test.FirstVersion;
    }
    return copy;
}

}  // namespace

ABTestSettingData::ABTestSettingData(const ABTestSettingData& other) : GameSetting<ABTestSettingData>(other) {
    for (const auto& test : other.ABTests)
        if (test)
            if (auto copy = CopyTest(*test)) ABTests.push_back(std::move(copy));
}

ABTestSettingData& ABTestSettingData::operator=(const ABTestSettingData& other) {
    if (this != &other) {
        ABTestSettingData copy(other);
        ABTests = std::move(copy.ABTests);
    }
    return *this;
}

void to_json(engine::Json& j, const ABTestSettingData& value) {
    engine::Json list = engine::Json::array();
    for (const auto& test : value.ABTests) {
        if (!test) continue;
        list.push_back({{"$type", test->ClassName()},
                        {"TestName", test->TestName},
                        {"TestType", test->TestType},
                        {"GroupCount", test->GroupCount},
                        {"FirstVersion", test->FirstVersion}});
    }
    j = engine::Json{{"ABTests", std::move(list)}};
}

void from_json(const engine::Json& j, ABTestSettingData& value) {
    std::vector<std::unique_ptr<Helper>> tests;
    const engine::Json list = j.value("ABTests", engine::Json::array());
    if (!list.is_array()) throw std::invalid_argument("ABTests is not a list");
    for (const engine::Json& entry : list) {
        if (!entry.is_object()) throw std::invalid_argument("an entry of ABTests is not an object");
        const std::string className = entry.value("$type", std::string());
        auto test = MakeTest(className);
        if (!test) {
            GameDebug::LogError(ABTestSettingData::kClassName,
                                "the A/B test class \"" + className + "\" is unknown; the test is left out");
            continue;
        }
        test->TestName = entry.value("TestName", test->TestName);
        test->TestType = entry.value("TestType", test->TestType);
        test->GroupCount = entry.value("GroupCount", test->GroupCount);
        test->FirstVersion = entry.value("FirstVersion", test->FirstVersion);
        tests.push_back(std::move(test));
    }
    value.ABTests = std::move(tests);
}

void RoomOrderConfig::Init() {
    const std::string stored = DB::GetString("UserLocalRoomOrder", "");
    if (!stored.empty()) {
        try {
            RoomOrder order = engine::Json::parse(stored).get<RoomOrder>();
            localRoomOrder = std::move(order);
        } catch (const std::exception& e) {
            GameDebug::LogError(kClassName, std::string("UserLocalRoomOrder does not parse (") + e.what() +
                                                "); the packaged order is used");
        }
    }
    if (localRoomOrder.orders.empty()) localRoomOrder.orders = roomIndexA;
}

int RoomOrderConfig::GetRoomId(int index) const {
    const std::vector<int>& orders = localRoomOrder.orders.empty() ? roomIndexA : localRoomOrder.orders;
    if (index >= 0 && static_cast<std::size_t>(index) < orders.size()) return orders[static_cast<std::size_t>(index)];
    GameDebug::LogError(kClassName, "room index " + std::to_string(index) + " is outside the room order; the first room is used");
    return orders.empty() ? 1 : orders.front();
}

bool RoomOrderConfig::IsInPackageRoom(int roomId) const {
    return std::find(roomIndexA.begin(), roomIndexA.end(), roomId) != roomIndexA.end();
}
