// The resource bar of the build window: its parts shown as asked and its move under the given
// parent and back, the coin flight out of its coin counter (the counter steps down as each coin
// leaves, the callback runs at the first landing, a bounded count) and the same flight out of the
// HUD's counter, the diamond flights into the bar that hold it up, and its hearts.

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "economy/HeartManager.h"
#include "economy/InfiniteItemManager.h"
#include "framework/data/DB.h"
#include "framework/tools/time/Timer.h"
#include "hud/HudManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "presentation/windows/NumberEffect.h"
#include "tests/game/support/RewardWindowTestSupport.h"
#include "ui/common/UIResPanel.h"

namespace {

// Plays coin and diamond flights on a map scene and watches the resource bar, or the HUD, react to
// them. A flight is a set of plays recorded by AgileManager; its start events drive the counter,
// and its landings drive the callbacks and the bar's hiding. Step moves the map and the number
// counts together, while MapUntil waits for an event within a time limit. SetUp gives the user 100
// coins, and the flights leave that balance alone, which is why the counters end at 100.
class ResPanelTest : public rewardtest::MapInterfaceTest {
protected:
    void SetUp() override {
        MapInterfaceTest::SetUp();
        NumberEffect::ResetForTests();
        panel = UIWindowManager::Get<UIResPanel>();
        parent = engine::GameObject::Create<engine::RectTransform>("Holder", manager->layerPopUp());
        // The stored value must be written before LoadBalances, which brings it into the current
        // user; otherwise the counters would not start from 100.
        DB::SetInt(LocalUser::kCoinKey, 100);
        LocalUser::Current()->LoadBalances();
    }
    void TearDown() override {
        // A failed ASSERT leaves a test before it resets the handler itself. The handler refers to
        // the test's local variables, which are gone by now, so it must not be called again.
        AgileManager::OnEvent = nullptr;
        NumberEffect::ResetForTests();
        MapInterfaceTest::TearDown();
    }
    // A map frame with the number counts ticked, as the game's frame hook does.
    void Step(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
            MapFrame();
            NumberEffect::OnUpdate();
        }
    }
    // A bar without its coin text reads as an empty string, so the comparison fails instead of
    // crashing.
    std::string Counter() const { return panel->textCoinCount ? panel->textCoinCount->text : std::string(); }
    // Counts just the plays of the coin flight, since other animations can be in the same list.
    int Flights() const {
        int n = 0;
        for (const auto& play : AgileManager::Plays()) n += play.agile == UIResPanel::kCoinAgile ? 1 : 0;
        return n;
    }

    UIResPanel* panel = nullptr;
    engine::GameObject* parent = nullptr;
};

TEST_F(ResPanelTest, ShowPanelShowsThePartsAskedForUnderTheParentAndHidePanelPutsItBack) {
    ASSERT_NE(panel, nullptr);
    // The third flag alone is set, and the checks below expect the coin part alone to be visible,
    // without money, hearts or background.
    panel->ShowPanel(false, false, true, false, parent->transform());
    EXPECT_TRUE(panel->Activite());
    EXPECT_EQ(panel->transform()->parent(), parent->transform());
    EXPECT_FALSE(panel->buttonMoney->gameObject()->activeSelf());
    EXPECT_FALSE(panel->buttonHeart->gameObject()->activeSelf());
    EXPECT_TRUE(panel->buttonCoin->gameObject()->activeSelf());
    EXPECT_FALSE(panel->imageBG->gameObject()->activeSelf());
    EXPECT_EQ(Counter(), "100") << "the coin counter shows the balance when the bar opens";

    panel->HidePanel();
    // The bar goes back to the normal layer once its hide has run, so the frames have to pass
    // before its parent is checked.
    Step(0.5f);
    EXPECT_FALSE(panel->Activite());
    EXPECT_EQ(panel->transform()->parent(), manager->layerNormal());
}

