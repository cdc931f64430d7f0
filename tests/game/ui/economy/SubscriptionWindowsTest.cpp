// The subscription windows built from their shipped templates over the test store: the offer's
// texts by state and by the number of starts, where it was opened from (logged, and where its
// close button leads), its links, and the daily reward box paying once however often it is
// pressed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/offers/SubscribeManager.h"
#include "engine/sdk/SdkLog.h"
#include "framework/tools/time/Timer.h"
#include "presentation/agile/AgileManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/CloudFlag.h"
#include "framework/settings/records/FeatureSettings.h"
#include "services/WrenfoldPluginSetting.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/economy/UISubscription.h"
#include "ui/economy/UISubscriptionDailyReward.h"

namespace {

// Stand-ins registered under the names of the windows that open the offer.
class AddStepStandIn final : public UIWindowManager::UIWindow {
public:
    // The third loop of the close test compares this string with CurrentPop()->Name(), so it has
    // to match the real window's name exactly.
    static constexpr const char* kClassName = "UIAddStep";
};
class ShopStandIn final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIShop";
};
class OtherStandIn final : public UIWindowManager::UIWindow {
public:
    // An opener with no pop event of its own: the offer shown over it logs nothing, yet closing
    // still leads back to it.
    static constexpr const char* kClassName = "UIGetMoreHeart";
};

// Each test gets a fresh SubscribeManager over a fixed config, with flags it can change while a
// window is open. The tests build a real window from its template with Build, show it through
// UIWindowManager, drive it with Press and frames, then read the result from the window's texts,
// the analytics log, the SDK log or the money balance.
class SubscriptionWindowsTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The test store's prices, and links kept to the log so no browser starts.
        engine::Json settings = engine::Json::parse(shop_test::ReadSource("tests/game/data/economy-settings.json"));
        settings["urlOpener"] = engine::Json::parse(R"({"launch": false})");
        engine::SdkSettings::LoadText(settings.dump());
        LocalizationManager::LoadLocal();
        auto provider = std::make_unique<profiletest::MapFlags>();
        // Taken before the move below, since CloudFlag owns the provider afterwards. The pointer
        // is good until CloudFlag::Reset() in TearDown.
        flags = provider.get();
        CloudFlag::Install(std::move(provider));
        // Dropped here and again in TearDown, so a link record read by one test is not carried
        // into the next.
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        auto config = std::make_unique<SubscriptionConfig>();
        // One reward of type Money worth 250, the amount the daily box tests look for in the
        // balance.
        config->DailyRewards.commonReward = {{ResType::Money, GameItem::ItemPreGame_Rainbow, 250, 0}};
        SubscriptionConfig::SetInstance(std::move(config));
        subscription = std::make_unique<SubscribeManager>();
        subscription->m_isActive = true;
    }
    void TearDown() override {
        // Released by hand: as a member it would otherwise outlive the config and flags dropped
        // below, since members are destroyed only after TearDown.
        subscription.reset();
        AgileManager::Reset();
        SubscriptionConfig::SetInstance(nullptr);
        WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
        CloudFlag::Reset();
        LocalizationManager::Reset();
        // The base fixture goes last, undoing SetUp in reverse, because the managers above were
        // set up on top of it.
        ShopFixture::TearDown();
    }

    // Returns null when the template does not build. The failure is recorded with EXPECT_NE, as
    // ASSERT_NE cannot be used in a function that returns a value, so callers check the pointer
    // themselves. The window is created but not yet shown; that takes a Pop.
    template <class W>
    W* Build() {
        const std::string text = shop_test::ReadSource(std::string("assets/bundles/ui/ui_common/") + W::kClassName + ".template");
        engine::TemplateContext context;
        context.templateName = W::kClassName;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object ? UIWindowManager::Create<W>(object) : nullptr;
    }
    // Frames with the window manager and the animations ticked.
    void Run(float seconds) {
        // The cast truncates, so adding 0.5 rounds to the nearest frame: a quotient of 17.9999
        // still gives 18 frames, not 17. The daily box tests use this instead of RunWindows
        // because they depend on Timer and AgileManager moving on too.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            engine::Engine::Step(kFrame);
            Timer::Tick(kFrame);
            AgileManager::Update();
            manager->Update();
        }
    }
    // A press, then time for the window's fast-click guard to let the next one through.
    void Press(engine::Transform* root, const std::string& name) {
        auto* button = Find<engine::Button>(root, name);
        ASSERT_NE(button, nullptr) << name;
        button->Press();
        RunWindows(0.5f);
    }
    // A missing label gives a text naming it, so a comparison fails with a readable message
    // instead of following a null pointer.
    static std::string Text(engine::Transform* root, const std::string& name) {
        auto* text = Find<engine::Text>(root, name);
        return text ? text->text : "<no " + name + ">";
    }
    static std::vector<std::string> PopEvents() {
        std::vector<std::string> names;
        // rfind with position 0 matches only at the start of the name, so this keeps
        // "Subscribe:pop" as well as longer names such as "Subscribe:popFromShop", in the order
        // they were logged.
        for (const AnalyticsLog::Event& e : AnalyticsLog::Events())
            if (e.service == "GA" && e.name.rfind("Subscribe:pop", 0) == 0) names.push_back(e.name);
        return names;
    }
    // The action of each UrlOpener entry is compared with an address, so the list shows which
    // links were opened and in what order. Clear the log first to leave out earlier entries.
    static std::vector<std::string> Opened() {
        std::vector<std::string> out;
        for (const engine::SdkLogEntry& e : engine::SdkLog::Entries("UrlOpener")) out.push_back(e.action);
        return out;
    }

    // Not owned; it points into the provider held by CloudFlag.
    profiletest::MapFlags* flags = nullptr;
    std::unique_ptr<SubscribeManager> subscription;
};

