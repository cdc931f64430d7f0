#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"

namespace {

using Values = MessageCenter::Values;

// A receiver that records every delivery, so tests can read the order of calls.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void OnValues(const Values& values) { log->push_back(name + ":" + std::to_string(values.size())); }
    void OnNothing() { log->push_back(name + ":-"); }
};

class MessageCenterTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    void SetUp() override { MessageCenter::ClearMessage(); }
    void TearDown() override { MessageCenter::ClearMessage(); }
};

TEST_F(MessageCenterTest, DeliversArrayHandlersThenParameterlessInRegistrationOrder) {
    Recorder a{&log, "a"}, b{&log, "b"};
    MessageCenter::AddListener(MessageName::ON_COIN_ADD,
                               MessageCenter::MessageNoParam(&b, &Recorder::OnNothing));
    MessageCenter::AddListener(MessageName::ON_COIN_ADD, MessageCenter::Message(&a, &Recorder::OnValues));
    MessageCenter::AddListener(MessageName::ON_COIN_ADD, MessageCenter::Message(&b, &Recorder::OnValues));

    const Values values{std::any(25)};
    const Values* seen = nullptr;
    MessageCenter::AddListener(
        MessageName::ON_COIN_ADD,
        MessageCenter::Message(nullptr, "capture", [&](const Values& v) { seen = &v; }));
    MessageCenter::SendMessage(MessageName::ON_COIN_ADD, values);

    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:-"}));
    // Handlers see the sender's own array.
    EXPECT_EQ(seen, &values);
    EXPECT_EQ(std::any_cast<int>((*seen)[0]), 25);

    // A name nobody listens to, and a name with only parameterless handlers, are fine.
    log.clear();
    MessageCenter::SendMessage("NO_SUCH_MESSAGE", {});
    MessageCenter::AddListener(MessageName::ON_HEART_CHANGE,
                               MessageCenter::MessageNoParam(&a, &Recorder::OnNothing));
    MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE, {std::any(1), std::any(2)});
    EXPECT_EQ(log, (std::vector<std::string>{"a:-"}));
}

TEST_F(MessageCenterTest, HandlersAreComparedByReceiverAndOperation) {
    Recorder a{&log, "a"}, b{&log, "b"};
    const auto name = MessageName::ON_MONEY_ADD;
    MessageCenter::AddListener(name, MessageCenter::Message(&a, &Recorder::OnValues));
    MessageCenter::AddListener(name, MessageCenter::Message(&b, &Recorder::OnValues));
    MessageCenter::AddListener(name, MessageCenter::Message(&a, &Recorder::OnValues));

    // Neither another receiver's handler nor a handler never added removes anything.
    Recorder c{&log, "c"};
    MessageCenter::RemoveListener(name, MessageCenter::Message(&c, &Recorder::OnValues));
    MessageCenter::RemoveListener("UNKNOWN", MessageCenter::Message(&a, &Recorder::OnValues));
    MessageCenter::SendMessage(name, {});
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0", "a:0"}));

    // One removal takes out the last of the two equal registrations.
    log.clear();
    MessageCenter::RemoveListener(name, MessageCenter::Message(&a, &Recorder::OnValues));
    MessageCenter::SendMessage(name, {});
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0"}));

    // Named callables compare by receiver and name; plain functions by themselves.
    static int plainRuns = 0;
    plainRuns = 0;
    MessageCenter::AddListener("PLAIN", MessageCenter::MessageNoParam(+[] { ++plainRuns; }));
    MessageCenter::AddListener("PLAIN", MessageCenter::MessageNoParam(&a, "count", [] { ++plainRuns; }));
    MessageCenter::RemoveListener("PLAIN", MessageCenter::MessageNoParam(&b, "count", [] {}));
    MessageCenter::SendMessage("PLAIN", {});
    EXPECT_EQ(plainRuns, 2);
    MessageCenter::RemoveListener("PLAIN", MessageCenter::MessageNoParam(&a, "count", [] {}));
    MessageCenter::SendMessage("PLAIN", {});
    EXPECT_EQ(plainRuns, 3);
}

TEST_F(MessageCenterTest, ChangesDuringASendFollowTheChainSnapshots) {
    Recorder late{&log, "late"};
    const auto name = MessageName::ON_STEPS_CHANGE;
    // An array handler that adds to its own chain (effective next send) and to the
    // parameterless chain (effective in this send, whose turn has not come yet).
    MessageCenter::AddListener(
        name, MessageCenter::Message(nullptr, "grow", [&](const Values&) {
            log.push_back("grow");
            MessageCenter::AddListener(name, MessageCenter::Message(&late, &Recorder::OnValues));
            MessageCenter::AddListener(name, MessageCenter::MessageNoParam(&late, &Recorder::OnNothing));
        }));
    MessageCenter::SendMessage(name, {std::any(3)});
    EXPECT_EQ(log, (std::vector<std::string>{"grow", "late:-"}));

    // A handler that clears the whole bus still lets the running chain finish.
    log.clear();
    MessageCenter::ClearMessage();
    MessageCenter::AddListener(name, MessageCenter::Message(nullptr, "clear", [&](const Values&) {
                                   log.push_back("clear");
                                   MessageCenter::ClearMessage();
                               }));
    MessageCenter::AddListener(name, MessageCenter::Message(&late, &Recorder::OnValues));
    MessageCenter::SendMessage(name, {});
    MessageCenter::SendMessage(name, {});
    EXPECT_EQ(log, (std::vector<std::string>{"clear", "late:0"}));
}

TEST_F(MessageCenterTest, AThrowingHandlerEndsTheSendAndReachesTheSender) {
    Recorder after{&log, "after"};
    const auto name = MessageName::ON_LANGUAGE_CHANGE;
    MessageCenter::AddListener(name, MessageCenter::Message(nullptr, "throw", [](const Values&) {
                                   throw std::runtime_error("handler failed");
                               }));
    MessageCenter::AddListener(name, MessageCenter::Message(&after, &Recorder::OnValues));
    MessageCenter::AddListener(name, MessageCenter::MessageNoParam(&after, &Recorder::OnNothing));
    EXPECT_THROW(MessageCenter::SendMessage(name, {}), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

}  // namespace
