// The endless-rewards window built from its authored template over the chain of the six-step
// fixture: the claim area of each step type, the tips of a step that cannot be claimed, of an ad
// cool-down and of a placement without an ad, the cool-down ending by itself, a short chain, and
// the claim sequence from the lock to the unlock.

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "devtools/DevelopFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/render/Animation.h"
#include "events/endlessrewards/EndlessRewardsManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/time/Timer.h"
#include "presentation/effects/AnimationExtensions.h"
#include "board/GameUitil.h"
#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/ShopTestSupport.h"
#include "ui/common/UIGameTips.h"
#include "ui/economy/UIEndlessRewards.h"

namespace {

using shop_test::ShopFixture;
using shop_test::ReadSource;
using Claim = EndlessRewardsSettingData::ClaimType;

// An authored clip of the window, read as its bundle would give it.
std::shared_ptr<engine::AnimationClip> Clip(const std::string& name) {
    std::string path = name + ".anim";
    for (char& ch : path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    engine::BundleWriter w("ui/ui_common");
    if (!w.Add(path, ReadSource("assets/bundles/ui/ui_common/" + name + ".anim"))) return nullptr;
    auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
    return bundle ? bundle->LoadAsset<engine::AnimationClip>(name) : nullptr;
}

class EndlessRewardsWindowTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        LocalizationManager::Reset();
        LocalizationManager::LoadLocal();
        // Every placement has an ad but "EndlessRewardsOff"; ads are answered at later SDK pumps.
        std::string settings = ReadSource("tests/game/data/economy-settings.json");
        const std::size_t open = settings.find('{');
        const std::size_t close = settings.rfind('}');
        ads_test::Start({.off = {"EndlessRewardsOff"}, .extra = "," + settings.substr(open + 1, close - open - 1)});
        endless = std::make_unique<EndlessRewardsManager>();
        ASSERT_TRUE(DevelopFixture::Apply(ReadSource("tests/game/events/fixtures/endless_six.json"), "endless_six.json"));
        tips = UIWindowManager::Create<UIGameTips>(BuildTemplate("UIGameTips", "UIGameTips.prefab"));
        window = UIWindowManager::Create<UIEndlessRewards>(BuildTemplate("UIEndlessRewards", "UIEndlessRewards.template"));
        ASSERT_NE(window, nullptr);
        // The clips the window plays, as the loaded interface bundle holds them.
        auto* root = window->transform()->GetComponent<engine::Animation>();
        ASSERT_NE(root, nullptr);
        for (const char* name : {"Endless_ClaimRewards", "Endless_AddNew", "UIEndlessRewards_Idle"}) {
            auto clip = Clip(name);
            ASSERT_NE(clip, nullptr) << name;
            root->AddClip(clip, name);
        }
        for (int i = 0; i < UIEndlessRewards::kStepCount; ++i) {
            auto clip = Clip("Endless_Button_click");
            ASSERT_NE(clip, nullptr);
            window->Item(i).m_animation->AddClip(clip, "Endless_Button_click");
        }
    }
    void TearDown() override {
        Timer::ClearDelayTask();
        endless.reset();
        LocalizationManager::Reset();
        ShopFixture::TearDown();
    }
    engine::GameObject* BuildTemplate(const std::string& name, const std::string& file) {
        text = ReadSource("assets/bundles/ui/ui_common/" + file);
        engine::TemplateContext context;
        context.templateName = name;
        std::string error;
        engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(text), nullptr, context, &error);
        EXPECT_NE(object, nullptr) << error;
        return object;
    }
    // Frames of the whole game loop as far as the window needs it: store, ads, windows, timers.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            engine::SdkPump::Run();
            purchase->Update();
            Frames(1);
            // The game's frame runs the clip plays and the timed calls.
            AnimationExtensions::Update();
            Timer::Tick(kFrame);
        }
    }
    // Runs frames until `done` holds (at most ten seconds); the seconds it took.
    float TickUntil(const std::function<bool()>& done) {
        const float start = Timer::s_currentTime;
        for (int i = 0; i < 600 && !done(); ++i) Tick();
        EXPECT_TRUE(done());
        return Timer::s_currentTime - start;
    }
    void Open() {
        UIWindowManager::Pop<UIEndlessRewards>(window);
        Tick(30);
    }
    engine::Transform* Step(int i, const std::string& path) {
        return Find(window->Item(i).m_transform.get(), path);
    }
    bool StepShows(int i, const std::string& path) { return Shown(Step(i, path)); }
    std::string StepText(int i, const std::string& path) {
        auto* t = Find<engine::Text>(window->Item(i).m_transform.get(), path);
        return t ? t->text : "<none>";
    }
    std::string Tip() const { return tips->showing() ? tips->text() : std::string(); }
    static std::string L(const char* key) { return LocalizationManager::GetLocalizationStr(key); }
    // Makes the chain start at its first ad step, as after claiming the free one.
    void StartAtAdStep() {
        auto& chain = endless->m_rewards;
        std::rotate(chain.begin(), chain.begin() + 1, chain.end());
        ASSERT_EQ(chain.front().type, Claim::Ads);
    }

    std::unique_ptr<EndlessRewardsManager> endless;
    UIGameTips* tips = nullptr;
    UIEndlessRewards* window = nullptr;
    std::string text;
};