TEST_F(ResPanelTest, ThreeCoinsOnABalanceOf100CountDownAsTheyLeaveAndCallBackAtTheFirstLanding) {
    panel->ShowPanel(false, false, true, false, parent->transform());
    Step(0.3f);
    int called = 0;
    int coinUses = 0;
    // The same object is used to add and to remove the listener. It counts the messages and checks
    // that the first value is an int of 0.
    const MessageCenter::Message counting(this, "count", [&](const MessageCenter::Values& v) {
        ++coinUses;
        EXPECT_EQ(std::any_cast<int>(v.at(0)), 0);
    });
    MessageCenter::AddListener(MessageName::ON_COIN_USE, counting);
    std::vector<std::string> shown;
    AgileManager::OnEvent = [&](const std::string& what, const std::string& agile, const std::string&) {
        // Other animations and other events reach this handler too; just the start of a coin
        // counts.
        if (what != "start" || agile != UIResPanel::kCoinAgile) return;
        // The counter moves towards its new number over several updates. Running 60 of them here
        // brings it to the end, so the text read next is a settled number and not one on the way.
        for (int i = 0; i < 60; ++i) NumberEffect::OnUpdate();
        shown.push_back(Counter());
    };
    // The balance of 100 is taken as what is left after the spending, so the counter works down
    // from 100 + 3 = 103: the first coin leaves 102, the second 101 and the third 100.
    panel->PlayUseCoin(1.0f, 2.0f, 0.0f, 3, [&] { ++called; });
    // All three plays are registered by the call itself, although the coins start one after
    // another.
    EXPECT_EQ(Flights(), 3);
    for (const auto& play : AgileManager::Plays()) {
        if (play.agile != UIResPanel::kCoinAgile) continue;
        EXPECT_EQ(play.to, engine::Vector3(1.0f, 2.0f, 0.0f));
        EXPECT_EQ(play.sound, UIResPanel::kCoinSound);
    }
    // Each coin that leaves takes one off the counter: the count it starts is let run to its end
    // at once, and the counter then reads 102, 101, then the balance.
    Step(0.5f);
    // The handler is taken off before the landings, so that the counter is no longer pushed
    // forward by hand.
    AgileManager::OnEvent = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"102", "101", "100"}));
    EXPECT_EQ(called, 0) << "no coin has landed yet";
    ASSERT_TRUE(MapUntil([&] { return called > 0; }, 2.0f));
    // Leaves time for the second and third coins to land, so the checks below would catch a second
    // call.
    Step(1.5f);
    EXPECT_EQ(called, 1) << "the later landings call nothing";
    EXPECT_EQ(coinUses, 1) << "only the first landing tells the bus";
    EXPECT_EQ(Counter(), "100");
    MessageCenter::RemoveListener(MessageName::ON_COIN_USE, counting);
}

TEST_F(ResPanelTest, ACountBelowOnePlaysNothingAndALargeCountIsBoundedYetEndsAtTheBalance) {
    economytest::Lines lines;
    panel->ShowPanel(false, false, true, false, parent->transform());
    Step(0.3f);
    int called = 0;
    // With a count of 0 there is no landing, and the callback is not run in place of one either.
    panel->PlayUseCoin(0.0f, 0.0f, 0.0f, 0, [&] { ++called; });
    Step(1.0f);
    EXPECT_EQ(Flights(), 0);
    EXPECT_EQ(called, 0);

    // The 400 coins are cut to kMaxUseCoins, which the log line gives as 50, and the cut is
    // reported once.
    panel->PlayUseCoin(0.0f, 0.0f, 0.0f, 400, [&] { ++called; });
    EXPECT_EQ(Flights(), UIResPanel::kMaxUseCoins);
    EXPECT_EQ(lines.Count("a flight of 400 coins flies 50"), 1);
    // The wait covers the spacing of all the coins that fly, plus 1.5 s for the last one to land.
    Step(UIResPanel::kMaxUseCoins * UIResPanel::kCoinSpacing + 1.5f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Counter(), "100");
}

TEST_F(ResPanelTest, TwoDiamondFlightsShowTheBarOnceAndHideIt065SecondsAfterTheSecondLands) {
    const engine::GameObject* from = engine::GameObject::Create<engine::RectTransform>("Pressed", parent->transform());
    std::vector<float> landed;
    int shows = 0;
    bool wasShown = false;
    // Counts the changes from hidden to shown, so it has to run on every frame; a bar that went
    // away and came back between two looks would be missed.
    auto watch = [&] {
        if (panel->Activite() && !wasShown) ++shows;
        wasShown = panel->Activite();
    };
    auto fly = [&] {
        UIResPanel::PlayDiamondToPanel(parent->transform(), from->transform(), [&] { landed.push_back(Timer::s_currentTime); });
    };
    fly();
    EXPECT_EQ(panel->showCount, 1);
    EXPECT_EQ(panel->transform()->parent(), parent->transform()) << "the bar shows under the given parent";
    // The second flight starts 18 frames after the first, while the first still holds the bar, so
    // showCount reaches 2.
    for (int i = 0; i < 18; ++i) {
        Step(kDt);
        watch();
    }
    fly();
    EXPECT_EQ(panel->showCount, 2);
    ASSERT_TRUE(MapUntil(
        [&] {
            watch();
            return landed.size() == 2;
        },
        3.0f));
    const float second = landed[1];
    ASSERT_TRUE(MapUntil(
        [&] {
            watch();
            return !panel->Activite();
        },
        3.0f));
    EXPECT_EQ(shows, 1) << "the bar stays up between the flights";
    // With a delay of 0.65 s the bar may be gone no sooner than 0.63 s after the second landing,
    // the 0.02 s being slack for whole frames. It must be gone by 1.25 s, which leaves 0.6 s for
    // the hide itself.
    EXPECT_GE(Timer::s_currentTime - second, UIResPanel::kHideDelay - 0.02f) << "the hide starts 0.65 s after the landing";
    EXPECT_LE(Timer::s_currentTime - second, UIResPanel::kHideDelay + 0.6f);
    EXPECT_EQ(panel->showCount, 0);
    EXPECT_EQ(panel->transform()->parent(), manager->layerNormal());

    // A flight without a completion still lands and lets the bar go.
    UIResPanel::PlayDiamondToPanel(parent->transform(), nullptr, nullptr);
    ASSERT_TRUE(MapUntil([&] { return panel->showCount == 0; }, 3.0f));
}

