// The beginner ad gift and beginner money gift windows in the running game, made from their
// authored templates over the login screen: the ad gift's locks, progress, looks, tips, ad
// answers and confirm board; the money gift's rows, their layouts, its backgrounds, prices and
// countdown.

#include <cmath>
#include <string>
#include <vector>

#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/offers/OfferToasts.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/LocalUser.h"
#include "tests/game/support/AdsTestSupport.h"
#include "tests/game/support/ShellTestSupport.h"
#include "ui/economy/UIBeginnerAdsGift.h"
#include "ui/economy/UIBeginnerMoneyGift.h"

namespace shelltest {
namespace {

// Opens the two beginner gift windows over the login screen and compares their nodes, texts and
// sprites with what the managers hold. A test first sets the stage, progress or pack through
// LocalUser and the managers, then opens the window, lets frames run and reads the result by node
// name. The helpers here do the opening, pressing, closing and reading, and the derived fixture
// adds an active money gift. Log lines gathered from the sink let a test check what was reported.
// Managers are shared by the cases of a test, so each looped case sets its own values before
// opening.
class BeginnerGiftWindowsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        StartToLoginWindow();
        offers::ClearToasts();
        // Installed after the login window is up, so lines from the start of the game are not
        // collected. The lambda holds this fixture's address, so the sink must be taken off before
        // the fixture goes.
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // Comes before the base teardown, so nothing logged while the shell closes reaches this
        // fixture's list.
        engine::Log::SetSink({});
        ShellTest::TearDown();
    }

