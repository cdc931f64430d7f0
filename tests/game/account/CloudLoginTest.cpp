// The device's cloud account against the local cloud server: registration with a password of
// its own, the token login of the next start, the taken-name paths, the once-per-login sync and
// the delayed single upload, the balance kept through lost replies, the version gate, and the
// log-outs a failed login leaves.

#include <regex>

#include "framework/kernel/App.h"
#include "tests/game/account/AccountTestSupport.h"

namespace account_test {
namespace {

bool IsHex64(const std::string& text) { return std::regex_match(text, std::regex("[0-9a-f]{64}")); }

TEST_F(AccountTest, AFreshInstallRegistersWithASecretOfItsOwnAndKeepsItOutOfEveryLog) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_EQ(login->CurrLoginFlow, CloudLoginFlow::EndLogin);
    const std::string device = DeviceId();
    EXPECT_EQ(CloudLoginManager::Account(), device);
    EXPECT_EQ(DB::GetString("CloudAccount"), device);
    const std::string secret = DB::GetString("CloudSecret_" + device);
    ASSERT_TRUE(IsHex64(secret)) << "64 lower-case hex digits";
    const std::string token = DB::GetString("kiitoken");
    ASSERT_FALSE(token.empty());

    const std::string logs = AllLogText();
    EXPECT_EQ(logs.find(secret), std::string::npos) << "the account password is never logged";
    EXPECT_EQ(logs.find(token), std::string::npos) << "nor the access token";
    // The password travels only in the registration and the password login.
    for (const auto& r : Requests()) {
        const bool carries = r.body.is_object() && r.body.contains("password");
        const bool allowed = r.path.find("/oauth2/token") != std::string::npos ||
                             (r.method == "POST" && r.path.ends_with("/users"));
        EXPECT_TRUE(!carries || allowed) << r.method << " " << r.path;
    }

    // Another install draws another secret.
    NewInstall("fedcba9876543210fedcba9876543210");
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    const std::string other = DB::GetString("CloudSecret_fedcba9876543210fedcba9876543210");
    EXPECT_TRUE(IsHex64(other));
    EXPECT_NE(other, secret);
}

TEST_F(AccountTest, TheAccountNameIsTheDeviceIdAGeneratedIdOrTheStoredOne) {
    // An all-zero identifier: a generated id, kept for the next start.
    CloudLoginManager::HighProbableLoseAccount = false;
    NewInstall(std::string(32, '0'));
    const std::string generated = login->GenerateAccount();
    EXPECT_EQ(generated.size(), 36u);
    EXPECT_EQ(DB::GetString("AutoGenDevicesId"), generated);
    EXPECT_TRUE(CloudLoginManager::HighProbableLoseAccount);
    DB::SetString("CloudAccount", "");
    Restart();
    EXPECT_EQ(login->GenerateAccount(), generated) << "a blank stored account: the same generated id";

    // A stored account that differs from the device, no sign-in: the stored one, with its alert.
    CloudLoginManager::HighProbableLoseAccount = false;
    DB::SetString("CloudAccount", "older-device");
    Restart();
    EXPECT_EQ(login->GenerateAccount(), "older-device");
    EXPECT_EQ(DB::GetInt("CloudAccountAlert", 0), 2);
    EXPECT_TRUE(CloudLoginManager::HighProbableLoseAccount);
    CloudLoginManager::HighProbableLoseAccount = false;
}

TEST_F(AccountTest, TheNextStartLogsInWithTheSavedTokenAndSyncsOncePerLogin) {
    LoginAndSync();
    const std::string userId = login->CurrentUser().UserId().value_or("");
    Restart();
    const int registrations = CountRequests("POST", "/users");
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_EQ(login->CurrentUser().UserId().value_or(""), userId);
    EXPECT_EQ(CountRequests("POST", "/users"), registrations) << "no second registration";
    EXPECT_TRUE(login->SyncDataToClient());
    EXPECT_FALSE(login->SyncDataToClient()) << "once per login";
    // A new login syncs again.
    login->LogOut();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_TRUE(login->SyncDataToClient());
}

TEST_F(AccountTest, ATakenNameIsThisInstallsOwnOnlyWhenItsPasswordLogsIn) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    const std::string first = login->CurrentUser().UserId().value_or("");

