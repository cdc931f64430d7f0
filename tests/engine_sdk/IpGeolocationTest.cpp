// The IP-geolocation stand-in: the answer or the failure the settings choose, delivered on the
// main loop and never inside the call that started the lookup.

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "engine/sdk/IpGeolocation.h"

namespace {

using engine::IpGeolocationRequest;

class IpGeolocationTest : public SdkTest {};

TEST_F(IpGeolocationTest, AnswersComeFromTheSettingsOnTheNextPump) {
    const struct {
        const char* settings;
        bool succeeded;
        std::string text;
        std::string error;
    } cases[] = {
        {"{}", false, "", "no network answer"},
        {R"({"ipGeolocation": {"answer": {"countryCode": "DE", "status": "success"}}})", true,
         R"({"countryCode":"DE","status":"success"})", ""},
        {R"({"ipGeolocation": {"answerText": "not json"}})", true, "not json", ""},
        {R"({"ipGeolocation": {"fail": "connection refused"}})", false, "", "connection refused"},
        {R"({"ipGeolocation": {"fail": ""}})", false, "", "failed"},
        {R"({"ipGeolocation": {"answer": "DE"}})", false, "", "no network answer"},
    };
    for (const auto& c : cases) {
        ResetAll();
        ASSERT_TRUE(engine::SdkSettings::LoadText(c.settings));
        int calls = 0;
        auto request = IpGeolocationRequest::Send([&](const IpGeolocationRequest& r) {
            ++calls;
            EXPECT_TRUE(r.isDone());
        });
        EXPECT_FALSE(request->isDone()) << c.settings;
        EXPECT_EQ(calls, 0);
        engine::SdkPump::Run();
        EXPECT_EQ(calls, 1) << c.settings;
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->succeeded(), c.succeeded) << c.settings;
        EXPECT_EQ(request->text(), c.text) << c.settings;
        EXPECT_EQ(request->error(), c.error) << c.settings;
        EXPECT_EQ(Actions(engine::IpGeolocation::kService),
                  (std::vector<std::string>{"lookup", c.succeeded ? "answer" : "failed " + c.error}));
    }
    EXPECT_TRUE(ErrorMentions("\"ipGeolocation.answer\" is not an object"));
}

TEST_F(IpGeolocationTest, ALookupWithoutACallbackCanBePolled) {
    ASSERT_TRUE(engine::SdkSettings::LoadText(R"({"ipGeolocation": {"answer": {"countryCode": "us"}}})"));
    auto request = IpGeolocationRequest::Send();
    engine::SdkPump::Run();
    ASSERT_TRUE(request->succeeded());
    EXPECT_EQ(request->text(), R"({"countryCode":"us"})");
}

}  // namespace
