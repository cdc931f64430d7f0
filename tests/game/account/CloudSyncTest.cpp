// The tagged-field merge on a small profile of every supported field type, against a record
// held in memory: each mode both ways, missing and null server values, the balance rule of Mix
// and its unconfirmed changes, the per-key guard of the way down, and the registration payload.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "account/CloudBalance.h"
#include "account/CloudSyncManager.h"
#include "cloud/CloudInitializing.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/data/DB.h"
#include "framework/tools/text/StringHelper.h"

namespace {

using Mode = CloudSyncMode;
using J = engine::OrderedJson;

// A record that a test fills by hand.
class MemoryUser : public CloudUser {
public:
    static std::shared_ptr<MemoryUser> Make() { return std::shared_ptr<MemoryUser>(new MemoryUser()); }
};

// One field for each kind of value and mode pair the tests need. SyncFields hands out pointers to
// these members, so the merge writes straight into the instance, which must stay in place while
// the manager works on it.
struct Profile {
    int piggy = 0;
    int lower = 0;
    std::int64_t big = 0;
    float rate = 0.0f;
    std::string name;
    std::vector<int> marks;
    int coins = 0;
    int pass = 0;
    int story = 0;
    std::vector<CloudSyncTag> SyncFields() {
        // In each tag the first mode governs the way up and the second the way down: UserCoin goes
        // up as the device has it and comes down by Mix. The optional last text is the key in the
        // local store where it differs from the server's.
        return {{"PiggyLevel", Mode::UseBetter, Mode::UseBetter, &piggy},
                {"Lower", Mode::UseLower, Mode::UseLower, &lower},
                {"Big", Mode::UseBetter, Mode::UseBetter, &big},
                {"Rate", Mode::UseBetter, Mode::UseServer, &rate},
                {"Name", Mode::UseClient, Mode::UseServer, &name},
                {"Marks", Mode::UseBetter, Mode::UseBetter, &marks},
                {"UserCoin", Mode::UseClient, Mode::Mix, &coins},
                {"PiggyPassStage", Mode::UseClient, Mode::UseBetter, &pass},
                {"SevenDayProgress", Mode::UseBetter, Mode::UseBetter, &story, "7DayRewardProgress"}};
    }
};

class CloudSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only lines of level Error are collected. The sink holds a pointer to this fixture, so
        // TearDown has to replace it before the fixture goes.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& line) {
            if (level == engine::LogLevel::Error) errors.push_back(line);
        });
        // The store is opened before the manager and the DB are set up, and TearDown closes it
        // only after the manager is gone.
        engine::PlayerPrefs::OpenInMemory();
        DB::InitCoreResourcesSyncField({"UserCoin"});
        CloudSyncManager::ResetForTests();
        sync = std::make_unique<CloudSyncManager>();
        sync->SetSyncLocalObject(profile);
        server = MemoryUser::Make();
        sync->SetSyncServerObject(server);
    }
    void TearDown() override {
        sync.reset();
        engine::PlayerPrefs::Close();
        engine::Log::SetSink({});
    }
    // Runs one merge from server to device. The account pair is the one the balance tests give to
    // CloudBalance::Note, and the flag chooses between the first-sync and later-sync rule of Mix.
    // The callback has to run before SyncDataToClient returns, since nothing waits for it here.
    void Down(bool firstSyncOfAccount = false) {
        sync->SetMixAccount("device-a", "user-a", firstSyncOfAccount);
        bool called = false;
        sync->SyncDataToClient([&] { called = true; });
        EXPECT_TRUE(called);
    }

    Profile profile;
    std::unique_ptr<CloudSyncManager> sync;
    std::shared_ptr<MemoryUser> server;
    std::vector<std::string> errors;
};

