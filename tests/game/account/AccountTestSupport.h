#pragma once
// The account tests' fixture: a device (its store, profile, cloud login, share store and sync
// adapter) against the local cloud server run in-process. A restart makes the managers and the
// profile again on the same store, as the device's next run does.

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "account/CloudBalance.h"
#include "account/CloudLoginManager.h"
#include "account/CloudSyncManager.h"
#include "engine/core/Time.h"
#include "engine/sdk/PlatformToken.h"
#include "framework/data/DB.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "tests/cloud/CloudTestSupport.h"

namespace account_test {

using namespace std::chrono_literals;
using cloud_test::PumpUntil;

inline std::string& DeviceIdValue() {
    static std::string id;
    return id;
}
inline std::string DeviceId() { return DeviceIdValue(); }

class AccountTest : public cloud_test::CloudTest {
protected:
    void SetUp() override {
        // The platform's signing key; the server checks its public half.
        ASSERT_TRUE(engine::PlatformToken::MakeKeyPair(dir.Path() / "platform-key.pem", dir.Path() / "platform-key.pub.pem"));
        platformKeyFile = dir.Path() / "platform-key.pub.pem";
        CloudTest::SetUp();
        DeviceIdValue() = "0123456789abcdef0123456789abcdef";
        GlobalVars::SetDeviceIdSource(&DeviceId);
        DB::InitCoreResourcesSyncField({"UserCoin", "UserMoney"});
        LocalUser::ResetForTests();
        LocalUser::Current()->LoadUserDatas();
        StartDevice();
    }
    void TearDown() override {
        StopDevice();
        GlobalVars::SetDeviceIdSource(nullptr);
        LocalUser::ResetForTests();
        CloudTest::TearDown();
    }
    void StartDevice() {
        store = std::make_unique<CloudStore>();
        login = std::make_unique<CloudLoginManager>();
        adapter = std::make_unique<HollowtopSyncAdapter>();
        CloudSyncManager::GetOrCreate()->SetSyncLocalObject(*LocalUser::Current());
    }
    void StopDevice() {
        // Answers still on their way are dropped with the run, as at quit or a kill.
        engine::WebRequests::Shutdown();
        adapter.reset();
        login.reset();
        store.reset();
    }
    // The device's next run on the same store.
    void Restart() {
        StopDevice();
        Configure();
        LocalUser::ResetForTests();
        LocalUser::Current()->LoadUserDatas();
        StartDevice();
    }
    // A new install: an empty store and a device identifier of its own.
    void NewInstall(const std::string& deviceId) {
        StopDevice();
        engine::PlayerPrefs::OpenInMemory();
        DeviceIdValue() = deviceId;
        Configure();
        LocalUser::ResetForTests();
        LocalUser::Current()->LoadUserDatas();
        StartDevice();
    }

    // Starts the login and waits until it has ended one way or the other.
    CloudLoginState LoginNow() {
        login->AutoLogin();
        EXPECT_TRUE(PumpUntil([&] { return login->CurrLoginState != CloudLoginState::Logining; }));
        return login->CurrLoginState;
    }
    // Logs in and runs the first sync, as the map's first start does.
    void LoginAndSync() {
        ASSERT_EQ(LoginNow(), CloudLoginState::LoginSuccess);
        ASSERT_TRUE(login->SyncDataToClient());
        FinishUpload();
    }
    // Lets the pump send an armed upload and waits for its answer.
    void FinishUpload() {
        engine::Time::AdvanceRealtime(0.3f);
        login->Update();
        ASSERT_TRUE(PumpUntil([&] { return !login->IsUploadingUserData; }));
    }
    // The account's record as the server keeps it, read with the device's token.
    CloudUser::Ptr ServerRecord() {
        auto reader = CloudUser::Create();
        CloudUser::Ptr found;
        bool done = false;
        reader->LoginWithToken([&](const CloudUser::Ptr& u, const CloudRequestState&) {
            found = u;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return found;
    }
    int CountRequests(const std::string& method, const std::string& pathPart) const {
        int n = 0;
        for (const auto& r : Requests()) n += r.method == method && r.path.find(pathPart) != std::string::npos ? 1 : 0;
        return n;
    }
    // Every line of the device's log and of the server's logs.
    std::string AllLogText() const {
        std::string text;
        for (const auto& line : logLines) text += line + "\n";
        for (const auto& name : {"requests.log", "server.log"}) {
            std::ifstream in(dir.Path() / "data" / name);
            text += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return text;
    }

    // A platform sign-in's proof for `id`, valid for an hour.
    std::string PlatformProof(const std::string& id) {
        return engine::PlatformToken::Make(dir.Path() / "platform-key.pem", 2, id, std::time(nullptr) + 3600).value_or("");
    }

    std::unique_ptr<CloudStore> store;
    std::unique_ptr<CloudLoginManager> login;
    std::unique_ptr<HollowtopSyncAdapter> adapter;
};

}  // namespace account_test