TEST_F(ResPanelTest, InfiniteHeartsHideTheCountAndShowTheirTimeEvenWhenFull) {
    HeartManager::MaxHeartCount = 5;
    // The count equals the maximum, so without the infinite item the hearts would be full. The
    // test shows that the infinite state wins over the full one.
    HeartManager::heartCount = 5;
    InfiniteItemManager::StartInfiniteItem(GameItem::Item_InfiniteHeart, 30, "test");
    panel->ShowPanel(true, true, true, true, parent->transform());
    Step(0.1f);
    auto shown = [this](const char* name) {
        // The search includes inactive objects, because half of the expected answers are about
        // hidden ones.
        for (auto* t : panel->transform()->gameObject()->GetComponentsInChildren<engine::Transform>(true))
            if (t->gameObject()->name() == name) return t->gameObject()->activeSelf();
        // A missing name fails the test here, since the false returned next would otherwise pass
        // for a hidden object.
        ADD_FAILURE() << "no " << name;
        return false;
    };
    EXPECT_FALSE(shown("TextHeartCount"));
    EXPECT_TRUE(shown("InfiniteImg"));
    EXPECT_TRUE(shown("TextHeartTime"));
    EXPECT_FALSE(shown("TextHeartFull"));
}

TEST_F(ResPanelTest, TheHudsCoinFlightCountsItsCounterDownAndCallsEachActionOnce) {
    ShowHud();
    ASSERT_NE(HudManager::Screen(), nullptr);
    // The flights must start from this position, so a value unlike the target makes the check on
    // play.from meaningful.
    HudManager::coinPos = engine::Vector3(0.5f, 3.0f, 0.0f);
    engine::Text* counter = nullptr;
    for (auto* t : HudManager::Screen()->GetComponentsInChildren<engine::Text>(true))
        if (t->gameObject()->name() == "TextCoinCount") counter = t;
    ASSERT_NE(counter, nullptr);
    int lastStarts = 0, completes = 0;
    std::vector<std::string> shown;
    AgileManager::OnEvent = [&](const std::string& what, const std::string& agile, const std::string&) {
        if (what != "start" || agile != UIResPanel::kCoinAgile) return;
        for (int i = 0; i < 60; ++i) NumberEffect::OnUpdate();
        shown.push_back(counter->text);
    };
    // The same two callbacks are passed to the empty flight and to the real one. Had the empty one
    // run them, the final counts would be 2 and not 1.
    HudManager::PlayUseCoin(1.0f, 2.0f, 0.0f, 0, [&] { ++lastStarts; }, [&] { ++completes; });
    EXPECT_EQ(Flights(), 0) << "a count of 0 plays nothing";
    HudManager::PlayUseCoin(1.0f, 2.0f, 0.0f, 3, [&] { ++lastStarts; }, [&] { ++completes; });
    EXPECT_EQ(Flights(), 3);
    for (const auto& play : AgileManager::Plays()) {
        if (play.agile != UIResPanel::kCoinAgile) continue;
        EXPECT_EQ(play.from, HudManager::coinPos);
    }
    Step(0.5f);
    AgileManager::OnEvent = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"102", "101", "100"}));
    // The last coin has left within the 0.5 s, so its start action has already run.
    EXPECT_EQ(lastStarts, 1) << "the last coin's start";
    ASSERT_TRUE(MapUntil([&] { return completes > 0; }, 2.0f));
    Step(1.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(lastStarts, 1);
}

}  // namespace
