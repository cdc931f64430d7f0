/*
 * Takes cloud user accounts through register, login, token login, refresh, update and delete
 * against the local test server, and checks the client copy, the server copy, the stored token and
 * the requests sent. Calls that wait on the server pass a callback which captures locals by
 * reference, and PumpUntil then runs until the callback has written them, so those locals must
 * outlive the wait. Most checks use the default maker dialect; UseKiiDialect switches the later
 * ones, and it is called before the user they look at is created.
 */
#include "engine/core/Time.h"
#include "framework/data/DB.h"
#include "tests/cloud/CloudTestSupport.h"

namespace cloud_test {
namespace {

class CloudUserTest : public CloudTest {};

// The steps share one server and build on each other: alice must exist before her name can be
// taken, and the token login runs before bob logs in, because a login replaces the stored token.
TEST_F(CloudUserTest, RegisterLoginRefreshAndTokenLoginKeepTheRecordAndTheToken) {
    auto user = LoginNew("alice");
    ASSERT_TRUE(user);
    ASSERT_TRUE(user->UserId());
    EXPECT_EQ(user->UserId()->size(), 24u);
    EXPECT_EQ(user->Account(), "alice");
    EXPECT_EQ(user->DisplayName(), "Player alice");
    EXPECT_GT(user->NumberId(), 0);
    // The refresh after the login removed the password from the client copy.
    EXPECT_FALSE(user->Has("password"));
    // One token is kept in three places that must agree after a login: the user object, the DB
    // entry and the shared CloudInitializing instance.
    EXPECT_FALSE(user->Token.empty());
    EXPECT_EQ(DB::GetString("kiitoken"), user->Token);
    EXPECT_EQ(CloudInitializing::Instance()->Token, user->Token);
    // The maker login's "_time" was read: the server clock is this machine's, within a few seconds.
    EXPECT_LT(std::abs(user->ServerTime().SecondsSince(DateTime::FromTimePoint(engine::Clock::UtcNow()))), 5.0);

    // A taken login name answers 409; a wrong password fails the login.
    auto again = CloudUser::Create();
    again->SetAccount("alice");
    again->SetPassward("other");
    std::optional<CloudRequestState> state;
    again->Register([&](const CloudRequestState& s) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->ResponseCode, 409);
    EXPECT_EQ(state->Result, CloudRequestResult::ProtocolError);
    EXPECT_EQ(state->RequestData, "");
    // The state variable still holds the Register answer, so has_value() would end the next wait
    // at once. A separate flag marks the new answer.
    bool done = false;
    // Starts as a non-null user, so that the later check for null proves the failed login passed
    // null to the callback.
    CloudUser::Ptr result = user;
    again->Login([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
        result = u;
        state = s;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(state->Result, CloudRequestResult::ProtocolError);

    // A token login with the stored token reads the record and keeps the password field.
    auto byToken = CloudUser::Create();
    byToken->SetPassward("kept");
    done = false;
    byToken->LoginWithToken([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
        result = u;
        state = s;
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(byToken->UserId(), user->UserId());
    EXPECT_EQ(byToken->Passward(), "kept");
    EXPECT_FALSE(byToken->Has("_time"));

    // Reads by id, number id and login name, from another account.
    auto other = LoginNew("bob");
    ASSERT_TRUE(other);
    // Each reader carries a single identity field, so Refresh has to choose its lookup from that
    // field: the user id at 0, the number id at 1, the login name at 2.
    for (int how = 0; how < 3; ++how) {
        auto reader = CloudUser::Create();
        if (how == 0) reader->SetUserId(*user->UserId());
        if (how == 1) reader->SetNumberId(user->NumberId());
        if (how == 2) reader->SetAccount("alice");
        done = false;
        reader->Refresh([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
            result = u;
            state = s;
            done = true;
        });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_TRUE(result) << how;
        EXPECT_EQ(reader->Get<std::string>("DisplayName"), "Player alice") << how;
        EXPECT_FALSE(reader->Has("password"));
    }
}

TEST_F(CloudUserTest, UpdateSendsOnlyTheDifferenceAndNeverThePassword) {
    auto user = LoginNew("carol");
    ASSERT_TRUE(user);
    // Nothing changed: Success with 200 before Update returns.
    bool answered = false;
    user->Update([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
        EXPECT_TRUE(u);
        EXPECT_EQ(s.Result, CloudRequestResult::Success);
        EXPECT_EQ(s.ResponseCode, 200);
        answered = true;
    });
    EXPECT_TRUE(answered);

    user->SetItem("Level", 5);
    user->SetItem("Name", "x");
    // The password and the login time are both set before the update, yet neither may show up in
    // the body that is compared below.
    user->SetPassward("not-sent");
    user->SetLoginTime(DateTime::FromParts(2026, 12, 20, 13, 22, 35));
    std::vector<std::string> changed;
    // The expected list is exactly Level, then Name, although SetItem runs once more after this
    // handler is added. Reports therefore belong to the update and its sent keys, not to SetItem.
    user->OnFieldsChange.push_back([&](const std::string& key) { changed.push_back(key); });
    std::optional<CloudRequestState> state;
    user->Update([&](const CloudUser::Ptr&, const CloudRequestState& s) { state = s; });
    // Changed while the request is in flight: stays unsent, so the next update sends it.
    user->SetItem("Name", "y");
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->Result, CloudRequestResult::Success);
    EXPECT_EQ(changed, (std::vector<std::string>{"Level", "Name"}));
    const std::string updatePath = "/users/" + *user->UserId();
    // The body is fixed when Update is called: it carries "x", although the client copy already
    // held "y" when the answer came in.
    EXPECT_EQ(Last("POST", updatePath).body, (J{{"Level", 5}, {"Name", "x"}}));

    // The number 5 replaced by the text "5" is no change; the in-flight change is sent now.
    user->SetItem("Level", "5");
    // Without the reset the wait would see the previous answer and return before this update had
    // finished.
    state.reset();
    user->Update([&](const CloudUser::Ptr&, const CloudRequestState& s) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_EQ(Last("POST", updatePath).body, (J{{"Name", "y"}}));
    EXPECT_EQ(user->LoginTime(), DateTime::FromParts(2026, 12, 20, 13, 22, 35));
    // The time is held as month/day/year text on a 24-hour clock, and LoginTime() parses it back
    // to the same value.
    EXPECT_EQ(user->Get<std::string>("LoginTime"), "12/20/2026 13:22:35");

    // A login name taken by another account answers 409 and the copies stay, so it is sent again.
    LoginNew("dave");
    user->SetAccount("dave");
    state.reset();
    CloudUser::Ptr result = user;
    user->Update([&](const CloudUser::Ptr& u, const CloudRequestState& s) {
        result = u;
        state = s;
    });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_FALSE(result);
    EXPECT_EQ(state->ResponseCode, 409);
    EXPECT_EQ(user->m_serverData["loginName"], "carol");

    auto anonymous = CloudUser::Create();
    // The missing id is reported by a throw from the call itself, not through the callback, which
    // is why a null callback is enough here.
    try {
        anonymous->Update(nullptr);
        FAIL() << "an update without id must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "User not login!");
    }
}

TEST_F(CloudUserTest, FieldReadsAndCustomerDataClearing) {
    auto user = CloudUser::Create();
    EXPECT_EQ(user->DisplayName(), "");
    EXPECT_EQ(user->NumberId(), 0);
    user->SetDisplayName("User0");
    EXPECT_EQ(user->DisplayName(), "User");
    user->SetItem("Coins", "12");
    // Reads convert between types, so the text "12" comes back as the number 12, and a missing key
    // gives the type's empty value instead of an error.
    EXPECT_EQ(user->Get<int>("Coins"), 12);
    EXPECT_EQ(user->Get<int>("Missing"), 0);
    EXPECT_EQ(user->Get<std::string>("Missing"), "");
    for (const char* key : {"JoinVersion", "JoinConfigVersion", "ChannelName", "Progress", "loginName", "_id"})
        user->SetItem(key, 1);
    // The flag decides about the join fields: false drops Progress but keeps JoinVersion, true
    // drops JoinVersion and ChannelName too. The display name, login name and id survive both
    // calls.
    user->ClearCustomerData(false);
    EXPECT_TRUE(user->Has("JoinVersion"));
    EXPECT_FALSE(user->Has("Progress"));
    user->ClearCustomerData(true);
    EXPECT_FALSE(user->Has("JoinVersion"));
    EXPECT_FALSE(user->Has("ChannelName"));
    EXPECT_TRUE(user->Has("DisplayName"));
    EXPECT_TRUE(user->Has("loginName"));
    EXPECT_TRUE(user->Has("_id"));

    // Kii dialect: the number id lives in the mail field with the mail-domain suffix.
    UseKiiDialect();
    auto kii = CloudUser::Create();
    kii->SetNumberId(77);
    EXPECT_EQ(kii->Get<std::string>("emailAddress"), "77" + CloudInitializing::Instance()->Settings.MailDomain);
    EXPECT_EQ(kii->NumberId(), 77);

    // Both texts name the same instant: 16:49:37 at +0800 is 08:49:37 GMT. The result is compared
    // in GMT, with no shift to the machine's own zone.
    const DateTime expected = DateTime::FromParts(1994, 11, 6, 8, 49, 37);
    EXPECT_EQ(CloudUser::GMT2Local("Sun, 06 Nov 1994 08:49:37 GMT"), expected);
    EXPECT_EQ(CloudUser::GMT2Local("Sun, 06 Nov 1994 16:49:37 +0800"), expected);
    // Text that cannot be read, or none at all, falls back to the current time. The clock is
    // frozen so that this can be compared exactly, and UseSystem must follow because later tests
    // share the same clock.
    engine::Clock::SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
    EXPECT_EQ(CloudUser::GMT2Local("garbage").UnixSeconds(), 1'800'000'000);
    EXPECT_EQ(CloudUser::GMT2Local(std::nullopt).UnixSeconds(), 1'800'000'000);
    engine::Clock::UseSystem();
}

TEST_F(CloudUserTest, KiiDialectLoginTakesTheDateHeaderAndSendsNoTokenBeforeIt) {
    UseKiiDialect();
    auto user = LoginNew("erin");
    ASSERT_TRUE(user);
    EXPECT_LT(std::abs(user->ServerTime().SecondsSince(DateTime::FromTimePoint(engine::Clock::UtcNow()))), 5.0);
    // On this dialect the server copy is still empty after a login, whereas the update test reads
    // the login name from it on the maker dialect.
    EXPECT_EQ(user->m_serverData.size(), 0u);
    const auto requests = Requests();
    for (const auto& r : requests) {
        // Only registration and the token request go out without a token. The match is on the end
        // of the path, so "/users/" followed by an id does not count as registration and must
        // carry the header.
        const bool noToken = r.path.ends_with("/users") || r.path.ends_with("/oauth2/token");
        EXPECT_EQ(r.HasHeader("Authorization"), !noToken) << r.path;
        EXPECT_TRUE(r.HasHeader("x-kii-appkey")) << r.path;
    }
    // Deletion answers only on success.
    bool deleted = false;
    // The callback has no state argument, so a failed deletion can be seen here only as PumpUntil
    // giving up.
    user->Delete([&] { deleted = true; });
    ASSERT_TRUE(PumpUntil([&] { return deleted; }));
    auto gone = CloudUser::Create();
    std::optional<CloudRequestState> state;
    // No token is passed in, so the one stored by erin's login is used; the 401 shows that it
    // stopped working together with the account.
    gone->LoginWithToken([&](const CloudUser::Ptr&, const CloudRequestState& s) { state = s; });
    ASSERT_TRUE(PumpUntil([&] { return state.has_value(); }));
    EXPECT_EQ(state->ResponseCode, 401);
}

}  // namespace
}  // namespace cloud_test
