// The HUD's shop page on its own object tree: the page made from its template under the board,
// the refresh and the cleared conversion flag each time page 0 becomes current, the countdown
// and the shop dot, the daily gift's claim, and the conversion event of a purchase that follows
// a claim on the same visit of the page.

#include <algorithm>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "framework/bundles/GameBundleManager.h"
#include "hud/HudManager.h"
#include "presentation/windows/PageView.h"
#include "tests/game/support/ShopTestSupport.h"

namespace {

using Board = HudManager::HudShopBoard;

class HudShopBoardTest : public shop_test::ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // The page's own template in a loaded bundle, as the interface bundle holds it.
        engine::BundleWriter w("ui/ui_common");
        ASSERT_TRUE(w.Add("uishopview.template", shop_test::ReadSource("assets/bundles/ui/ui_common/UIShopView.template")));
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle("ui/ui_common", bundle, std::string(32, '0'), false);
        // A HUD with the shop board (no page below it yet), the dot and the paged view.
        hud = engine::GameObject::Create<engine::RectTransform>("HUDVertical", ui->transform());
        board = engine::GameObject::Create<engine::RectTransform>("ShopBoard", hud->transform());
        engine::GameObject* dot = engine::GameObject::Create<engine::RectTransform>("ShopDot", hud->transform());
        engine::GameObject::Create<engine::RectTransform>("TextShopDot", dot->transform())->AddComponent<engine::Text>();
        // The paged view is read only for its current page here, so it stays inactive.
        engine::GameObject* pages = engine::GameObject::Create<engine::RectTransform>("HUDUIWindow", hud->transform());
        pages->SetActive(false);
        pageView = pages->AddComponent<PageView>();
        pageView->curIndex = 2;
        HudManager::Show();
        Board::OnCreate(hud->transform());
        OpenDailyGift();
    }
    void TearDown() override {
        HudManager::Reset();
        GameBundleManager::UnLoad("ui/ui_common");
        ShopFixture::TearDown();
    }
    void Page(int index) {
        pageView->curIndex = index;
        Board::Tick(pageView, HudManager::IsAcitve());
    }
    engine::Transform* Entry(const std::string& path) {
        UIShopView* page = Board::shopView();
        return page ? Find(page->transform.get(), path) : nullptr;
    }
    void Press(const std::string& path) {
        auto* button = Entry(path) ? Entry(path)->GetComponent<engine::Button>() : nullptr;
        ASSERT_NE(button, nullptr) << path;
        button->Press();
    }
    static int Conversions() {
        return static_cast<int>(std::count_if(AnalyticsLog::Events().begin(), AnalyticsLog::Events().end(),
                                              [](const AnalyticsLog::Event& e) { return e.name == "dailygiftconversion"; }));
    }

    engine::GameObject* hud = nullptr;
    engine::GameObject* board = nullptr;
    PageView* pageView = nullptr;
};