    // The registration's reply was lost: no token, the stored secret still opens the account.
    DB::DeleteKey("kiitoken");
    Restart();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_EQ(login->CurrentUser().UserId().value_or(""), first);
    EXPECT_EQ(CloudLoginManager::Account(), DeviceId());

    // Another install with the same identifier cannot open it: it registers under an id of its own.
    NewInstall(DeviceId());
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    const std::string generated = DB::GetString("AutoGenDevicesId");
    ASSERT_EQ(generated.size(), 36u);
    EXPECT_EQ(CloudLoginManager::Account(), generated);
    EXPECT_NE(login->CurrentUser().UserId().value_or(""), first);
    EXPECT_TRUE(IsHex64(DB::GetString("CloudSecret_" + generated)));
}

TEST_F(AccountTest, BurstsOfUploadsCostOneSaveCarryingTheValuesOfItsMoment) {
    LoginAndSync();
    const std::string path = "/users/" + login->CurrentUser().UserId().value_or("");
    const int before = CountRequests("POST", path);
    LocalUser* user = LocalUser::Current();
    login->UploadUserData();
    user->SetAvailabeStage(7);
    engine::Time::AdvanceRealtime(0.05f);
    login->UploadUserData();
    engine::Time::AdvanceRealtime(0.05f);
    login->UploadUserData();
    login->Update();
    EXPECT_TRUE(login->IsUploadingUserData);
    EXPECT_EQ(CountRequests("POST", path), before) << "not before 0.25 s";
    user->AddCoin(30, "Dev", false);
    FinishUpload();
    EXPECT_EQ(CountRequests("POST", path), before + 1);
    auto record = ServerRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get<int>("AvailabeStage"), 7);
    EXPECT_EQ(record->Get<int>("UserCoin"), user->Coins);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 0) << "the answer confirmed the change it carried";
}

TEST_F(AccountTest, CoinsWonBeforeTheFirstSyncStayAndReachTheServer) {
    LocalUser* user = LocalUser::Current();
    const int start = user->Coins;
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    // A stage won while the map's first sync has not run yet.
    user->AddCoin(50, "Dev", false);
    user->AddMoney(5, "Dev");
    ASSERT_TRUE(login->SyncDataToClient());
    EXPECT_EQ(user->Coins, start + 50);
    FinishUpload();
    auto record = ServerRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Get<int>("UserCoin"), start + 50);
    EXPECT_EQ(record->Get<int>("UserMoney"), user->Money);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 0);
}

TEST_F(AccountTest, AnUploadWhoseAnswerNeverCameIsNotCountedTwice) {
    LoginAndSync();
    LocalUser* user = LocalUser::Current();
    user->AddCoin(40, "Dev", false);
    const int coins = user->Coins;
    const std::string path = "/users/" + login->CurrentUser().UserId().value_or("");
    const int before = CountRequests("POST", path);
    login->UploadUserData();
    engine::Time::AdvanceRealtime(0.3f);
    login->Update();
    // The server has stored it; the run ends before the answer is taken in.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (CountRequests("POST", path) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_GT(CountRequests("POST", path), before);
    Restart();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    ASSERT_TRUE(login->SyncDataToClient());
    EXPECT_EQ(user->Coins, coins);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 0) << "the server held the value sent";
    FinishUpload();
    EXPECT_EQ(ServerRecord()->Get<int>("UserCoin"), coins);
}

