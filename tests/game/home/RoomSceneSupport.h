#pragma once
// A room scene on the headless back end: the boot scene's "Scene" (its "Room" with the depth
// layers and the named layers, built from the authored boot scene), a room order of one room,
// the user rooms manager, the real animation tables with the appear animation's length, and a
// bundle "room/room1" made from the test's own small templates. Frame() advances every clock one
// frame and runs what the game's frame runs for the room: the tweens, the delayed calls, the
// animations and the effects.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFile.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/render/PixelBuffer.h"
#include "engine/tween/TweenManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/time/Timer.h"
#include "home/FocusBuildingCamera.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "home/scene/SceneComponents.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"
#include "tests/game/support/ShellFixture.h"
#include "tests/support/TempDir.h"

namespace roomscene {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::filesystem::path SourceDir() { return std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR); }

// The bytes of a small opaque PNG picture.
inline std::string PngBytes() {
    static const std::string bytes = [] {
        test_support::TempDir dir;
        const auto path = dir.Path() / "p.png";
        engine::PixelBuffer pixels(8, 8, 0xff3366ccu);
        EXPECT_TRUE(pixels.SavePng(path.string()));
        return ReadText(path);
    }();
    return bytes;
}

// A furniture template: a root with a sprite renderer, optionally a GrowAnimMaker, and one child
// sprite object per selector order given (each a GrowAnimSelector).
inline std::string FurnitureTemplate(const std::string& name, bool maker, const std::vector<int>& selectorOrders,
                                     int rootOrder = 0, const std::string& sprite = "pic") {
    engine::Json root{{"name", name}};
    engine::Json components = engine::Json::array();
    components.push_back({{"type", "SpriteRenderer"}, {"sprite", sprite}, {"sortingOrder", rootOrder}});
    if (maker) components.push_back({{"type", "GrowAnimMaker"}});
    root["components"] = components;
    engine::Json children = engine::Json::array();
    for (std::size_t i = 0; i < selectorOrders.size(); ++i) {
        children.push_back({{"name", "Part" + std::to_string(i)},
                            {"components",
                             {{{"type", "SpriteRenderer"}, {"sprite", "pic"}, {"sortingOrder", selectorOrders[i]}},
                              {{"type", "GrowAnimSelector"}}}}});
    }
    if (!children.empty()) root["children"] = children;
    return root.dump();
}

// A view as the room configuration writes it.
inline engine::Json View(const std::string& resName, float x = 0.0f, float y = 0.0f, bool custom = false) {
    return {{"resName", resName}, {"pos", {x, y, 0}}, {"scale", {1, 1, 1}}, {"useCustomDepth", custom}};
}

// One furniture with one variant, optionally a base form.
inline engine::Json Furniture(int id, const std::string& variant, int depth, const std::string& base = "",
                              int priority = 1, int group = 1, int order = 1) {
    engine::Json f{{"id", id},
                   {"depth", depth},
                   {"goldLevel", {1, 1, 1, 1, 1, 1, 1, 1}},
                   {"unlockPriority", priority},
                   {"unlockGroup", group},
                   {"unlockOrder", order},
                   {"iconDatas", {{{"id", 1}, {"view", View(variant, 0.5f * float(id), -1.0f)}}}}};
    if (!base.empty()) {
        f["baseObj"] = true;
        f["baseView"] = View(base, 0.5f * float(id), -1.5f);
    }
    return f;
}

