// The obstacles' presentation reaches their views in a level on screen: the requests the obstacle
// rules send to the controller (effects, clips, child switches, flights) show on the cell's layer
// view, a paint can that opens flies its lid, and a collected element without a flight of its own
// bursts on its top-bar slot.
//
// The level is built as the game state builds it (MatchScene), from the authored templates and
// clips of assets/bundles/ui/ui_game and the authored stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/support/BoardViewTestSupport.h"
#include "tests/game/support/GameBundleFiles.h"
#include "tests/game/support/LevelWindowTestSupport.h"
#include "board/obstacles/GroupObstacleRules.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/render/Animation.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "match/MatchScene.h"
#include "match/views/BoardView.h"
#include "match/views/GameBlock.h"
#include "match/views/layers/LayerItem.h"
#include "presentation/effects/EffectManager.h"

namespace {

using E = GameElements;

using test_bundles::LoadGameBundle;

class LayerViewsOnScreenTest : public gametest::BoardViewTest {
protected:
    void SetUp() override {
        BoardViewTest::SetUp();
        EffectManager::OnEvent = [this](const std::string& what, const std::string& name) {
            if (what == "live") live.push_back(name);
        };
    }
    void TearDown() override {
        EffectManager::OnEvent = nullptr;
        BoardViewTest::TearDown();
    }
    // Starts the level with its board view, as the game state does.
    bool StartOnScreen(const StageData& s) {
        stage = s;
        GlobalVars::CurStageData = &stage;
        GlobalVars::CurStageNum = stage.StageNum;
        logic = scene->MakeController();
        if (!logic->View() || !logic->View()->Loaded() || !logic->Init(5)) return false;
        logic->PlayStartEffect();
        WindowFrame();
        return true;
    }
    int Live(std::string_view name) const {
        return static_cast<int>(std::count_if(live.begin(), live.end(), [name](const std::string& n) { return n.starts_with(name); }));
    }
    static engine::Transform* Part(const LayerItem* view, std::string_view name) {
        return view ? AppExtensions::FindTransform(view->itemTransform(), name) : nullptr;
    }

    std::vector<std::string> live;
};

TEST_F(LayerViewsOnScreenTest, AFiredRocketHidesItsIconAndFliesOff) {
    ASSERT_TRUE(StartOnScreen(gametest::AuthoredStage(42)));
    ASSERT_FALSE(Board().Rockets.Records().empty());
    StageData::Rocket& rocket = Board().Rockets.Records().front();
    const LayerItem* view = logic->LayerViewAt(rocket.point.x, rocket.point.y, E::Rocket);
    ASSERT_NE(view, nullptr);
    engine::Transform* icon = Part(view, "Icon");
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->gameObject()->activeSelf());

    obstacles::RocketRules::OnCollectFinish(Board(), rocket);
    EXPECT_FALSE(icon->gameObject()->activeSelf()) << "the rule's child switch reaches the view";
    EXPECT_EQ(Live("Effect_RocketFly"), 1);
}

TEST_F(LayerViewsOnScreenTest, AnOpeningCurtainPlaysARingEffectAtEachOfItsRings) {
    ASSERT_TRUE(StartOnScreen(gametest::AuthoredStage(41)));
    ASSERT_FALSE(Board().Curtains.Records().empty());
    const StageData::Curtain& curtain = Board().Curtains.Records().front();
    const LayerItem* view = logic->LayerViewAt(curtain.pointStart.x, curtain.pointStart.y, E::Curtain);
    ASSERT_NE(view, nullptr);
    engine::Transform* ring = Part(view, "Ring2");
    ASSERT_NE(ring, nullptr);

    obstacles::CurtainRules::Open(Board(), curtain);
    EXPECT_EQ(Live("Effect_CurtainRing1"), 1);
    EXPECT_EQ(Live("Effect_CurtainRing2"), 1);
    EXPECT_EQ(Live("Effect_CurtainPrefabHide"), 1);
    // Each ring's effect stands where its ring is.
    bool atRing = false;
    for (const auto& [id, effect] : EffectManager::Instance().CurrentEffects()) {
        engine::GameObject* o = effect->EffectObj();
        if (o && o->name().starts_with("Effect_CurtainRing2")) {
            const engine::Vector3 d = o->transform()->position() - ring->position();
            atRing = std::abs(d.x) < 0.5f && std::abs(d.y) < 0.5f;
        }
    }
    EXPECT_TRUE(atRing);
}