TEST_F(SubscriptionWindowsTest, TheTextsShowThePriceAndTheButtonsFollowTheState) {
    UISubscription* w = Build<UISubscription>();
    ASSERT_NE(w, nullptr);
    UIWindowManager::Pop<UISubscription>(w);
    RunWindows(0.5f);
    ASSERT_TRUE(w->Activite());
    engine::Transform* root = w->transform();
    EXPECT_EQ(Text(root, "FreeTips"), "US$6.99 a week. Cancel at any time.");

    const struct {
        bool subscribed;
        int freeTimes;
        int starts;
        const char* freeTip;
    } cases[] = {
        {false, 0, 10, "Subscribe for US$6.99"},  // no flag: always the price
        {false, 3, 3, "Subscribe for US$6.99"},   // up to the flag's count of starts
        {false, 3, 4, "Subscribe"},               // from the next start on
        {false, 1, 2, "Subscribe"},
        {true, 3, 4, nullptr},
    };
    // One open window goes through all the rows. State, flag and start count are set first,
    // because RefreshText is what brings them to the screen. The subscribed row has no expected
    // text, as the buy button that goes with it is hidden.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.freeTimes) + " / " + std::to_string(c.starts) + (c.subscribed ? " subscribed" : ""));
        subscription->IsSubscribed(c.subscribed);
        flags->values[UISubscription::kShowFreeTimesFlag] = std::to_string(c.freeTimes);
        GlobalVars::m_versionOpenTimes = c.starts;
        w->RefreshText();
        EXPECT_EQ(Shown(Find(root, "BtnBuy")), !c.subscribed);
        EXPECT_EQ(Shown(Find(root, "BtnBought")), c.subscribed);
        EXPECT_EQ(Shown(Find(root, "ImageActive")), c.subscribed);
        if (c.freeTip) {
            EXPECT_EQ(Text(root, "FreeTip"), c.freeTip);
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SubscriptionWindowsTest, EachShowLogsWhereItCameFromAndCloseLeadsBackToTheAddStepsOffer) {
    UISubscription* w = Build<UISubscription>();
    ASSERT_NE(w, nullptr);
    auto* addStep = Make<AddStepStandIn>();
    auto* shop = Make<ShopStandIn>();
    auto* other = Make<OtherStandIn>();
    engine::Transform* root = w->transform();

    // Alone (the map's queue or the HUD's button): index 0, the flag hidden, the pop-up counted.
    ASSERT_TRUE(subscription->NeedPopTipWindow());
    UIWindowManager::Pop<UISubscription>(w);
    RunWindows(0.5f);
    EXPECT_EQ(PopEvents(), std::vector<std::string>{"Subscribe:pop"});
    EXPECT_FALSE(Shown(Find(root, "UnderFlag")));
    EXPECT_FALSE(subscription->NeedPopTipWindow()) << "any show counts as the offer's pop-up";
    Press(root, "CloseBtn");
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr);

    const struct {
        UIWindowManager::UIWindow* opener;
        std::vector<std::string> logged;
        const char* afterClose;
    } cases[] = {
        {addStep, {"Subscribe:popFromAddStep"}, "UIAddStep"},
        {shop, {"Subscribe:popFromShop"}, "UIShop"},
        {other, {}, "UIGetMoreHeart"},
    };
    // Each round puts the opener up with Pop and the offer over it with PopSub. That is what makes
    // closing return to the opener, where the lone show above left no window at all.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opener->Name());
        // Cleared per round, so the list holds only this opener's event and not those of earlier
        // shows.
        AnalyticsLog::Reset();
        UIWindowManager::Pop<UIWindowManager::UIWindow>(c.opener);
        RunWindows(0.5f);
        UIWindowManager::PopSub<UISubscription>(w);
        RunWindows(0.5f);
        ASSERT_EQ(UIWindowManager::CurrentPop(), w);
        EXPECT_EQ(PopEvents(), c.logged);
        Press(root, "CloseBtn");
        ASSERT_NE(UIWindowManager::CurrentPop(), nullptr);
        EXPECT_EQ(UIWindowManager::CurrentPop()->Name(), c.afterClose);
        // Closes the opener that came back, so the next round does not start on top of it.
        UIWindowManager::ClosePop();
        RunWindows(0.5f);
    }
    // Hidden by the lone show, the flag is never shown again.
    EXPECT_FALSE(Shown(Find(root, "UnderFlag")));
}