class RoomSceneTest : public profiletest::ProfileTest {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        ProfileTest::SetUp();
        Release(48, 1);
        engine::Engine::Reset();
        engine::TweenManager::Install();
        GameBundleManager::ResetForTests();
        Timer::ResetClocks();
        Timer::ClearDelayTask();
        AgileManager::Reset();
        EffectManager::Reset();
        GameAudioManager::Reset();
        RoomManager::Reset();
        RoomManager::ResetScene();
        FocusBuildingCamera::Reset();
        ScreenAdaption::Reset();
        SetAspect(1080.0f / 1920.0f);
        AgileManager::SetLength("GrowAnim", kGrowSeconds);
        RegisterRoomSceneComponents();
        BuildBootScene();
        auto order = std::make_unique<RoomOrderConfig>();
        order->roomIndexA = {1};
        order->localRoomOrder.orders = {1};
        RoomOrderConfig::SetInstance(std::move(order));
        rooms = std::make_unique<UserRoomManager>();
    }
    void TearDown() override {
        rooms.reset();
        RoomOrderConfig::SetInstance(nullptr);
        RoomManager::ResetScene();
        RoomManager::Reset();
        EffectManager::Reset();
        AgileManager::Reset();
        Timer::ClearDelayTask();
        GameBundleManager::ResetForTests();
        GlobalVars::sceneRoot = nullptr;
        engine::Engine::Reset();
        ScreenAdaption::Reset();
        ProfileTest::TearDown();
    }

    static constexpr float kGrowSeconds = 0.45f;

    static void SetAspect(float aspect) {
        ScreenAdaption* s = ScreenAdaption::Instance();
        s->GameWidth = 1080.0f;
        s->GameHeight = 1920.0f;
        s->DefaultAspect = 1080.0f / 1920.0f;
        s->Aspect = aspect;
    }

    // The boot scene's "Scene" node, built as the loader builds it.
    void BuildBootScene() {
        const engine::Json boot = engine::Json::parse(ReadText(SourceDir() / "assets/resources/HollowtopScene.json"));
        for (const engine::Json& child : boot["children"]) {
            if (child.value("name", "") != "Scene") continue;
            std::string error;
            scene = engine::ObjectTemplates::Build(child, nullptr, engine::TemplateContext{"HollowtopScene", {}}, &error);
            ASSERT_NE(scene, nullptr) << error;
        }
        ASSERT_NE(scene, nullptr);
        GlobalVars::sceneRoot = scene;
    }

    // Registers "room/room1" with the given templates (name -> JSON) and the picture "pic".
    static void LoadRoomBundle(const std::map<std::string, std::string>& templates) {
        engine::BundleWriter w("room/room1");
        ASSERT_TRUE(w.Add("pic.png", PngBytes()));
        for (const auto& [name, text] : templates) {
            std::string path = name + ".template";
            for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ASSERT_TRUE(w.Add(path, text)) << path;
        }
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle("room/room1", bundle, std::string(32, '0'), false);
    }

    // The map's effect bundle from the source tree: the build smoke, its end sparkle and the
    // room-complete burst.
    static void LoadEffectBundle() {
        engine::BundleWriter w("effect/effects");
        for (const char* name : {"Effect_RoomBuild", "Effect_RoomBuildEnd", "Effect_RoomCom"}) {
            const std::string path = std::string(name) + ".template";
            std::string lower = path;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ASSERT_TRUE(w.Add(lower, ReadText(SourceDir() / "assets/bundles/effect/effects" / path))) << path;
        }
        auto bundle = engine::AssetBundle::LoadFromMemory(w.Build());
        ASSERT_TRUE(bundle);
        GameBundleManager::RegisterLoadedBundle("effect/effects", bundle, std::string(32, '0'), false);
    }

    // Configures room 1 with the furniture given and optional extra room fields.
    static void Configure(const engine::Json& furnitures, engine::Json extra = engine::Json::object()) {
        engine::Json room{{"id", 1}, {"roomScore", 10}};
        room["furnitures"] = furnitures.is_array() ? furnitures : engine::Json::array({furnitures});
        for (auto it = extra.begin(); it != extra.end(); ++it) room[it.key()] = it.value();
        ASSERT_TRUE(RoomManager::LoadRoomSettingText(engine::Json{{"rooms", {room}}}.dump(), "test"));
    }

    // Stores the record of room index 0 and reloads the records.
    void Built(const std::vector<std::pair<int, int>>& entries) {
        engine::Json list = engine::Json::array();
        for (const auto& [id, obj] : entries) list.push_back({{"furnitureId", id}, {"currentObjId", obj}});
        DB::SetString("UserRoomData0", engine::Json{{"roomId", 1}, {"furnitures", list}}.dump());
        rooms->LoadUserRoomData();
    }

    void Frame() {
        engine::Engine::Step(kFrame);
        Timer::Tick(kFrame);
        AgileManager::Update();
        EffectManager::Instance().Update();
    }
    void Run(float seconds) {
        const int n = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < n; ++i) Frame();
    }
    // Children of a layer whose name begins with `name` (pooled copies carry a suffix).
    static int Named(engine::Transform* parent, const std::string& name) {
        int n = 0;
        for (engine::Transform* child : parent->children()) n += child->gameObject()->name().rfind(name, 0) == 0 ? 1 : 0;
        return n;
    }
    static engine::Transform* Layer(const std::string& name) {
        engine::GameObject* room = RoomManager::GetRoom();
        return room ? room->transform()->Find(name) : nullptr;
    }

    engine::GameObject* scene = nullptr;
    std::unique_ptr<UserRoomManager> rooms;
};

}  // namespace roomscene