TEST_F(AccountTest, ARecordOfANewerBuildIsNeitherMergedNorOverwritten) {
    LoginAndSync();
    {
        auto writer = ServerRecord();
        ASSERT_TRUE(writer);
        writer->SetItem("AppVer", App::BuildVersionNum() + 1);
        writer->SetItem("AvailabeStage", 99);
        bool done = false;
        writer->Update([&](const CloudUser::Ptr&, const CloudRequestState&) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    Restart();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_FALSE(login->SyncDataToClient());
    EXPECT_TRUE(login->IsLowVersion);
    EXPECT_NE(LocalUser::Current()->AvailabeStage, 99);
    login->UploadUserData();
    EXPECT_FALSE(login->IsUploadingUserData);
}

TEST_F(AccountTest, ARefusedTokenLogsOutButANoReplyKeepsTheTokenAndTheProfile) {
    LoginAndSync();
    LocalUser::Current()->SetNickName("Ann");
    const std::string token = DB::GetString("kiitoken");

    // The server is down: nothing is forgotten.
    server->Stop();
    Restart();
    EXPECT_EQ(LoginNow(), CloudLoginState::UnLogin);
    EXPECT_EQ(DB::GetString("kiitoken"), token);
    EXPECT_EQ(DB::GetString("DisplayName"), "Ann");
    EXPECT_FALSE(login->CurrentUser().UserId());

    // A forged token is refused: the token goes, the profile keys stay.
    RestartServer();
    DB::SetString("kiitoken", "forged-token");
    Restart();
    EXPECT_EQ(LoginNow(), CloudLoginState::UnLogin);
    EXPECT_FALSE(DB::HasKey("kiitoken"));
    EXPECT_EQ(DB::GetString("DisplayName"), "Ann");
    // The next start registers, meets its own name and logs in with the password.
    Restart();
    EXPECT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
}

TEST_F(AccountTest, AnUploadArmedBeforeALogOutReleasesThePump) {
    LoginAndSync();
    int errorsSeen = 0;
    login->UploadUserData(nullptr, [&] { ++errorsSeen; });
    login->LogOut();
    engine::Time::AdvanceRealtime(0.3f);
    login->Update();
    EXPECT_FALSE(login->IsUploadingUserData);
    EXPECT_EQ(errorsSeen, 1);
}

TEST_F(AccountTest, ARegistrationWhoseReplyWasLostIsFoundAgainWithoutCountingItsCoinsTwice) {
    LocalUser* user = LocalUser::Current();
    user->AddCoin(30, "Dev", false);
    const int coins = user->Coins;
    // The server stores the registration and drops the connection before its answer.
    SetFaults(std::string(R"({"rules": [{"prefix": "/api/apps/)") + cloud_test::kAppId +
              R"(/users", "kind": "apply-then-drop"}]})");
    EXPECT_EQ(LoginNow(), CloudLoginState::UnLogin);
    SetFaults(R"({"rules": []})");
    Restart();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    ASSERT_TRUE(login->SyncDataToClient());
    EXPECT_EQ(user->Coins, coins);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 0) << "the stored registration carried the 30 coins";
    FinishUpload();
    EXPECT_EQ(ServerRecord()->Get<int>("UserCoin"), coins);
}

