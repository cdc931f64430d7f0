// The room on the map: entering a room builds its furniture, base forms, custom-depth objects,
// background and ambient effects; refreshing a furniture reuses, replaces or animates its object;
// the room-complete sequence replays every furniture in display order and ends with its burst.

#include <map>

#include "engine/render/SpriteRenderer.h"
#include "framework/data/DB.h"
#include "home/scene/GrowAnim.h"
#include "player/LocalUser.h"
#include "tests/game/home/RoomSceneSupport.h"

namespace roomscene {
namespace {

// Runs the map's room code over small rooms made of generated templates and configuration, then
// inspects what stands in the slots and under the depth layers. A test loads the template bundle
// before it configures and builds, and a furniture with id n is found in slot n - 1. Slots,
// configuration and store are shared static state, so a second entry or refresh works on what the
// first one left. Animations, delays and removals advance only as the tests run frames, so checks
// before and after a run bracket the moment of a change.
class RoomSceneFlowTest : public RoomSceneTest {
protected:
    // The root's renderer comes first, then the parts', which is the order the expected vectors
    // rely on. Passing true takes in inactive renderers as well, so a hidden part is still
    // compared.
    static std::vector<int> Orders(engine::GameObject* obj) {
        std::vector<int> out;
        for (auto* r : obj->GetComponentsInChildren<engine::SpriteRenderer>(true)) out.push_back(r->sortingOrder);
        return out;
    }
    // Looks in the room at index 0 and dereferences the result unchecked, so the id must be in the
    // room configured last.
    const FurnitureData& F(int id) { return *RoomManager::GetFurniture(0, id); }
};

// Only furniture 1 and 4 are built. That gives the three outcomes for a slot: the built variant (1
// and 4), the base form of an unbuilt furniture (2), and an empty slot where there is no base form
// (3).
TEST_F(RoomSceneFlowTest, EnteringARoomBuildsItsObjectsInTheirLayers) {
    LoadRoomBundle({{"p_sofa", FurnitureTemplate("p_sofa", true, {4})},
                    {"p_lamp_base", FurnitureTemplate("p_lamp_base", true, {2}, 6)},
                    {"p_rug", FurnitureTemplate("p_rug", true, {1})},
                    {"p_glow", FurnitureTemplate("p_glow", true, {1})},
                    {"p_bg", FurnitureTemplate("p_bg", false, {})},
                    {"Effect_Motes", R"({"name": "Effect_Motes", "components": [{"type": "SpriteRenderer", "sprite": "pic"}]})"}});
    engine::Json list = {Furniture(1, "p_sofa", 6), Furniture(2, "p_lamp", 4, "p_lamp_base"), Furniture(3, "p_rug", 2),
                         Furniture(4, "p_glow", 9)};
    // Entry 3 is furniture 4. Its configured depth is 9, but the flag wins and the object goes
    // under DepthCustom instead of a numbered layer.
    list[3]["iconDatas"][0]["view"]["useCustomDepth"] = true;
    Configure(list, {{"music", "sound_room1"},
                     {"room_bg", View("p_bg", 0.0f, 0.5f)},
                     {"room_effect", {View("Effect_Motes", 1.0f, 2.0f, true), View("  ")}}});
    Built({{1, 1}, {4, 1}});
    rooms->EnterAvaliableRoom(0, true, true);

    engine::GameObject* sofa = RoomManager::GetSlot(0);
    ASSERT_NE(sofa, nullptr);
    EXPECT_EQ(sofa->name(), "Obj1_p_sofa");
    EXPECT_EQ(sofa->transform()->parent(), Layer("Depth6"));
    EXPECT_EQ(sofa->transform()->localPosition.x, 0.5f);
    EXPECT_EQ(sofa->layer, UserRoomManager::kRoomLayer) << "drawn by the map camera";
    engine::GameObject* base = RoomManager::GetSlot(1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->name(), "Obj2_p_lamp_base");
    EXPECT_EQ(base->transform()->localPosition.y, -1.5f);
    // The template has order 6 on the root and 2 on its part, so lowering by one gives 5 and 1.
    EXPECT_EQ(Orders(base), (std::vector<int>{5, 1})) << "a base form draws one order lower";
    EXPECT_EQ(RoomManager::GetSlot(2), nullptr) << "unbuilt, no base form";
    ASSERT_NE(RoomManager::GetSlot(3), nullptr);
    EXPECT_EQ(RoomManager::GetSlot(3)->transform()->parent(), Layer("DepthCustom"));
    ASSERT_NE(rooms->Picture(), nullptr);
    EXPECT_EQ(rooms->Picture()->transform()->parent(), Layer("DepthBg"));
    EXPECT_EQ(rooms->Picture()->transform()->localPosition.y, 0.5f);
    EXPECT_EQ(Named(Layer("DepthCustom"), "Effect_Motes"), 1) << "the blank entry is skipped";
    EXPECT_EQ(LocalUser::currentMapMusic(), "sound_room1");
    EXPECT_EQ(rooms->EnteredRoom(), 0);

    // A second refresh rebuilds everything once: nothing doubles, the new base form is lowered once.
    rooms->EnterAvaliableRoom(0, true, true);
    // Removal of the replaced objects can take until the end of the frame; counting children
    // earlier could still find them.
    Frame();
    EXPECT_EQ(Named(Layer("DepthCustom"), "Effect_Motes"), 1);
    EXPECT_EQ(Named(Layer("DepthBg"), "ObjBg"), 1);
    // Lowering the same orders a second time would give 4 and 0 here.
    EXPECT_EQ(Orders(RoomManager::GetSlot(1)), (std::vector<int>{5, 1}));
    EXPECT_EQ(Named(Layer("Depth6"), "Obj1_p_sofa"), 1);
    rooms->ClearFurnitures();
    Frame();
    // Goes well past the four configured furniture, so a leftover in a higher slot would show too.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(RoomManager::GetSlot(i), nullptr);
    EXPECT_EQ(Layer("Depth6")->childCount(), 0);
}

// The view is built by hand so that its position and scale can change while the template name
// stays the same, which is the condition for keeping the object in the slot.
TEST_F(RoomSceneFlowTest, ARefreshOfTheSameViewOnlyMovesItsObjectAndABaseFormIsLoweredEachTime) {
    LoadRoomBundle({{"p_a", FurnitureTemplate("p_a", true, {3}, 2)}});
    Configure({Furniture(1, "p_a", 5)});
    ViewData view;
    view.resName = "p_a";
    view.pos = {1.0f, 2.0f, 0.0f};
    rooms->RefreshFurniture(F(1), view, false);
    engine::GameObject* first = RoomManager::GetSlot(0);
    ASSERT_NE(first, nullptr);
    view.pos = {3.0f, 4.0f, 0.0f};
    view.scale = {2.0f, 2.0f, 1.0f};
    rooms->RefreshFurniture(F(1), view, false);
    EXPECT_EQ(RoomManager::GetSlot(0), first) << "the same object";
    EXPECT_EQ(first->transform()->localPosition.x, 3.0f);
    EXPECT_EQ(first->transform()->localScale.x, 2.0f);
    EXPECT_EQ(Layer("Depth5")->childCount(), 1);
    // These are the template's own orders, root 2 and part 3: neither plain refresh has lowered
    // them.
    EXPECT_EQ(Orders(first), (std::vector<int>{2, 3}));
    // The base-form flag lowers the orders on both calls although the object is reused: 2 and 3
    // become 1 and 2, then 0 and 1.
    rooms->RefreshFurniture(F(1), view, true);
    rooms->RefreshFurniture(F(1), view, true);
    EXPECT_EQ(RoomManager::GetSlot(0), first);
    EXPECT_EQ(Orders(first), (std::vector<int>{0, 1})) << "lowered once per refresh, also when reused";
}

// Nothing is marked as built, so loading the room puts the base form of furniture 2 into its slot;
// the animated refresh then has something to replace.
TEST_F(RoomSceneFlowTest, AnAnimatedBuildKeepsTheBaseFormUntilTheNewVariantHasAppeared) {
    LoadRoomBundle({{"p_b", FurnitureTemplate("p_b", true, {3})}, {"p_b_base", FurnitureTemplate("p_b_base", false, {})}});
    Configure({Furniture(2, "p_b", 4, "p_b_base")});
    rooms->LoadAvaliableRoomFurnitures(0);
    // The Ref tests false once its object is destroyed, so it can be asked after the removal,
    // where a raw pointer would dangle.
    engine::Ref<engine::GameObject> base(RoomManager::GetSlot(1));
    ASSERT_TRUE(base);
    int calls = 0;
    rooms->RefreshFurniture(F(2), F(2).iconDatas[0].view, false, true, false, 0.0f, [&] { ++calls; });
    // The slot changes hands at once: it already holds the new variant while the base form lives
    // on outside it.
    engine::GameObject* built = RoomManager::GetSlot(1);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->name(), "Obj2_p_b");
    // Stops 0.1 s before the growth ends; the next run of 0.3 s carries the time 0.2 s past it.
    Run(kGrowSeconds - 0.1f);
    EXPECT_TRUE(base) << "still shown while the new variant grows";
    EXPECT_TRUE(base->activeSelf());
    EXPECT_EQ(calls, 0);
    Run(0.3f);
    EXPECT_FALSE(base) << "gone once the appear animation completed";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(RoomManager::GetSlot(1), built);
    // Another second of frames shows that the callback is not repeated.
    Run(1.0f);
    EXPECT_EQ(calls, 1);
}

// With nothing to animate, the end of the build hangs on the delay alone. Both ways of lacking an
// animation must still activate the new object, drop the old one and call back once.
TEST_F(RoomSceneFlowTest, AnAnimatedBuildWithoutAppearAnimationStillEndsAndIsLoggedOncePerTemplate) {
    struct Case {
        const char* name;
        bool maker;  // a GrowAnimMaker without selectors, or none at all
    } cases[] = {{"p_plain", false}, {"p_empty", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the scene between the cases, so the second one does not start with the first
        // one's object in slot 0.
        RoomManager::ResetScene();
        const std::string name = c.name;
        LoadRoomBundle({{name, FurnitureTemplate(name, c.maker, {})}, {name + "_base", FurnitureTemplate(name + "_base", false, {})}});
        Configure({Furniture(1, name, 3, name + "_base")});
        // Opened outside the build loop, so its count covers both builds of a template and can
        // show that the second adds no message.
        boardtest::CapturedLog log;
        for (int build = 0; build < 2; ++build) {
            // Puts the base form in place first, so each round has an object to be replaced.
            rooms->RefreshFurniture(F(1), F(1).baseView, true);
            engine::Ref<engine::GameObject> old(RoomManager::GetSlot(0));
            int calls = 0;
            rooms->RefreshFurniture(F(1), F(1).iconDatas[0].view, false, true, false, 0.5f, [&] { ++calls; });
            // Hidden by hand, so that its becoming active again marks the moment when the delay
            // ends.
            RoomManager::GetSlot(0)->SetActive(false);
            Run(0.3f);
            EXPECT_FALSE(RoomManager::GetSlot(0)->activeSelf()) << "not before the delay";
            EXPECT_EQ(calls, 0);
            // Now 0.7 s have passed, beyond the 0.5 s delay. The callback has come without any
            // growth time being added.
            Run(0.4f);
            EXPECT_TRUE(RoomManager::GetSlot(0)->activeSelf());
            EXPECT_EQ(calls, 1);
            EXPECT_FALSE(old) << "the replaced object went";
            Run(0.5f);
            EXPECT_EQ(calls, 1);
        }
        EXPECT_EQ(log.Count(name + " has no"), 1);
    }
}

// Covers two failures: a template that is in no bundle, which leaves the slot empty but still
// finishes the build, and a template whose renderer has no sprite.
TEST_F(RoomSceneFlowTest, AMissingTemplateOrSpriteIsLoggedAndTheBuildGoesOn) {
    LoadRoomBundle({{"p_a", FurnitureTemplate("p_a", true, {1})},
                    {"p_nosprite", FurnitureTemplate("p_nosprite", false, {}, 0, "")}});
    Configure({Furniture(1, "p_a", 3), Furniture(2, "p_nosprite", 3)});
    rooms->RefreshFurniture(F(1), F(1).iconDatas[0].view, false);
    engine::Ref<engine::GameObject> old(RoomManager::GetSlot(0));
    boardtest::CapturedLog log;
    int calls = 0;
    ViewData missing;
    missing.resName = "p_missing";
    rooms->RefreshFurniture(F(1), missing, false, true, true, 0.0f, [&] { ++calls; });
    // Checked before any frame runs, so the callback must come from within the call; a caller
    // waiting for it is not left hanging.
    EXPECT_EQ(calls, 1);
    Frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(RoomManager::GetSlot(0), nullptr);
    EXPECT_GE(log.Count("p_missing"), 1);
    // A renderer without a sprite: stored once and logged with the template and the object.
    const int before = log.Errors();
    for (int i = 0; i < 3; ++i) {
        // Clearing first forces a new object each time; otherwise the same view would reuse the
        // one in the slot.
        rooms->ClearFurnitures();
        rooms->RefreshFurniture(F(2), F(2).iconDatas[0].view, false);
    }
    // The key is "FurnitureError" followed by the template name. Three builds leave the value at 1
    // and give two errors in all, so the report does not grow with each build.
    EXPECT_EQ(DB::GetInt("FurnitureErrorp_nosprite", 0), 1);
    EXPECT_EQ(log.Errors() - before, 2);
    EXPECT_EQ(log.Count("p_nosprite"), 2);
}

// Six furniture are hidden, then replayed. The frame loop notes when each first appears, and those
// times are compared with the display order.
TEST_F(RoomSceneFlowTest, TheCompleteSequenceReplaysTheRoomInDisplayOrderAndEndsWithItsBurst) {
    LoadEffectBundle();
    std::map<std::string, std::string> templates;
    engine::Json list = engine::Json::array();
    // Display order by priority, group, order: ids 4, 2, 6, 1, 5, 3.
    const int priority[] = {2, 1, 3, 1, 2, 1};
    const int group[] = {1, 1, 1, 1, 2, 1};
    const int order[] = {1, 2, 1, 1, 1, 3};
    std::vector<std::pair<int, int>> built;
    for (int id = 1; id <= 6; ++id) {
        const std::string name = "p_f" + std::to_string(id);
        templates[name] = FurnitureTemplate(name, true, {1});
        templates[name + "_base"] = FurnitureTemplate(name + "_base", false, {});
        // Odd ids get a base form and even ids none, so hiding the room takes both paths. The
        // arrays start at 0 and are read with id - 1.
        list.push_back(Furniture(id, name, id, id % 2 ? name + "_base" : "", priority[id - 1], group[id - 1], order[id - 1]));
        built.push_back({id, 1});
    }
    LoadRoomBundle(templates);
    Configure(list);
    Built(built);
    rooms->LoadAvaliableRoomFurnitures(0);
    // Odd slots go back to their base forms, while even slots keep their object but deactivate it.
    rooms->HideAllFurniture(0);
    for (int id = 1; id <= 6; ++id) {
        engine::GameObject* obj = RoomManager::GetSlot(id - 1);
        ASSERT_NE(obj, nullptr);
        if (id % 2) EXPECT_EQ(obj->name(), "Obj" + std::to_string(id) + "_p_f" + std::to_string(id) + "_base");
        else EXPECT_FALSE(obj->activeSelf());
    }
    int finished = 0;
    rooms->PlayNewCompleteEffect(0, [&] { ++finished; });
    std::vector<int> ids;
    // Sorting reorders the configuration list only; the slots are still found by id - 1, as the
    // checks after the loop show.
    for (const FurnitureData& f : RoomManager::GetRoomByIndex(0)->furnitures) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 2, 6, 1, 5, 3})) << "the configuration keeps the display order";
    std::map<int, float> shownAt;
    float now = 0.0f;
    bool burst = false;
    // The limit of 600 frames ends the test if the sequence never finishes.
    for (int frame = 0; frame < 600 && !finished; ++frame) {
        Frame();
        now += kFrame;
        for (int id = 1; id <= 6; ++id) {
            engine::GameObject* obj = RoomManager::GetSlot(id - 1);
            engine::Transform* part = obj ? obj->transform()->Find("Part0") : nullptr;
            // Base forms here have no Part0, so an odd furniture counts only once its built
            // variant is in the slot and the part has been switched on. The first time seen is
            // kept.
            if (!shownAt.count(id) && obj && obj->activeInHierarchy() && part && part->gameObject()->activeSelf())
                shownAt[id] = now;
        }
        // Looked for on each frame, since the burst may be gone by the time the sequence ends.
        if (Named(Layer("DepthEffect"), "Effect_RoomCom") > 0) burst = true;
    }
    // Must hold before the times are read, because operator[] on the map would add a missing id
    // with time 0.
    ASSERT_EQ(shownAt.size(), 6u);
    const std::vector<int> display{4, 2, 6, 1, 5, 3};
    // Starts are 0.35 s apart: furniture 1 is fourth in the display order, so it is due at 3 *
    // 0.35 = 1.05 s, give or take two frames.
    for (std::size_t i = 0; i < display.size(); ++i)
        EXPECT_NEAR(shownAt[display[i]], 0.35f * float(i), 2 * kFrame) << "furniture " << display[i];
    EXPECT_TRUE(burst) << "\"Effect_RoomCom\" played on the effect layer";
    // The sixth furniture starts at 5 * 0.35 = 1.75 s, then come its growth and the wait.
    EXPECT_EQ(finished, 1);
    // The burst came after the last furniture had appeared, and the end waited 2 s past it.
    EXPECT_GT(now, 1.75f + kGrowSeconds + 2.0f);
    for (int id = 1; id <= 6; ++id)
        EXPECT_EQ(RoomManager::GetSlot(id - 1)->name(), "Obj" + std::to_string(id) + "_p_f" + std::to_string(id));
    Run(1.0f);
    EXPECT_EQ(finished, 1);
}

// Compares priority, then group, then order. Furniture 4 leads because its group 0 beats group 1
// despite its order 5, and 6 follows with order 0. The equal pairs 2, 3 and 1, 5 keep their input
// order.
TEST_F(RoomSceneFlowTest, DisplaySortIsStable) {
    struct Item {
        int id, priority, group, order;
    };
    const Item items[] = {{1, 2, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 1, 0, 5}, {5, 2, 1, 1}, {6, 1, 1, 0}};
    std::vector<FurnitureData> list;
    for (const Item& i : items) {
        FurnitureData f;
        f.id = i.id;
        f.unlockPriority = i.priority;
        f.unlockGroup = i.group;
        f.unlockOrder = i.order;
        list.push_back(f);
    }
    UserRoomManager::RoomDisplaySort(list);
    std::vector<int> ids;
    for (const FurnitureData& f : list) ids.push_back(f.id);
    EXPECT_EQ(ids, (std::vector<int>{4, 6, 2, 3, 1, 5}));
}

}  // namespace
}  // namespace roomscene