TEST_F(CloudSyncTest, EachModeMergesBothWaysAndMissingServerValuesReadAsZero) {
    profile.piggy = 3;
    profile.lower = 4;
    // Too large for 32 bits: a merge that went through int would turn it into 0, and the server's
    // 1 would win.
    profile.big = std::int64_t(1) << 40;
    profile.rate = 1.5f;
    profile.name = "kept";
    profile.pass = 9;
    profile.story = 2;
    server->SetItem("Lower", 2);
    server->SetItem("Big", 1);
    server->SetItem("Rate", J());  // null reads as 0
    server->SetItem("PiggyPassStage", 12);
    server->SetItem("SevenDayProgress", 5);
    Down();
    EXPECT_EQ(profile.piggy, 3) << "no server value: max(3, 0)";
    EXPECT_EQ(DB::GetInt("PiggyLevel", -1), 3);
    EXPECT_EQ(profile.lower, 2);
    EXPECT_EQ(profile.big, std::int64_t(1) << 40);
    EXPECT_EQ(DB::GetLong("Big", 0), std::int64_t(1) << 40);
    EXPECT_EQ(profile.rate, 0.0f) << "UseServer takes the server's value, a null as 0";
    EXPECT_EQ(profile.name, "") << "UseServer text: an absent text is none";
    // UseBetter on the way down: max(9, 12) = 12. The device's value is lowered to 1 below to show
    // that the way up follows its own mode.
    EXPECT_EQ(profile.pass, 12);
    EXPECT_EQ(profile.story, 5);
    EXPECT_EQ(DB::GetInt("7DayRewardProgress", -1), 5) << "stored under the profile's own key";
    EXPECT_FALSE(DB::HasKey("SevenDayProgress"));

    // The way up.
    profile.pass = 1;
    profile.name = "Ann";
    sync->SyncDataToCloud();
    EXPECT_EQ(server->Get<int>("PiggyLevel"), 3);
    EXPECT_EQ(server->Get<std::int64_t>("Big"), std::int64_t(1) << 40);
    EXPECT_EQ(server->Get<int>("PiggyPassStage"), 1) << "UseClient writes the device's value, also a lower one";
    EXPECT_EQ(server->Get<std::string>("Name"), "Ann");
    EXPECT_EQ(server->Get<std::string>("Marks"), "0") << "an empty array goes up as \"0\"";
    // Absent and null server values are ordinary input and log no error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(CloudSyncTest, IntArraysTravelAsTextToTheLocalLength) {
    profile.marks = {1, 5, 0};
    server->SetItem("Marks", "3|2,7,9");  // more entries than the local length: zeros
    Down();
    // The unusable text counts as {0, 0, 0}, so the larger of each pair is the device's own entry.
    EXPECT_EQ(profile.marks, (std::vector<int>{1, 5, 0}));
    server->SetItem("Marks", "3,2");
    Down();
    // Merged entry by entry, with the missing third one as 0: max(1, 3) = 3, max(5, 2) = 5, max(0,
    // 0) = 0.
    EXPECT_EQ(profile.marks, (std::vector<int>{3, 5, 0}));
    // The text form is written once the player has reached a stage.
    StringHelper::ReachedStage = [] { return std::optional<int>(1); };
    sync->SyncDataToCloud();
    // The hook is shared by the whole program, so it is cleared at once, before a check could end
    // the test and leave it set for the next one.
    StringHelper::ReachedStage = nullptr;
    EXPECT_EQ(server->Get<std::string>("Marks"), "3,5,0");
}

// The balance of an account: its first sync on this install gives the server's value plus the
// device's unconfirmed change; later syncs keep the device's value. The change stays until a
// server confirms it.
TEST_F(CloudSyncTest, BalancesMergeAsTheServerPlusTheUnconfirmedChange) {
    // On a first sync want is server + change and local plays no part: 500 + 20 = 520 although the
    // device shows 20. On a later sync want is local, whatever the server and the change say.
    struct Case {
        const char* name;
        int local, server, change;
        bool first;
        int want;
    } cases[] = {
        {"first sync, no change: the server's", 120, 100, 0, true, 100},
        {"first sync, change 20", 120, 100, 20, true, 120},
        {"first sync, change of another device's balance", 20, 500, 20, true, 520},
        {"later sync: the device's", 120, 100, 0, false, 120},
        {"later sync with a change: the device's", 50, 100, 20, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        profile.coins = c.local;
        // No change is stored as a missing key, not as 0.
        if (c.change) DB::SetInt("UserCoin_Change", c.change);
        else DB::DeleteKey("UserCoin_Change");
        server->SetItem("UserCoin", c.server);
        Down(c.first);
        EXPECT_EQ(profile.coins, c.want);
        EXPECT_EQ(DB::GetInt("UserCoin", -1), c.want);
        // The mark ends at 1 after first and later syncs alike. The store is not cleared between
        // cases, so the rule applied follows the flag given to Down and not an empty store.
        EXPECT_EQ(DB::GetInt("MixUserCoin", 0), 1);
        // The merge adds the change to the balance but does not use it up: 120 already contains
        // the 20, and the 20 is still recorded as unconfirmed.
        EXPECT_EQ(CloudBalance::Change("UserCoin"), c.change) << "no server has confirmed it";
    }
}

TEST_F(CloudSyncTest, ANoteOfALostReplySettlesWhenTheServerHoldsTheValueSent) {
    // The device earned 30 (unconfirmed), sent 130, and never heard back.
    DB::SetInt("UserCoin_Change", 30);
    // The record as it was sent is kept apart from the server's, so the test can decide afterwards
    // whether the write arrived.
    auto sent = MemoryUser::Make();
    sent->SetItem("UserCoin", 130);
    // The note ties the value sent, 130, to the change it carried, 30. Earnings after this point
    // are not part of it.
    const auto note = CloudBalance::Note({"UserCoin"}, *sent, "device-a", "user-a");
    ASSERT_GT(note, 0);
    DB::SetInt("UserCoin_Change", 35);  // 5 more while it was in flight

    // The write landed: the server holds 130, so 30 of the change is confirmed.
    profile.coins = 135;
    server->SetItem("UserCoin", 130);
    // The server's 130 equals the value noted, so the note's 30 leaves the change first: 35 - 30 =
    // 5, and the balance is 130 + 5 = 135. Without that step it would be 130 + 35 = 165.
    Down(true);
    EXPECT_EQ(profile.coins, 135) << "never counted twice";
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 5);
    EXPECT_EQ(CloudBalance::PendingNotes(), 0u);

    // The write did not land: the note goes, the change stays whole.
    DB::SetInt("UserCoin_Change", 30);
    CloudBalance::Note({"UserCoin"}, *sent, "device-a", "user-a");
    server->SetItem("UserCoin", 100);
    profile.coins = 130;
    // Now the server's 100 differs from the 130 noted, so nothing is confirmed and the balance is
    // 100 + 30 = 130.
    Down(true);
    EXPECT_EQ(profile.coins, 130);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 30);
    EXPECT_EQ(CloudBalance::PendingNotes(), 0u);
}