TEST_F(HudShopBoardTest, PageZeroRefreshesTheListClearsTheFlagAndTicksTheCountdown) {
    ASSERT_NE(Board::shopView(), nullptr);
    ASSERT_EQ(Board::shopView()->transform->parent(), board->transform()) << "the page is made under the board";
    EXPECT_EQ(Board::shopView()->from, UIShopView::PopFrom::HUDShopBoard);

    Board::IsGetDailyGift = true;
    // The first show filled the page once; only arrivals count from here.
    GlobalVars::PurchaseSource.clear();
    Page(2);
    EXPECT_TRUE(GlobalVars::PurchaseSource.empty()) << "nothing happens on the main page";
    EXPECT_TRUE(Board::IsGetDailyGift);
    Page(0);
    EXPECT_EQ(GlobalVars::PurchaseSource, "HudShopBoard");
    EXPECT_FALSE(Board::IsGetDailyGift) << "showing the page clears the flag";
    const auto shown = Board::shopView()->ShownEntries();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "DailyGiftItem"), shown.end());
    EXPECT_EQ(shown.back(), "ShopItem10") << "the full list, without the more-offers button";
    EXPECT_TRUE(Shown(Board::shopDot()->transform()));
    EXPECT_EQ(Find<engine::Text>(hud->transform(), "TextShopDot")->text, "1");
    // Noon: twelve hours to the next gift, ticked while the page stays current.
    Page(0);
    EXPECT_EQ(Find<engine::Text>(Entry("DailyGiftItem"), "ClaimCountDown")->text, "12:00:00");
    SetLocalNow(DateTime::FromParts(2021, 1, 13, 23, 59, 59));
    Page(0);
    EXPECT_EQ(Find<engine::Text>(Entry("DailyGiftItem"), "ClaimCountDown")->text, "00:00:01");

    // The daily-gift tutorial's scroll back to the top goes to the list.
    Board::ResetContent();
    EXPECT_EQ(Board::Resets(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HudShopBoardTest, AClaimPaysShowsItsRewardAndMarksTheNextPurchaseOfTheVisit) {
    Page(0);
    const int coins = LocalUser::Current()->Coins;
    Press("DailyGiftItem/GetBtn");
    EXPECT_EQ(static_cast<int>(LocalUser::Current()->Coins), coins + dailyGift->GetReward().count) << "today's gift is paid";
    EXPECT_TRUE(dailyGift->ClaimedToday());
    EXPECT_TRUE(Shown(Entry("DailyGiftItem/Claimed")));
    EXPECT_FALSE(Shown(Entry("DailyGiftItem/GetBtn")));
    EXPECT_FALSE(Shown(Entry("DailyGiftItem/UIEffect_ShopView_DailyGiftItem")));
    EXPECT_FALSE(Shown(Board::shopDot()->transform())) << "the dot goes with the claim";
    EXPECT_TRUE(Board::IsGetDailyGift);
    const auto& shown = GameRewardManager::Instance()->Presentations();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, GameRewardManager::Presentation::Kind::IdleAnim);
    GameRewardManager::Instance()->Finished();

    // A purchase on the same visit counts as the gift's conversion, once.
    Press("ShopItem9/BuyBtn");
    StoreFrames(80);
    EXPECT_EQ(Conversions(), 2) << "to both analytics services";
    const AnalyticsLog::Event* event = nullptr;
    for (const auto& e : AnalyticsLog::Events())
        if (e.name == "dailygiftconversion" && !e.params.empty()) event = &e;
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->params.front().second, "9");
    EXPECT_TRUE(std::any_of(infos.begin(), infos.end(),
                            [](const std::string& l) { return l.find("AnalyticsLog") != std::string::npos && l.find("dailygiftconversion") != std::string::npos; }));
    GameRewardManager::Instance()->Finished();

    // Leaving the page and coming back ends the visit: the next purchase is a plain one.
    Page(2);
    Page(0);
    EXPECT_FALSE(Board::IsGetDailyGift);
    Press("ShopItem9/BuyBtn");
    StoreFrames(80);
    EXPECT_EQ(Conversions(), 2);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(HudShopBoardTest, TheDotShowsOnlyWhileTheActiveGiftWaitsAndTheFlagLastsOneVisit) {
    struct Case {
        bool active;
        bool claimed;
        bool show;
        bool dot;
    };
    const Case cases[] = {{true, false, true, true},
                          {true, false, false, false},
                          {true, true, true, false},
                          {false, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.active) + std::to_string(c.claimed) + std::to_string(c.show));
        dailyGift->isActive = c.active;
        if (c.claimed) dailyGift->MarkClaimedNow();
        Board::RefreshDot(c.show);
        EXPECT_EQ(Shown(Board::shopDot()->transform()), c.dot);
    }

    // Page arrivals: the flag set on one visit is cleared by the next arrival, not by ticks on
    // the same page.
    Page(0);
    Board::IsGetDailyGift = true;
    Page(0);
    EXPECT_TRUE(Board::IsGetDailyGift) << "still the same visit";
    Page(1);
    EXPECT_TRUE(Board::IsGetDailyGift) << "leaving keeps it until the next arrival";
    Page(0);
    EXPECT_FALSE(Board::IsGetDailyGift);
}

}  // namespace
