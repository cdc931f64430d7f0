// The polled data set's request state: the interval on the server clock, the hold while a fetch
// runs or its result is unused, a failed fetch due again at once, the false condition, and a
// callback that changes the state during a success.

#include <gtest/gtest.h>

#include "account/CloudDataState.h"
#include "player/GlobalVars.h"

namespace {

using RS = CloudDataState::RequestState;

// One clock for the whole process, not set back between tests. Tests should therefore rely only on
// differences from the current value.
DateTime& Now() {
    static DateTime now = DateTime::FromUnixSeconds(1'700'000'000);
    return now;
}
DateTime ServerNow() { return Now(); }

class CloudDataStateTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalVars::SetServerTimeSource(&ServerNow); }
    // Takes the source away again, so later tests in the same process don't read this clock.
    void TearDown() override { GlobalVars::SetServerTimeSource(nullptr); }
};

// After a success at T the set is not due at T+59 and is due at T+60, so the interval's end counts
// as due.
TEST_F(CloudDataStateTest, TheIntervalHoldsOnlyAfterASuccess) {
    CloudDataState data(60, nullptr, nullptr);
    EXPECT_TRUE(data.NeedRefresh()) << "a new state is due at once";
    data.SetState(RS::Requesting);
    EXPECT_FALSE(data.NeedRefresh());
    data.SetState(RS::RequestSuccess);
    EXPECT_FALSE(data.NeedRefresh()) << "its result is not used yet";
    data.SetState(RS::Checked);
    Now() = Now().AddSeconds(59);
    EXPECT_FALSE(data.NeedRefresh());
    Now() = Now().AddSeconds(1);
    EXPECT_TRUE(data.NeedRefresh());
    data.SetIgnoreInterval(true);
    data.SetState(RS::Checked);
    EXPECT_TRUE(data.NeedRefresh());

    CloudDataState failing(60, nullptr, nullptr);
    failing.SetState(RS::RequestFail);
    EXPECT_TRUE(failing.NeedRefresh()) << "never succeeded: due again at once";
}

// With an interval of 0 time plays no part: a Checked state holds until ResetState.
TEST_F(CloudDataStateTest, WithoutAnIntervalACheckedStateWaitsForANewCycle) {
    CloudDataState data(0, nullptr, nullptr);
    for (RS s : {RS::None, RS::RequestFail}) {
        data.SetState(s);
        EXPECT_TRUE(data.NeedRefresh());
    }
    data.SetState(RS::Checked);
    EXPECT_FALSE(data.NeedRefresh());
    data.ResetState();
    EXPECT_TRUE(data.NeedRefresh());
}

TEST_F(CloudDataStateTest, AFalseConditionChecksTheSetAndACallbackCanPreventTheStamp) {
    bool allowed = false;
    std::vector<RS> told;
    CloudDataState data(60, [&](RS s) { told.push_back(s); }, [&] { return allowed; });
    data.SetState(RS::RequestFail);
    // The query itself changes the state: a false condition moves RequestFail to Checked without
    // calling the callback.
    EXPECT_FALSE(data.NeedRefresh());
    EXPECT_EQ(data.GetState(), RS::Checked);
    EXPECT_EQ(told, std::vector<RS>{RS::RequestFail}) << "the condition's Checked is not told";

    allowed = true;
    // The callback needs the object it is passed to, so it captures this pointer by reference, and
    // the pointer is set before the first SetState.
    CloudDataState* self = nullptr;
    CloudDataState changing(60, [&](RS s) { if (s == RS::RequestSuccess) self->state = RS::RequestFail; }, nullptr);
    self = &changing;
    // The callback runs inside SetState and writes the field directly, so it isn't called again.
    // SetState then finds RequestFail in place of RequestSuccess and leaves the time unset.
    changing.SetState(RS::RequestSuccess);
    EXPECT_EQ(changing.refreshTime, DateTime{}) << "no stamp when the callback moved the state on";
    EXPECT_TRUE(changing.NeedRefresh());
}

}  // namespace