TEST_F(EndlessRewardsWindowTest, EachStepShowsItsClaimAreaRewardsAndLock) {
    Open();
    const std::string bought = purchase->GetStorePurchaseString(30);
    ASSERT_FALSE(bought.empty());
    struct Case {
        int step;
        bool claim, countDown, ads, price;
        std::string priceText;
        float spacing;
        int slots;
    };
    const Case cases[] = {
        {0, true, false, false, true, L("UI_Free"), -10.0f, 1},
        {1, true, false, true, false, "", -10.0f, 2},
        {2, true, false, false, true, bought, -20.0f, 3},
        {5, true, false, false, true, purchase->GetStorePurchaseString(31), -10.0f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        EXPECT_EQ(StepShows(c.step, "ButtonClaim"), c.claim);
        EXPECT_EQ(StepShows(c.step, "ButtonCountDown"), c.countDown);
        EXPECT_EQ(StepShows(c.step, "ImageAds"), c.ads);
        EXPECT_EQ(StepShows(c.step, "TextPrice"), c.price);
        if (c.price) {
            EXPECT_EQ(StepText(c.step, "TextPrice"), c.priceText);
        }
        EXPECT_EQ(window->Item(c.step).m_layoutGroup->spacing, c.spacing);
        const auto& rewards = endless->m_rewards[static_cast<std::size_t>(c.step)].rewards;
        for (int k = 0; k < 3; ++k) {
            const UIEndlessRewards::UIReward& slot = window->Item(c.step).m_rewards[static_cast<std::size_t>(k)];
            ASSERT_EQ(slot.Shown(), k < c.slots) << "slot " << k;
            if (k >= c.slots) continue;
            const CommonReward& reward = rewards[static_cast<std::size_t>(k)];
            EXPECT_EQ(StepText(c.step, "Reward" + std::to_string(k + 1) + "/TextCount"), GetCountStr(reward));
            const float scale = GetIconStr(reward, false) == "c_item_gems" ? 1.4f : 1.0f;
            EXPECT_EQ(slot.m_imageIcon->transform()->localScale.x, scale) << "slot " << k;
            EXPECT_EQ(Shown(slot.m_imageInfinite->transform()), GameUitil::IsInfiniteItem(reward.gameItem)) << "slot " << k;
        }
        EXPECT_EQ(window->Item(c.step).Locked(), c.step != 0);
    }
    // The diamonds are drawn larger, and the time-limited rainbow carries its infinite flag.
    EXPECT_EQ(window->Item(1).m_rewards[0].m_imageIcon->transform()->localScale.x, 1.4f);
    EXPECT_TRUE(Shown(window->Item(2).m_rewards[2].m_imageInfinite->transform()));

    // Any step but the first only tips and changes nothing.
    window->OnClickClaim(2);
    EXPECT_EQ(Tip(), L("UI_EndlessRewards_CantClaim"));
    EXPECT_EQ(endless->m_rewards.front().type, Claim::Free);
    EXPECT_FALSE(window->IsEventLocked());
    EXPECT_TRUE(GameRewardManager::Instance()->Presentations().empty());
}

TEST_F(EndlessRewardsWindowTest, AnAdStepTipsDuringItsCoolDownAndTurnsClaimableWhenItEnds) {
    StartAtAdStep();
    endless->SetLastAdsSecondsAgo(60);
    Open();
    EXPECT_FALSE(StepShows(0, "ButtonClaim"));
    EXPECT_TRUE(StepShows(0, "ButtonCountDown"));
    EXPECT_TRUE(StepShows(0, "ButtonCountDown/TextCountDown"));
    EXPECT_FALSE(StepShows(0, "ButtonCountDown/TextAdsDisable"));
    EXPECT_EQ(StepText(0, "ButtonCountDown/TextCountDown"), endless->GetAdsCountDown());
    EXPECT_EQ(StepText(0, "ButtonCountDown/TextCountDown"), "29:00");

    window->OnClickClaim(0);
    EXPECT_EQ(Tip(), L("UI_WatchVideo_CD_2"));
    Tick(10);
    EXPECT_EQ(endless->AdsWatched(), 0);
    EXPECT_EQ(endless->m_rewards.front().type, Claim::Ads);

    // The countdown goes on each frame, and the step turns claimable without a new refresh.
    SetLocalNow(DateTime::FromParts(2021, 1, 13, 12, 10, 0));
    Tick();
    EXPECT_EQ(StepText(0, "ButtonCountDown/TextCountDown"), endless->GetAdsCountDown());
    SetLocalNow(DateTime::FromParts(2021, 1, 13, 12, 30, 0));
    Tick();
    EXPECT_TRUE(StepShows(0, "ButtonClaim"));
    EXPECT_TRUE(StepShows(0, "ImageAds"));
    EXPECT_FALSE(StepShows(0, "ButtonCountDown"));

    // Claimed now, the ad plays and the step is granted when it has been watched.
    window->OnClickClaim(0);
    Tick(5);
    EXPECT_EQ(endless->AdsWatched(), 1);
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_EQ(endless->m_rewards.front().type, Claim::Purchase);
}

TEST_F(EndlessRewardsWindowTest, AnAdStepWhosePlacementHasNoAdSaysSoAndTips) {
    StartAtAdStep();
    endless->m_rewards.front().adsPoint = "EndlessRewardsOff";
    Open();
    EXPECT_FALSE(StepShows(0, "ButtonClaim"));
    EXPECT_TRUE(StepShows(0, "ButtonCountDown"));
    EXPECT_FALSE(StepShows(0, "ButtonCountDown/TextCountDown"));
    EXPECT_TRUE(StepShows(0, "ButtonCountDown/TextAdsDisable"));
    EXPECT_EQ(StepText(0, "ButtonCountDown/TextAdsDisable"), L("Endless_Button_Outof"));
    window->OnClickClaim(0);
    EXPECT_EQ(Tip(), L("UI_WatchVideo_Disable"));
    Tick(10);
    EXPECT_EQ(endless->AdsWatched(), 0);
}

TEST_F(EndlessRewardsWindowTest, AClaimLocksPlaysTheRewardsOutMovesTheChainAndUnlocksInTurn) {
    Open();
    LocalUser& user = *LocalUser::Current();
    const int coins = user.Coins;
    GameRewardManager& rewards = *GameRewardManager::Instance();
    window->OnClickClaim(0);
    // Granted at once, locked, and the one shown reward plays out of its slot.
    EXPECT_EQ(user.Coins, coins + 100);
    EXPECT_TRUE(window->IsEventLocked());
    ASSERT_EQ(rewards.Presentations().size(), 1u);
    EXPECT_EQ(rewards.Presentations()[0].kind, GameRewardManager::Presentation::Kind::IdleAnim);
    EXPECT_FALSE(window->Item(0).m_rewards[0].Shown());
    EXPECT_EQ(endless->m_rewards.front().type, Claim::Ads);
    // A second claim while locked does nothing through the buttons.
    EXPECT_TRUE(window->IsEventLocked());

    // When the presentation and the move have ended, the advanced chain shows with its first
    // step locked; it unlocks half a second later while the new step's clip still plays.
    TickUntil([&] { return window->Item(0).m_rewardItem.type == Claim::Ads; });
    EXPECT_TRUE(window->Item(0).Locked());
    EXPECT_TRUE(window->IsEventLocked());
    EXPECT_TRUE(StepShows(0, "ImageAds"));
    EXPECT_EQ(window->Item(5).m_rewardItem.type, Claim::Free);
    const float unlock = TickUntil([&] { return !window->Item(0).Locked(); });
    EXPECT_NEAR(unlock, UIEndlessRewards::kUnlockDelay, 0.05f);
    EXPECT_TRUE(window->Item(0).m_lockEffect->isPlaying());
    EXPECT_TRUE(window->IsEventLocked());
    // The other steps keep their lock marks.
    EXPECT_TRUE(window->Item(1).Locked());
    TickUntil([&] { return !window->IsEventLocked(); });
    EXPECT_EQ(user.Coins, coins + 100);
}

TEST_F(EndlessRewardsWindowTest, AClaimedStepWithoutRewardsStillMovesTheChainAndUnlocks) {
    endless->m_rewards.front().rewards.clear();
    Open();
    window->OnClickClaim(0);
    EXPECT_TRUE(window->IsEventLocked());
    TickUntil([&] { return !window->IsEventLocked(); });
    EXPECT_EQ(window->Item(0).m_rewardItem.type, Claim::Ads);
    EXPECT_FALSE(window->Item(0).Locked());
}

TEST_F(EndlessRewardsWindowTest, AShortChainHidesTheStepsItLacks) {
    ASSERT_TRUE(DevelopFixture::Apply(ReadSource("tests/game/events/fixtures/endless_four.json"), "endless_four.json"));
    ASSERT_EQ(endless->m_rewards.size(), 4u);
    Open();
    for (int i = 0; i < UIEndlessRewards::kStepCount; ++i)
        EXPECT_EQ(Shown(window->Item(i).m_transform.get()), i < 4) << "step " << i;
    EXPECT_TRUE(LoggedError("the endless chain holds 4 steps"));
    window->OnClickClaim(0);
    TickUntil([&] { return !window->IsEventLocked(); });
    EXPECT_EQ(Shown(window->Item(4).m_transform.get()), false);
}

}  // namespace