TEST_F(SubscriptionWindowsTest, TheLinksOpenOnlyHttpAddressesFromThePlatformRecord) {
    UISubscription* w = Build<UISubscription>();
    ASSERT_NE(w, nullptr);
    UIWindowManager::Pop<UISubscription>(w);
    RunWindows(0.5f);
    // Anything logged while the window opened is dropped, leaving just the two presses below,
    // privacy policy first.
    engine::SdkLog::Clear();
    Press(w->transform(), "BtnPrivacyPolicy");
    Press(w->transform(), "BtnTermsOfUse");
    EXPECT_EQ(Opened(), (std::vector<std::string>{WrenfoldPluginSetting::kDefaultPrivacyPolicyUrl,
                                                  WrenfoldPluginSetting::kDefaultUserServiceUrl}));
    // A remote record with an address that is not http or https: refused and logged.
    engine::SdkLog::Clear();
    // Emptied so that the error expected at the end can only come from the refused links.
    errors.clear();
    // The earlier presses may have left a record in place; dropping it lets the flag set below
    // supply the addresses.
    WrenfoldPluginSetting::AndroidSetting::SetInstance(nullptr);
    flags->values["AndroidSetting"] = R"x({"PrivacyPolicyUrl": "javascript:alert(1)", "UserServiceUrl": "file:///etc/passwd"})x";
    Press(w->transform(), "BtnPrivacyPolicy");
    Press(w->transform(), "BtnTermsOfUse");
    EXPECT_TRUE(Opened().empty());
    EXPECT_FALSE(errors.empty());
}

TEST_F(SubscriptionWindowsTest, TheDailyBoxPaysOnceHoweverOftenItIsPressed) {
    subscription->IsSubscribed(true);
    // The reward must be due before the press, or the single payment below would prove nothing.
    ASSERT_TRUE(subscription->NeedSendDailyReward());
    UISubscriptionDailyReward* w = Build<UISubscriptionDailyReward>();
    ASSERT_NE(w, nullptr);
    UIWindowManager::Pop<UISubscriptionDailyReward>(w);
    // The button waits for the box to land.
    Run(0.3f);
    ASSERT_NE(w->getRewardButton(), nullptr);
    // After 0.3 seconds the box is still on its way; by 1.8 seconds in total the button accepts
    // presses.
    EXPECT_FALSE(w->getRewardButton()->interactable);
    Run(1.5f);
    EXPECT_TRUE(w->getRewardButton()->interactable);
    EXPECT_TRUE(Shown(w->rewardBox() ? w->rewardBox()->transform() : nullptr));

    const int money = Money();
    // Clears presentations from before, so the final count of one belongs to this claim.
    GameRewardManager::Instance()->ClearPresentations();
    // A second press while the box opens, and a late one after it.
    w->getRewardButton()->Press();
    Run(0.4f);
    w->getRewardButton()->Press();
    Run(2.0f);
    // Calls the handler directly, past whatever the button itself would hold back, so the window's
    // own logic has to refuse the repeat. Three attempts in all still add 250, not 750.
    w->OnClickGetReward();
    Run(2.0f);
    EXPECT_EQ(Money() - money, 250);
    EXPECT_FALSE(subscription->NeedSendDailyReward());
    EXPECT_EQ(GameRewardManager::Instance()->Presentations().size(), 1u);
}

TEST_F(SubscriptionWindowsTest, TheDailyBoxPaysNothingOnceTodaysRewardIsPaidAndCloses) {
    subscription->IsSubscribed(true);
    // With this set before the window is built, the press below must leave the balance unchanged
    // and still close the box.
    subscription->NeedSendDailyReward(true);
    UISubscriptionDailyReward* w = Build<UISubscriptionDailyReward>();
    ASSERT_NE(w, nullptr);
    UIWindowManager::Pop<UISubscriptionDailyReward>(w);
    Run(2.0f);
    const int money = Money();
    w->getRewardButton()->Press();
    Run(2.0f);
    EXPECT_EQ(Money(), money);
    EXPECT_EQ(UIWindowManager::CurrentPop(), nullptr) << "the box closes";
}

}  // namespace
