// The built-in first room, loaded when "RoomSetting" cannot be read, draws with what the program
// ships: every template it names (background, base forms, variants, ambient effect) is in the
// packaged room bundles and each of its sprite renderers finds its sprite in the room's atlases,
// and every build-window icon, variant mini and room-list picture it names is in an atlas of a
// packaged bundle. Nothing here waits for a download.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "framework/bundles/BundleStructure.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/settings/AssetLookup.h"
#include "home/RoomManager.h"
#include "tests/game/support/ShellTestSupport.h"

namespace shelltest {
namespace {

class BuiltInRoomArtTest : public ShellTest {
protected:
    void TearDown() override {
        RoomManager::Reset();
        ShellTest::TearDown();
    }
};

TEST_F(BuiltInRoomArtTest, EverySpriteTheBuiltInRoomNamesShipsWithTheProgram) {
    StartToLoginWindow();
    if (HasFatalFailure()) return;
    const auto text = AssetLookup::GetBuiltInText(RoomManager::kBuiltInRoomSetting);
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(RoomManager::LoadRoomSettingText(*text, "the built-in RoomSetting"));
    const RoomData* room = RoomManager::GetRoomByIndex(0);
    ASSERT_NE(room, nullptr);
    const int id = room->id;

    // The room's bundles and the room list's pictures, as the package carries them.
    const std::vector<std::string> bundles = {RoomManager::RoomBundle(id), RoomManager::InitialBundle(id), "ui/ui_chapter"};
    for (const std::string& bundle : bundles) {
        const auto* entry = BundleStructure::Instance().Find(bundle);
        ASSERT_NE(entry, nullptr) << bundle;
        EXPECT_TRUE(entry->local) << bundle << " is packaged, not downloaded";
        GameBundleManager::LoadBundle(bundle)->Start();
        ASSERT_TRUE(RunUntil([&] { return GameBundleManager::HasLoaded(bundle); })) << bundle;
    }
    RoomManager::LoadRoomAtlas(0);
    GameBundleManager::LoadBundleSpriteAtlas("ui/ui_chapter");

    std::set<std::string> templates{room->room_bg.resName};
    for (const ViewData& effect : room->room_effect) templates.insert(effect.resName);
    std::set<std::string> sprites{"m_room" + std::to_string(id), "r" + std::to_string(id) + "_preview"};
    for (const FurnitureData& f : room->furnitures) {
        sprites.insert(f.iconResName);
        if (!f.baseView.resName.empty()) templates.insert(f.baseView.resName);
        for (const FurnitureData::Item& item : f.iconDatas) {
            templates.insert(item.view.resName);
            ASSERT_EQ(item.view.resName.rfind("p_", 0), 0u) << item.view.resName;
            sprites.insert(item.view.resName.substr(2) + "_mini");
        }
    }
    ASSERT_GT(templates.size(), room->furnitures.size()) << "the walk reaches every furniture's variants";

    for (const std::string& name : templates) {
        SCOPED_TRACE(name);
        engine::GameObject* obj = SceneObjectPool::Instance().CreateTemplate(name, nullptr, SceneObjectPool::CacheLevel::NoCache, true);
        ASSERT_NE(obj, nullptr) << "the template is in a packaged bundle";
        const auto renderers = obj->GetComponentsInChildren<engine::SpriteRenderer>(true);
        if (name.rfind("Effect_", 0) != 0) {
            EXPECT_FALSE(renderers.empty()) << "a room object draws something";
        }
        for (engine::SpriteRenderer* renderer : renderers) {
            ASSERT_NE(renderer->sprite, nullptr) << renderer->gameObject()->name();
            EXPECT_NE(GameBundleManager::GetSprite(renderer->sprite->name()), nullptr)
                << renderer->sprite->name() << " is in a loaded atlas";
        }
        engine::Object::DestroyImmediate(obj);
    }
    for (const std::string& name : sprites) EXPECT_NE(GameBundleManager::GetSprite(name), nullptr) << name;
}

}  // namespace
}  // namespace shelltest