TEST_F(AccountTest, TheShareDataLoadTakesItsRecordsAndDeletesOnlyMalformedOnes) {
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    auto bucket = CloudBucket::Create("GameUserShareData", BucketScope::Application);
    auto save = [&](engine::OrderedJson type, int value) {
        auto record = bucket->CreateNewObj();
        record->SetItem("DataType", type);
        record->SetItem("Value1", value);
        auto [saved, state] = Await([&](auto cb) { record->Save(cb); });
        EXPECT_EQ(state.Result, CloudRequestResult::Success);
        return record->Id();
    };
    save(6, 3);
    save(6, 5);
    const std::string friends = save(7, 1);
    const std::string broken = save("", 0);
    bool done = false;
    store->RefreshPublicData(login->CurrentUserPtr(), [&] { done = true; }, [&] { ADD_FAILURE() << "the load failed"; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_TRUE(login->CurrentUser().PublicData);
    EXPECT_EQ(login->CurrentUser().PublicData->Sentiment(), 5) << "the later record laid over the earlier";
    // The deletion is not awaited; the malformed record goes, the type-7 record stays.
    ASSERT_TRUE(PumpUntil([&] {
        auto records = QueryAll(bucket, nullptr);
        if (!records) return false;
        bool hasBroken = false, hasFriends = false;
        for (const auto& r : *records) {
            hasBroken |= r->Id() == broken;
            hasFriends |= r->Id() == friends;
        }
        return !hasBroken && hasFriends;
    }));
}

// Device A reaches stage 40 with 500 coins and binds to platform id P; device B, at stage 3 with
// 20 coins won and not uploaded, signs in with P: it holds A's progress plus its own unconfirmed
// coins, P's record then holds that balance, and B's next start logs in as P with its token.
TEST_F(AccountTest, TwoInstallsOfOnePlatformAccountShareItsProgress) {
    const std::string p = "g01234567890123456789";
    LocalUser* user = LocalUser::Current();
    LoginAndSync();
    user->SetAvailabeStage(40);
    ASSERT_GT(user->Coins, 500);
    ASSERT_TRUE(user->UseCoin(user->Coins - 500, "Dev"));
    login->UploadUserData();
    FinishUpload();
    const std::string deviceA = login->CurrentUser().UserId().value_or("");
    bool bound = false;
    login->RegeisterToLoginWithSocial(p, "Ann", PlatformProof(p), [&] { bound = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return bound; }));
    EXPECT_EQ(CloudLoginManager::Account(), p) << "the new name at once";
    EXPECT_EQ(DB::GetString("CloudAccount"), p);
    EXPECT_EQ(login->CurrentUser().UserId().value_or(""), deviceA) << "the device account took the platform id";

    NewInstall("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");
    LoginAndSync();
    const std::string deviceB = login->CurrentUser().UserId().value_or("");
    user->SetAvailabeStage(3);
    user->AddCoin(20, "Dev", false);
    const int bConfirmed = ServerRecord()->Get<int>("UserCoin");
    bound = false;
    login->RegeisterToLoginWithSocial(p, "Ann", PlatformProof(p), [&] { bound = true; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return bound && login->IsLogined(); }));
    EXPECT_EQ(login->CurrentUser().UserId().value_or(""), deviceA);
    ASSERT_TRUE(login->SyncDataToClient());
    EXPECT_EQ(user->AvailabeStage, 40);
    EXPECT_EQ(user->Coins, 520) << "the server's 500 plus the 20 B had not uploaded";
    FinishUpload();
    EXPECT_EQ(ServerRecord()->Get<int>("UserCoin"), 520);
    EXPECT_EQ(CloudBalance::Change("UserCoin"), 0);

    // B's device account keeps what it had confirmed.
    {
        auto reader = CloudUser::Create();
        reader->SetAccount(DeviceId());
        reader->SetPassward(DB::GetString("CloudSecret_" + DeviceId()));
        CloudUser::Ptr found;
        bool done = false;
        reader->Login([&](const CloudUser::Ptr& u, const CloudRequestState&) {
            found = u;
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->UserId().value_or(""), deviceB);
        EXPECT_EQ(found->Get<int>("UserCoin"), bConfirmed);
        DB::SetString("kiitoken", login->CurrentUser().Token);
    }
    // The next start logs in as P with the saved token and keeps the values.
    Restart();
    ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
    EXPECT_EQ(CloudLoginManager::Account(), p);
    ASSERT_TRUE(login->SyncDataToClient());
    EXPECT_EQ(user->AvailabeStage, 40);
    EXPECT_EQ(user->Coins, 520);
}

}  // namespace
}  // namespace account_test
