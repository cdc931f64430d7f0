/*
 * Checks and repairs setting records after they load, converts the A/B test list to and from JSON,
 * and keeps the player's room order. Bad values are either mended field by field or cause the
 * whole record to give way to the packaged asset's, which must pass the same check first. The A/B
 * tests sit behind base pointers, so copying and reading them both go through one class-name
 * factory. Init builds the room order from the stored text or the packaged ids and tops it up; the
 * lookups read that order, or the packaged ids while it is empty.
 */
#include "framework/settings/records/OtherSettings.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "framework/data/DB.h"
#include "framework/settings/records/HollowtopSettingData.h"

namespace {

using Helper = ABTestManager::ABTestHelper;

// The descriptor classes a settings text may name.
std::unique_ptr<Helper> MakeTest(const std::string& className) {
    // A new descriptor class needs its own line here. Without one, from_json leaves its tests out,
    // and copying the settings drops them with no log line.
    if (className == ABTest_AdsAddStep::kClassName) return std::make_unique<ABTest_AdsAddStep>();
    return nullptr;
}

// The list holds base pointers and the base's copy operations are protected, so the clone is built
// by class name and filled field by field. A field added to the base has to be carried here and in
// to_json and from_json, or copies fall back to its default.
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

// The record of class T as its packaged asset holds it; none when the asset is missing or does
// not parse.
template <class T>
std::optional<T> ReadPackaged(const T& probe) {
    const std::optional<std::string> text = probe.GetTextAsset(T::kClassName);
    if (!text) return std::nullopt;
    try {
        return WFJson::FromEngineJson<T>(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

namespace {

// The sizes of the leaderboard record that must be at least 1, with their defaults.
template <class F>
void ForEachRankSize(RankConfig& record, F visit) {
    // Fallbacks come from a default-constructed record, so they follow the header's initializers.
    // A size without a line below is neither checked nor repaired.
    const RankConfig defaults;
    visit("limitCapacity", record.limitCapacity, defaults.limitCapacity);
    visit("teamWorldRankCapacity", record.teamWorldRankCapacity, defaults.teamWorldRankCapacity);
    visit("teamLocalRankCapacity", record.teamLocalRankCapacity, defaults.teamLocalRankCapacity);
    visit("playerWorldRankCapacity", record.playerWorldRankCapacity, defaults.playerWorldRankCapacity);
    visit("playerLocalRankCapacity", record.playerLocalRankCapacity, defaults.playerLocalRankCapacity);
    visit("playerCityRankCapacity", record.playerCityRankCapacity, defaults.playerCityRankCapacity);
    visit("countryWorldRankCapacity", record.countryWorldRankCapacity, defaults.countryWorldRankCapacity);
    visit("countryLocalRankCapacity", record.countryLocalRankCapacity, defaults.countryLocalRankCapacity);
}

}  // namespace

std::string RankConfig::ShapeError() const {
    std::string error;
    // The cast lets the check and the repair share one field list. This visitor must only read,
    // since the record may be a const object. The walk has no early exit, so the empty() test is
    // what keeps the first error.
    ForEachRankSize(const_cast<RankConfig&>(*this), [&error](const char* name, int& value, int) {
        if (value < 1 && error.empty()) error = std::string("has ") + name + " " + std::to_string(value) + ", below 1";
    });
    return error;
}

void RankConfig::OnRuntimeLoadComplete() {
    // Each size is repaired on its own: a limitCapacity of 0 becomes 10 while a
    // teamWorldRankCapacity of 50 stays.
    ForEachRankSize(*this, [](const char* name, int& value, int fallback) {
        if (value >= 1) return;
        GameDebug::LogError(kClassName, std::string("the loaded record has ") + name + " " + std::to_string(value) +
                                            ", below 1; " + std::to_string(fallback) + " is used");
        value = fallback;
    });
}

std::string PiggyBankConfig::ShapeError() const {
    if (maxReward.empty() || needLevel.empty()) return "has an empty maxReward or needLevel";
    // The loop below indexes both arrays with one counter, so equal length has to be settled
    // before it.
    if (maxReward.size() != needLevel.size()) return "has maxReward and needLevel of unequal length";
    // The bank's windows offer the next of its three levels, so a shorter record cannot drive them.
    constexpr std::size_t kLevels = 3;
    if (maxReward.size() < kLevels)
        return "holds " + std::to_string(maxReward.size()) + " levels, fewer than " + std::to_string(kLevels);
    for (std::size_t i = 0; i < maxReward.size(); ++i) {
        if (maxReward[i] < 1 || needLevel[i] < 1) return "has an entry below 1 at level " + std::to_string(i);
    }
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(buyPercent > 0.0f && buyPercent <= 1.0f)) return "has a buyPercent outside (0, 1]";
    return {};
}

void PiggyBankConfig::OnRuntimeLoadComplete() {
    const std::string error = ShapeError();
    if (error.empty()) return;
    // The levels depend on each other across both arrays, so the record is replaced whole,
    // openLevel and buyPercent included, rather than entry by entry.
    std::optional<PiggyBankConfig> packaged = ReadPackaged(*this);
    if (packaged && packaged->ShapeError().empty()) {
        GameDebug::LogError(kClassName, "the loaded record " + error + "; the packaged asset's record is used");
        *this = std::move(*packaged);
        return;
    }
    GameDebug::LogError(kClassName, "the loaded record " + error + " and so does the packaged asset; the defaults are used");
    *this = PiggyBankConfig{};
}

void ShopDailyGiftConfig::OnRuntimeLoadComplete() {
    if (HasEveryGift()) return;
    const std::string error = "holds " + std::to_string(rewards.size()) + " gifts, not " + std::to_string(kGiftCount);
    std::optional<ShopDailyGiftConfig> packaged = ReadPackaged(*this);
    if (packaged && packaged->HasEveryGift()) {
        GameDebug::LogError(kClassName, "the loaded record " + error + "; the packaged asset's record is used");
        *this = std::move(*packaged);
        return;
    }
    // The defaults are no further fallback here: a default-constructed record holds 7 gifts and
    // would fail HasEveryGift as well.
    GameDebug::LogError(kClassName, "the loaded record " + error + " and so does the packaged asset; the daily gift stays off");
}

// The unique_ptr list rules out a memberwise copy. Null entries and classes unknown to MakeTest
// are skipped, so the copy can be shorter than the source; the order is kept.
ABTestSettingData::ABTestSettingData(const ABTestSettingData& other) : GameSetting<ABTestSettingData>(other) {
    for (const auto& test : other.ABTests)
        if (test)
            if (auto copy = CopyTest(*test)) ABTests.push_back(std::move(copy));
}

ABTestSettingData& ABTestSettingData::operator=(const ABTestSettingData& other) {
    if (this != &other) {
        // The full copy is built before the member is touched, so an exception while cloning
        // leaves the old list intact.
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
    // Tests gather in a local list and replace the old one only at the end, so a throw halfway
    // leaves value as it was.
    std::vector<std::unique_ptr<Helper>> tests;
    // A missing key counts as an empty list and clears the tests, whereas a present value of
    // another type throws.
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
        // The current value is passed as the default, so an absent key keeps what the constructor
        // set, such as a GroupCount of 2.
        test->TestName = entry.value("TestName", test->TestName);
        test->TestType = entry.value("TestType", test->TestType);
        test->GroupCount = entry.value("GroupCount", test->GroupCount);
        test->FirstVersion = entry.value("FirstVersion", test->FirstVersion);
        tests.push_back(std::move(test));
    }
    value.ABTests = std::move(tests);
}

void RoomOrderConfig::Init(int maxRoomCount, const std::vector<RoomScore>& configuredRooms) {
    const std::string stored = DB::GetString("UserLocalRoomOrder", "");
    if (!stored.empty()) {
        try {
            // Parsed into a local first, so that a failure leaves localRoomOrder as the record
            // loaded it.
            RoomOrder order = engine::Json::parse(stored).get<RoomOrder>();
            localRoomOrder = std::move(order);
        } catch (const std::exception& e) {
            GameDebug::LogError(kClassName, std::string("UserLocalRoomOrder does not parse (") + e.what() +
                                                "); the packaged order is used");
        }
    }
    if (localRoomOrder.orders.empty()) localRoomOrder.orders = roomIndexA;
    CheckLocalRoomCount(maxRoomCount, configuredRooms);
}

// With maxRoomCount 5 and order {1, 2, 2, 3}, the order shrinks to {1, 2, 3} and two rooms are
// needed. From configured id:score pairs 4:10, 5:30, 6:30 and 7:0, room 7 is no candidate and the
// rest sort as 5, 6, 4, giving {1, 2, 3, 5, 6}.
void RoomOrderConfig::CheckLocalRoomCount(int maxRoomCount, const std::vector<RoomScore>& configuredRooms) {
    constexpr const char* kTag = "RoomOrderManager";
    std::vector<int>& orders = localRoomOrder.orders;
    std::vector<int> unique;
    unique.reserve(orders.size());
    // Position is the room index, so removing a repeat moves each later room down by one.
    for (int id : orders)
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    orders = std::move(unique);
    // Widened and signed, so an order longer than maxRoomCount gives a negative need instead of
    // wrapping around.
    const long long need = static_cast<long long>(maxRoomCount) - static_cast<long long>(orders.size());
    // Leaves before the store is written, so an order that only lost repeats changes in memory
    // alone.
    if (need <= 0) return;
    GameDebug::Log(kTag, "当前共" + std::to_string(orders.size()) + "个房间，补充" + std::to_string(need) + "个房间");
    std::vector<RoomScore> candidates;
    for (const RoomScore& room : configuredRooms) {
        if (room.roomScore < 1) continue;
        if (std::find(orders.begin(), orders.end(), room.id) != orders.end()) continue;
        // A room configured twice is a candidate once.
        const bool seen = std::any_of(candidates.begin(), candidates.end(), [&](const RoomScore& c) { return c.id == room.id; });
        if (!seen) candidates.push_back(room);
    }
    // Highest score first; rooms of equal score keep their configuration order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RoomScore& a, const RoomScore& b) { return a.roomScore > b.roomScore; });
    for (long long i = 0; i < need; ++i) {
        if (static_cast<std::size_t>(i) >= candidates.size()) {
            GameDebug::LogError(kTag, "配置不足以填充房间列表.");
            break;
        }
        orders.push_back(candidates[static_cast<std::size_t>(i)].id);
    }
    DB::SetString("UserLocalRoomOrder", engine::Json(localRoomOrder).dump());
}

int RoomOrderConfig::GetRoomId(int index) const {
    const std::vector<int>& orders = localRoomOrder.orders.empty() ? roomIndexA : localRoomOrder.orders;
    // With order {3, 1} and five released rooms, index 1 gives room 1, while index 2 is logged and
    // gives room 3. Callers that must tell the two apart ask HasRoomIndex first.
    if (HasRoomIndex(index)) return orders[static_cast<std::size_t>(index)];
    GameDebug::LogError(kClassName, "房间索引越界，请检查房间开启顺序配置和最大房间数配置，房间索引：" + std::to_string(index));
    return orders.empty() ? 1 : orders.front();
}

bool RoomOrderConfig::HasRoomIndex(int index) const {
    const std::vector<int>& orders = localRoomOrder.orders.empty() ? roomIndexA : localRoomOrder.orders;
    // The sign test comes first because the cast would turn a negative index into a huge one.
    return index >= 0 && index < HollowtopSettingData::InstanceOrDefault().maxRoomCount() &&
           static_cast<std::size_t>(index) < orders.size();
}

// Searches the whole order without the released-room limit, so the position found may be one that
// HasRoomIndex refuses.
int RoomOrderConfig::GetRoomIndex(int roomId) const {
    const std::vector<int>& orders = localRoomOrder.orders.empty() ? roomIndexA : localRoomOrder.orders;
    const auto it = std::find(orders.begin(), orders.end(), roomId);
    if (it != orders.end()) return static_cast<int>(it - orders.begin());
    GameDebug::LogError(kClassName, "房间不在索引中：" + std::to_string(roomId));
    return -1;
}

bool RoomOrderConfig::IsInPackageRoom(int roomId) const {
    // Looks at the packaged ids only, so a room that the top-up took from the configured rooms
    // does not count.
    return std::find(roomIndexA.begin(), roomIndexA.end(), roomId) != roomIndexA.end();
}

std::string TeamConfig::ShapeError() const {
    if (teamCapacity < 1) return "teamCapacity " + std::to_string(teamCapacity) + " is below 1";
    if (teamListLength < 1) return "teamListLength " + std::to_string(teamListLength) + " is below 1";
    if (logoCount < 1) return "logoCount " + std::to_string(logoCount) + " is below 1";
    return {};
}

void TeamConfig::OnRuntimeLoadComplete() {
    const TeamConfig defaults;
    // Fields are mended independently, so one bad value does not cost the record its other
    // settings.
    const auto fix = [](int& field, int fallback, const char* name) {
        if (field >= 1) return;
        GameDebug::LogError(kClassName, std::string(name) + " " + std::to_string(field) + " is below 1; " +
                                            std::to_string(fallback) + " is used");
        field = fallback;
    };
    fix(teamCapacity, defaults.teamCapacity, "teamCapacity");
    fix(teamListLength, defaults.teamListLength, "teamListLength");
    fix(logoCount, defaults.logoCount, "logoCount");
}