TEST_F(CloudSyncTest, AConfirmedRequestTakesOutOnlyWhatItCarried) {
    DB::SetInt("UserCoin_Change", 40);
    auto sent = MemoryUser::Make();
    sent->SetItem("UserCoin", 140);
    const auto first = CloudBalance::Note({"UserCoin"}, *sent, "device-a", "user-a");
    DB::SetInt("UserCoin_Change", 45);
    sent->SetItem("UserCoin", 145);
    const auto second = CloudBalance::Note({"UserCoin"}, *sent, "device-a", "user-a");
    DB::SetInt("UserCoin_Change", 50);  // 5 more during the second's flight
    // The second note carried the whole change of its time, 45, including the 40 of the first.
    // Confirming it leaves 50 - 45 = 5; taking out the first as well would remove the 40 twice.
    CloudBalance::Confirm(second);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 5);
    EXPECT_EQ(CloudBalance::PendingNotes(), 0u) << "the older note is superseded";
    CloudBalance::Confirm(first);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 5) << "a superseded note changes nothing";
    // A refused request leaves the change whole.
    const auto refused = CloudBalance::Note({"UserCoin"}, *sent, "device-a", "");
    // Drop removes the note only. This one carried the remaining 5, so a confirmation would have
    // left 0.
    CloudBalance::Drop(refused);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 5);
    EXPECT_EQ(CloudBalance::PendingNotes(), 0u);
}

TEST_F(CloudSyncTest, AFailingConverterEndsOnlyItsKeyAndCustomerKeysWithoutOneAreSkipped) {
    struct Custom {
        int stage = 0;
        std::string pass;
        int piggy = 0;
        std::string group;
        // The order matters: PiggyLevel stands after the key whose converter throws, so its merge
        // shows that the loop went on.
        std::vector<CloudSyncTag> SyncFields() {
            return {{"AvailabeStage", Mode::Customer, Mode::Customer, &stage},
                    {"UserBattlePassData", Mode::Customer, Mode::Customer, &pass},
                    {"PiggyLevel", Mode::UseBetter, Mode::UseBetter, &piggy},
                    {"RoomGroup11", Mode::Customer, Mode::Customer, &group}};
        }
    } custom;
    sync->SetSyncLocalObject(custom);
    std::vector<std::string> calls;
    // The first function serves the way down and the second the way up; each is given the key.
    sync->AddCustomerSyncMethod("AvailabeStage", [&](const std::string& k) { calls.push_back("down " + k); },
                                [&](const std::string& k) { calls.push_back("up " + k); });
    sync->AddCustomerSyncMethod("UserBattlePassData", [](const std::string&) { throw std::runtime_error("bad pass"); },
                                [](const std::string&) {});
    // The refusal logs an error, the first of the two counted below, and the earlier pair stays in
    // force, as the recorded calls show.
    EXPECT_FALSE(sync->AddCustomerSyncMethod("AvailabeStage", {}, {})) << "a key registered twice is refused";
    server->SetItem("PiggyLevel", 4);
    Down();
    EXPECT_EQ(custom.piggy, 4) << "the key after the failing one is merged";
    // The size is asserted because the next checks index into the list. RoomGroup11, which has no
    // converter, adds no error.
    ASSERT_EQ(errors.size(), 2u);  // the twice-registered key and the failing converter
    EXPECT_NE(errors[1].find("UserBattlePassData"), std::string::npos);
    EXPECT_NE(errors[1].find("bad pass"), std::string::npos);
    sync->SyncDataToCloud();
    EXPECT_EQ(calls, (std::vector<std::string>{"down AvailabeStage", "up AvailabeStage"}));
    EXPECT_FALSE(server->Has("RoomGroup11"));
}

TEST_F(CloudSyncTest, TheRegistrationPayloadHasEveryPlainFieldInOrder) {
    profile.piggy = 2;
    profile.name = "";
    // Built from the device's values alone, with no merge before it. Keys are the server's names,
    // so the last one is SevenDayProgress and not the local 7DayRewardProgress.
    const auto payload = sync->GetNeedSyncDataInOrder();
    std::vector<std::string> keys;
    for (const auto& [key, value] : payload) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PiggyLevel", "Lower", "Big", "Rate", "Name", "UserCoin",
                                              "PiggyPassStage", "SevenDayProgress"}))
        << "arrays are left out";
    EXPECT_EQ(payload[0].second, J(2));
    // An empty text is sent as an empty text and is not left out.
    EXPECT_EQ(payload[4].second, J(""));
}

}  // namespace