TEST_F(LayerViewsOnScreenTest, ARuleClipPlaysOnTheViewAtItsObstaclesAnchor) {
    ASSERT_TRUE(StartOnScreen(gametest::AuthoredStage(24)));
    ASSERT_FALSE(Board().JuiceBoxs.Records().empty());
    const Position anchor = Board().JuiceBoxs.Records().front().point;
    const LayerItem* view = logic->LayerViewAt(anchor.x + 1, anchor.y + 1, E::JuiceBox);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, logic->LayerViewAt(anchor.x, anchor.y, E::JuiceBox)) << "every cell of the box finds its one view";
    auto* anim = view->itemObject()->GetComponent<engine::Animation>();
    ASSERT_NE(anim, nullptr);
    Board().PlayHost().PlayLayerClip(anchor.x + 1, anchor.y, E::JuiceBox, "Ani_Discbox");
    EXPECT_TRUE(anim->IsPlaying("Ani_Discbox"));
    // A cell without that layer, or a layer without a view there, is left alone.
    EXPECT_EQ(logic->LayerViewAt(8, 10, E::JuiceBox), nullptr);
    Board().PlayHost().PlayLayerClip(8, 10, E::JuiceBox, "Ani_Discbox");
}

TEST_F(LayerViewsOnScreenTest, AnOpeningPaintCanFliesItsLidAway) {
    ASSERT_TRUE(StartOnScreen(FullStage(1)));
    ASSERT_TRUE(Settle());
    auto* piece = dynamic_cast<GameBlock*>(Board().GetBlock(4, 5));
    ASSERT_NE(piece, nullptr);
    piece->hp = 2;
    piece->SetElement(E::UnderCreamCan, true);
    piece->RefreshBlockSprite();
    const int flights = logic->View()->FlightsShown();
    piece->PlayEatAnimation(4, 5);
    EXPECT_EQ(logic->View()->FlightsShown(), flights + 1);
    // A can at its last hp spills its cream and flies nothing.
    piece->hp = 1;
    piece->PlayEatAnimation(4, 5);
    EXPECT_EQ(logic->View()->FlightsShown(), flights + 1);
}

TEST_F(LayerViewsOnScreenTest, AnIceCageShowsWhatItHoldsAndOneWithoutARecordIsAPlainBlock) {
    StageData s = FullStage(1);
    const int layer = s.ElementLayerIndex[static_cast<std::size_t>(E::IceCage)];
    for (const Position p : {Position(2, 2), Position(5, 5)}) {
        StageData::GridData& g = s.Datas.target(p.x, p.y)->Grids[static_cast<std::size_t>(layer)];
        g.element = E::IceCage;
        g.hp = 2;
        g.color = TBlockColor::Color2;
    }
    s.IceCages.target.Add(Position::ToInt(2, 2), {E::Bomb, 1, TBlockColor::None});
    ASSERT_TRUE(StartOnScreen(s));
    auto* caged = dynamic_cast<GameBlock*>(Board().GetBlock(2, 2));
    ASSERT_NE(caged, nullptr);
    EXPECT_EQ(caged->element, E::IceCage);
    EXPECT_EQ(caged->subElement, E::Bomb);
    ASSERT_NE(caged->subIcon, nullptr) << "the cage's template shows what it holds";
    // Without a record the cell's cage layer is played as a plain block at hp 1.
    const LogicBlock* plain = Board().GetBlock(5, 5);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->element, E::Block);
    EXPECT_EQ(plain->hp, 1);
}

TEST_F(LayerViewsOnScreenTest, AnElementCountedWithoutAFlightBurstsOnItsSlotAfterItsDelay) {
    top = MakeWindow<UIGameTop>();
    StageData s = FullStage(1);
    s.CollectTargets[0].target = E::Box;
    s.CollectTargets[0].color = TBlockColor::None;
    s.CollectTargets[0].targetNum = 5;
    s.CollectTargets[1].target = E::Block;
    s.CollectTargets[1].color = TBlockColor::Color1;
    s.CollectTargets[1].targetNum = 5;
    ASSERT_TRUE(StartOnScreen(s));
    ASSERT_NE(top, nullptr);
    Windows(1.0f);
    live.clear();
    EXPECT_FALSE(logic->AddCollect(2, 2, E::Box, TBlockColor::None, 0.3f, nullptr)) << "no flight takes it over";
    EXPECT_TRUE(logic->AddCollect(3, 3, E::Block, TBlockColor::Color1, 0.3f, nullptr));
    Windows(0.3f);
    EXPECT_EQ(Live(GameLogic::kCollectBurst), 0) << "not before the delay and 0.1 s";
    Windows(0.2f);
    EXPECT_EQ(Live(GameLogic::kCollectBurst), 1) << "only the element without a flight bursts";
    // An element that counts for no target shows nothing on the bar.
    EXPECT_FALSE(logic->AddCollect(2, 2, E::Ice, TBlockColor::None, 0.1f, nullptr));
    Windows(0.4f);
    EXPECT_EQ(Live(GameLogic::kCollectBurst), 1);
}

}  // namespace