    template <class T>
    T* Open() {
        // The wait uses EXPECT, so a window that does not reach Show within 300 frames fails the
        // test but is still returned to the caller.
        T* w = UIWindowManager::Pop<T>();
        EXPECT_TRUE(RunUntil([w] { return w->State() == UIWindowManager::UIWindowState::Show; }, 300)) << T::kClassName;
        // Past the guard against fast presses.
        for (int i = 0; i < 30; ++i) Frame();
        return w;
    }
    void Close(UIWindowManager::UIWindow* w) {
        // ClosePop is not told which window to close; w is just watched, so it must be the pop-up
        // on top. Waiting until it is inactive lets the next case open it afresh.
        UIWindowManager::ClosePop();
        EXPECT_TRUE(RunUntil([w] { return !w->Activite(); }, 300));
    }
    // Passes a null parent on as null, so lookups can be chained and a missing node shows up at
    // the final check.
    static engine::Transform* Find(engine::Transform* under, const std::string& name) {
        return under ? AppExtensions::FindTransform(under, name) : nullptr;
    }
    static engine::Transform* Find(UIWindowManager::UIWindow* w, const std::string& name) { return Find(w->transform(), name); }
    // Reads the node's own flag, not its parents': a node switched on under a hidden parent counts
    // as shown. A missing node counts as not shown.
    static bool Shows(engine::Transform* under, const std::string& name) {
        engine::Transform* t = Find(under, name);
        return t && t->gameObject()->activeSelf();
    }
    // Gives null both for a missing node and for a node without the component, so callers that
    // dereference the result rely on the template having both.
    template <class C>
    static C* Get(engine::Transform* under, const std::string& name) {
        engine::Transform* t = Find(under, name);
        return t ? t->gameObject()->GetComponent<C>() : nullptr;
    }
    static std::string TextOf(engine::Transform* under, const std::string& name) {
        auto* text = Get<engine::Text>(under, name);
        return text ? text->text : "<none>";
    }
    // An image without a sprite reads the same as a missing image.
    static std::string SpriteOf(engine::Transform* under, const std::string& name) {
        auto* image = Get<engine::Image>(under, name);
        return image && image->sprite ? image->sprite->name() : "<none>";
    }
    void Press(UIWindowManager::UIWindow* w, const std::string& name) {
        auto* button = Get<engine::Button>(w->transform(), name);
        // The assertion leaves just this helper; the calling test runs on after a missing button.
        ASSERT_NE(button, nullptr) << name;
        // Calls the button's listeners directly, without a pointer event, and the frames after it
        // let the press take effect.
        button->onClick.Invoke();
        for (int i = 0; i < 30; ++i) Frame();
    }
    int CountLines(const std::string& part) const {
        int n = 0;
        // Counts matching lines, not matches: a line that holds the part twice adds one.
        for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Offers an ad for this one placement; a test that wants an ad calls it before pressing.
    static void OfferAd() { ads_test::Start({.only = {"BeginnerAdsGift"}}); }
    static bool UnlockPlays(UIWindowManager::UIWindow* w, int lock) {
        // Locks are numbered from 1 in the template. A missing lock or animation reads as not
        // playing.
        auto* anim = Get<engine::Animation>(w->transform(), "Ani_Lock" + std::to_string(lock));
        return anim && anim->IsPlaying(UIBeginnerAdsGift::kUnlockClip);
    }

    std::vector<std::string> lines;
};

// ---- The ad gift ----

TEST_F(BeginnerGiftWindowsTest, AdGiftShowsItsLocksProgressLookAndTipByStageAndProgress) {
    const std::string tip = LocalizationManager::GetLocalizationStr("UIBeginnerAdsGift_Tip");
    const std::string last = LocalizationManager::GetLocalizationStr("UIBeginnerAdsGift_TipLast");
    // Without the slot, Format would give the same text for every stage and the tip checks below
    // would prove little.
    ASSERT_NE(tip.find("{0}"), std::string::npos);
    struct Case {
        int stage;
        int progress;
        bool red;
        std::string tips;
        std::string adsText;
    };
    // The tip's number is 21 minus the stage: 11 gives 10, 12 gives 9 and 19 gives 2. The stage 20
    // row expects the last tip, which takes no number.
    const Case cases[] = {
        {11, 0, false, StringHelper::Format(tip, "10"), "UIBeginnerAdsGift_Btn_Ads"},
        {12, 1, true, StringHelper::Format(tip, "9"), "UIBeginnerAdsGift_Btn_Ads2"},
        {19, 2, true, StringHelper::Format(tip, "2"), "UIBeginnerAdsGift_Btn_LastAds"},
        {20, 3, true, last, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", progress " + std::to_string(c.progress));
        // Stage and progress are set before Open, so the window is built from this case's values.
        LocalUser::Current()->AvailabeStage = c.stage;
        BeginnerAdsGiftManager::CurProgress(c.progress);
        auto* w = Open<UIBeginnerAdsGift>();
        engine::Transform* root = w->transform();
        for (int i = 0; i < 3; ++i) {
            engine::Transform* lock = Find(root, "Ani_Lock" + std::to_string(i + 1));
            ASSERT_NE(lock, nullptr);
            // Locks open in order from the first: progress 2 opens indices 0 and 1 and leaves
            // index 2 closed.
            const bool open = i < c.progress;
            EXPECT_EQ(Shows(lock, "Unlock3"), open) << i;
            for (const char* part : {"Lock1", "Lock", "Box_lock"}) EXPECT_EQ(Shows(lock, part), !open) << i << part;
            EXPECT_FALSE(Shows(lock, "Unlock1") || Shows(lock, "Unlock2")) << i;
            // A closed lock wiggles; an open one hides the parts its clip moves.
            if (!open) {
                EXPECT_TRUE(lock->gameObject()->GetComponent<engine::Animation>()->IsPlaying(UIBeginnerAdsGift::kLockIdleClip)) << i;
            }
        }
        EXPECT_EQ(TextOf(root, "ProgressText"), std::to_string(c.progress) + "/3");
        EXPECT_NEAR(Get<engine::Image>(root, "Progress")->fillAmount, c.progress / 3.0f, 1e-5f);
        // At progress 3 there is no ad label to compare, so the empty entry skips the check.
        if (!c.adsText.empty()) {
            EXPECT_EQ(TextOf(root, "AdsText"), LocalizationManager::GetLocalizationStr(c.adsText));
        }
        EXPECT_EQ(TextOf(root, "Tips"), c.tips);
        EXPECT_EQ(SpriteOf(root, "ImageBG"), c.red ? "c_board1_2" : "c_board1_1");
        EXPECT_EQ(SpriteOf(root, "ImageTitle"), c.red ? "c_boardbanner2" : "c_boardbanner1");
        EXPECT_EQ(SpriteOf(root, "ButtonClose"), c.red ? "c_close_btn2" : "c_close_btn1");
        EXPECT_EQ(SpriteOf(root, "MidBg"), c.red ? "a_safe_ad_r" : "a_safe_ad_b");
        EXPECT_EQ(SpriteOf(root, "ButtonAds"), c.red ? "c_btn_green_red" : "c_btn_green_blue");
        // The expected channels are 8-bit values rounded to three decimals, such as 208 / 255 =
        // 0.8157 written as 0.816. The tolerance covers that rounding yet is smaller than one
        // 8-bit step, about 0.0039.
        const engine::Color colour = Get<engine::Text>(root, "Tips")->color;
        EXPECT_NEAR(colour.r, c.red ? 0.816f : 0.137f, 1e-3f);
        EXPECT_NEAR(colour.g, c.red ? 0.2f : 0.463f, 1e-3f);
        EXPECT_NEAR(colour.b, c.red ? 0.11f : 0.667f, 1e-3f);
        EXPECT_EQ(Shows(root, "UIEffect_BeginnerAdsGift02"), c.red);
        EXPECT_EQ(Shows(root, "UIEffect_BeginnerAdsGift01"), !c.red);
        // Opening the window is what marks this stage as popped.
        EXPECT_TRUE(BeginnerAdsGiftManager::PopedInStage(c.stage));
        EXPECT_FALSE(Shows(root, "ConfirmBoard"));
        Close(w);
    }
}

TEST_F(BeginnerGiftWindowsTest, AdGiftWithoutAnAdShowsTheWaitingToast) {
    LocalUser::Current()->AvailabeStage = 5;
    auto* w = Open<UIBeginnerAdsGift>();
    Press(w, "ButtonAds");
    EXPECT_EQ(offers::Toasts(), std::vector<std::string>{"UI_Btn_WaitingAds"});
    // A press without an ad must leave no trace but the toast: no progress, no pending answer and
    // no ad counted as shown.
    EXPECT_EQ(BeginnerAdsGiftManager::CurProgress(), 0);
    EXPECT_FALSE(w->AwaitingAd());
    EXPECT_EQ(ads_test::Shown("BeginnerAdsGift"), 0);
}

// One press, one ad: presses while it plays are ignored; its answer opens the first lock with
// its clip, and the window shows the new progress.
TEST_F(BeginnerGiftWindowsTest, AnAnsweredAdOpensItsLockAndPressesWhileItPlaysAreIgnored) {
    LocalUser::Current()->AvailabeStage = 5;
    OfferAd();
    auto* w = Open<UIBeginnerAdsGift>();
    // Called directly, since Press runs 30 frames in which the ad could answer. The second call
    // below must arrive while the first is still waiting.
    w->OnClickAds();
    ASSERT_TRUE(w->AwaitingAd());
    w->OnClickAds();
    ASSERT_TRUE(RunUntil([] { return BeginnerAdsGiftManager::CurProgress() == 1; }, 30));
    // Gives the window one more frame after the progress moved, before its clip and texts are
    // read.
    Frame();
    EXPECT_EQ(ads_test::Shown("BeginnerAdsGift"), 1) << "the second press showed no ad";
    EXPECT_FALSE(w->AwaitingAd());
    EXPECT_TRUE(UnlockPlays(w, 1));
    EXPECT_FALSE(UnlockPlays(w, 2));
    EXPECT_EQ(TextOf(w->transform(), "ProgressText"), "1/3");
    EXPECT_EQ(TextOf(w->transform(), "AdsText"), LocalizationManager::GetLocalizationStr("UIBeginnerAdsGift_Btn_Ads2"));
}

// An ad that answers once the gift is already complete (its progress at 3) changes nothing, so it
// must not play the last lock's opening again over an open lock.
TEST_F(BeginnerGiftWindowsTest, AnAnswerAfterTheGiftIsCompletePlaysNoLock) {
    LocalUser::Current()->AvailabeStage = 5;
    // One lock is still closed, so the window lets an ad be asked for.
    BeginnerAdsGiftManager::CurProgress(2);
    OfferAd();
    auto* w = Open<UIBeginnerAdsGift>();
    w->OnClickAds();
    ASSERT_TRUE(w->AwaitingAd());
    // Completes the gift behind the window's back while its ad is pending.
    BeginnerAdsGiftManager::CurProgress(3);
    // The progress is already 3 and cannot tell when the answer came, so the end of the wait is
    // the sign.
    ASSERT_TRUE(RunUntil([w] { return !w->AwaitingAd(); }, 30)) << "the ad answered";
    Frame();
    EXPECT_EQ(BeginnerAdsGiftManager::CurProgress(), 3);
    for (int lock = 1; lock <= 3; ++lock) EXPECT_FALSE(UnlockPlays(w, lock)) << lock;
    EXPECT_EQ(TextOf(w->transform(), "ProgressText"), "3/3");
    // The lock drawn closed when the window opened must still end up open, though without its
    // clip.
    EXPECT_TRUE(Shows(Find(w, "Ani_Lock3"), "Unlock3"));
}

TEST_F(BeginnerGiftWindowsTest, TheConfirmBoardTakesTheMainBoardsPlaceAndGivesItBack) {
    auto* w = Open<UIBeginnerAdsGift>();
    w->ShowConfirmBoard();
    // The flag changes at once, while the boards swap over several frames; that is why the flag is
    // checked directly and the boards are waited for.
    EXPECT_TRUE(w->IsConfirm());
    ASSERT_TRUE(RunUntil([&] { return Shows(w->transform(), "ConfirmBoard") && !Shows(w->transform(), "ImageBG"); }, 120));
    // Lets the swap settle before the next press.
    for (int i = 0; i < 30; ++i) Frame();
    Press(w, "ButtonBack");
    EXPECT_FALSE(w->IsConfirm());
    ASSERT_TRUE(RunUntil([&] { return !Shows(w->transform(), "ConfirmBoard") && Shows(w->transform(), "ImageBG"); }, 120));
    // Opens the board a second time, because the back button has used up the first and quit needs
    // its own.
    w->ShowConfirmBoard();
    ASSERT_TRUE(RunUntil([&] { return Shows(w->transform(), "ConfirmBoard"); }, 120));
    for (int i = 0; i < 30; ++i) Frame();
    Press(w, "ButtonQuit");
    EXPECT_TRUE(RunUntil([w] { return !w->Activite(); }, 300)) << "quit closes the window";
}

// ---- The money gift ----

std::vector<CommonReward> Rewards(int n) {
    // A diamond pack, coins, the infinite heart, another infinite item and plain boosters.
    const std::vector<CommonReward> kinds = {{ResType::Money, GameItem::ItemPreGame_Rainbow, 1200, 0},
                                             {ResType::Coin, GameItem::ItemPreGame_Rainbow, 300, 0},
                                             {ResType::Item, GameItem::Item_InfiniteHeart, 1, 90},
                                             {ResType::Item, GameItem::Item_InfiniteBomb, 1, 60},
                                             {ResType::Item, GameItem::ItemPreGame_Bomb, 2, 0}};
    std::vector<CommonReward> out;
    // Repeats the five kinds in order, so i and i + 5 are alike: the heart falls on indices 2 and
    // 7, and 11 rewards end with a third diamond pack at index 10.
    for (int i = 0; i < n; ++i) out.push_back(kinds[static_cast<std::size_t>(i) % kinds.size()]);
    return out;
}

// Adds an active money gift at stage 8. Tests change its rewardItem in place before opening the
// window, which then shows the changed pack.
class MoneyGiftWindowTest : public BeginnerGiftWindowsTest {
protected:
    void SetUp() override {
        BeginnerGiftWindowsTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked before the manager is used.
        if (HasFatalFailure()) return;
        LocalUser::Current()->AvailabeStage = 8;
        gift = BeginnerMoneyGiftManager::Instance();
        ASSERT_NE(gift, nullptr);
        gift->DetectActive();
        ASSERT_TRUE(gift->IsActive());
    }
    // Borrowed from the manager's Instance(); the fixture does not delete it.
    BeginnerMoneyGiftManager* gift = nullptr;
};

TEST_F(MoneyGiftWindowTest, RowsShowThePacksRewardsCompactFromNineOn) {
    struct Case {
        int rewards;
        int shown;
        bool compact;
    };
    // Eight and nine sit on either side of the switch to the compact layout; eleven goes past the
    // nine rows that can be shown.
    for (const Case c : {Case{5, 5, false}, Case{8, 8, false}, Case{9, 9, true}, Case{11, 9, true}}) {
        SCOPED_TRACE(std::to_string(c.rewards) + " rewards");
        // Drops the lines of earlier cases, so the count below belongs to this opening.
        lines.clear();
        gift->rewardItem.rewards = Rewards(c.rewards);
        auto* w = Open<UIBeginnerMoneyGift>();
        engine::Transform* root = w->transform();
        for (int i = 0; i < UIBeginnerMoneyGift::kRowCount; ++i)
            EXPECT_EQ(Shows(root, "RewardItem_" + std::to_string(i + 1)), i < c.shown) << i;
        // Nine rewards fit and log nothing; eleven are cut to nine and reported once.
        EXPECT_EQ(CountLines("the first nine are shown"), c.rewards > 9 ? 1 : 0);
        EXPECT_FLOAT_EQ(Get<engine::HorizontalLayoutGroup>(root, "Reward_Hor1")->spacing, c.compact ? 15.0f : 53.0f);
        // Rows 5 to 9 take the compact or the normal scale: the infinite heart (row 8) 0.75, others 0.9.
        for (int i = 4; i < 9; ++i) {
            engine::Transform* row = Find(root, "RewardItem_" + std::to_string(i + 1));
            // Within these rows the test is true just for i = 7, since 7 % 5 = 2. Hidden rows are
            // measured too: with five rewards, rows 6 to 9 are off and still have scale 1.
            const bool heart = i % 5 == 2;
            const float scale = c.compact ? (heart ? 0.75f : 0.9f) : 1.0f;
            EXPECT_FLOAT_EQ(Find(row, "Img_reward")->localScale.x, scale) << i;
            // Find returns a plain Transform, while the anchored position belongs to
            // RectTransform. Just x moves between the layouts; y stays at -5.7.
            auto* add = dynamic_cast<engine::RectTransform*>(Find(row, "Img_add"));
            EXPECT_FLOAT_EQ(add->anchoredPosition.x, c.compact ? -140.0f : -159.0f) << i;
            EXPECT_FLOAT_EQ(add->anchoredPosition.y, -5.7f);
        }
        Close(w);
    }
}

TEST_F(MoneyGiftWindowTest, EachKindOfRewardShowsItsIconAndCountInItsOwnText) {
    gift->rewardItem.rewards = Rewards(5);
    auto* w = Open<UIBeginnerMoneyGift>();
    struct Row {
        const char* icon;
        const char* countText;
        std::string count;
        bool infiniteFlag;
    };
    // Infinite items show their last field as minutes: 90 becomes 1h30min and 60 becomes 1h, with
    // the zero minutes left out. Other kinds show their amount after an x. The heart is infinite
    // too, but goes without the infinite flag.
    const Row rows[] = {{"c_item_gems", "Txt_count_money", "x1200", false},
                        {"c_coin_2", "Txt_count", "x300", false},
                        {"heart", "Txt_count_InfiniteHeart", "1h30min", false},
                        {"c_flag_bomb_big_1", "Txt_infinitecount", "1h", true},
                        {nullptr, "Txt_count", "x2", false}};
    const char* texts[] = {"Txt_count", "Txt_infinitecount", "Txt_count_InfiniteHeart", "Txt_count_money"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        engine::Transform* row = Find(w, "RewardItem_" + std::to_string(i + 1));
        const Row& r = rows[i];
        // The plain booster's row names no icon, so just its count is checked.
        if (r.icon) {
            EXPECT_EQ(SpriteOf(row, "Img_reward"), r.icon);
        }
        // Exactly one of the four count texts may be on, or two counts would overlap in a row.
        for (const char* t : texts) EXPECT_EQ(Shows(row, t), std::string(t) == r.countText) << t;
        EXPECT_EQ(TextOf(row, r.countText), r.count);
        EXPECT_EQ(Shows(row, "Image_infinite"), r.infiniteFlag);
    }
}

TEST_F(MoneyGiftWindowTest, InfiniteItemsHaveTheirFlagsAndOtherItemsNone) {
    const std::pair<GameItem, const char*> cases[] = {{GameItem::Item_InfiniteRainbow, "c_flag_rainbow_1"},
                                                      {GameItem::Item_InfiniteHeart, "heart"},
                                                      {GameItem::Item_InfiniteBomb, "c_flag_bomb_big_1"},
                                                      {GameItem::Item_InfiniteLine, "c_flag_bomb_1"},
                                                      {GameItem::Item_CollectDouble, "c_flag_double"},
                                                      {GameItem::ItemPreGame_Bomb, ""}};
    // An item that is not infinite gives an empty name, not a default flag.
    for (const auto& [item, sprite] : cases) EXPECT_EQ(UIBeginnerMoneyGift::GetInfiniteIconStr(item), sprite);
}

// The second pack has its own background and badge; a pack without an old price shows its price
// alone. The store gives no price text here, so the catalogue's is shown.
TEST_F(MoneyGiftWindowTest, TheSecondPackAndAPackWithoutOldPriceHaveTheirOwnLayouts) {
    struct Case {
        int index;
        float oldPrice;
        bool second;
    };
    for (const Case c : {Case{0, 9.99f, false}, Case{1, 19.99f, true}, Case{2, 0.0f, false}}) {
        SCOPED_TRACE(c.index);
        // The index is chosen before DetectActive, and the old price is written last, so the
        // window opens with this case's price.
        BeginnerMoneyGiftManager::CurGiftIndex(c.index);
        gift->DetectActive();
        gift->rewardItem.oldPrice = c.oldPrice;
        auto* w = Open<UIBeginnerMoneyGift>();
        engine::Transform* root = w->transform();
        EXPECT_EQ(Shows(root, "MidBg_2"), c.second);
        EXPECT_EQ(Shows(root, "MidBg_1"), !c.second);
        EXPECT_EQ(SpriteOf(root, "Discount"), c.second ? "sig_daze" : "sig_dazhe2");
        EXPECT_EQ(TextOf(root, "DiscountCount"), std::to_string(gift->rewardItem.discount) + "%");
        const std::string price = PurchaseManager::Instance()->GetStorePurchaseString(gift->rewardItem.purchaseCode);
        // Keeps the price checks below from passing on two empty strings.
        EXPECT_FALSE(price.empty());
        const bool hasOld = c.oldPrice > 0.0f;
        // The node names run against their use: "new" holds the old price beside the current one,
        // and "old" holds the single price.
        EXPECT_EQ(Shows(root, "new"), hasOld);
        EXPECT_EQ(Shows(root, "old"), !hasOld);
        if (hasOld) {
            // The old price is a number written with two decimals and the sign after it, while the
            // current price is the purchase manager's own text.
            EXPECT_EQ(TextOf(root, "oldMoneyText"), c.index == 0 ? "9.99$" : "19.99$");
            EXPECT_EQ(TextOf(root, "MoneyText"), price);
        } else {
            EXPECT_EQ(TextOf(root, "newMoneyText"), price);
        }
        Close(w);
    }
}

TEST_F(MoneyGiftWindowTest, TheCountdownFollowsTheClockEveryFrame) {
    auto* w = Open<UIBeginnerMoneyGift>();
    const std::string before = TextOf(w->transform(), "Text_Time");
    // Compared with the manager's own string, so the test does not depend on the length of the
    // countdown.
    EXPECT_EQ(before, gift->GetCdStr());
    EXPECT_GT(BeginnerMoneyGiftManager::LastGiftPopTime(), 0) << "showing stores the pop time";
    // Moves the clock ten minutes on at once, so a text that counted frames would fall behind.
    engine::Clock::SetUtc(engine::Clock::UtcNow() + std::chrono::minutes(10));
    Frame();
    Frame();
    EXPECT_EQ(TextOf(w->transform(), "Text_Time"), gift->GetCdStr());
    // Proves that the text really moved; the check above would also hold if both strings had stood
    // still.
    EXPECT_NE(TextOf(w->transform(), "Text_Time"), before);
}

}  // namespace
}  // namespace shelltest
