// The packed templates of the common windows, the mask and the audio table: each loads from its
// bundle with every child its code looks for, and every sound id of the audio table names a
// sound of the audio bundle.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "presentation/agile/AgileTemplates.h"
#include "shell/HollowtopAudioController.h"
#include "tests/board/BoardTestSupport.h"

namespace {

// Opens the packed bundles by name and checks their contents directly, without starting the game.
// Packed opens a bundle from the generated folder of the build tree, and FindNode searches a
// loaded template's hierarchy for a named child. A load failure is recorded in Packed without
// stopping the test, so a null bundle comes back and each test asserts on it before use. The
// fixture resets the engine around each test and registers the component types before the test
// body loads a template.
std::shared_ptr<engine::AssetBundle> Packed(const std::string& name) {
    std::string error;
    auto bundle = engine::AssetBundle::LoadFromFile(std::string(HOLLOWTOP_TEST_BINARY_DIR) + "/generated/bundles/" + name, &error);
    EXPECT_TRUE(bundle) << name << ": " << error;
    return bundle;
}

// Depth-first search that tests the node itself before its children and returns the first exact
// name match, so a child counts at whatever depth it sits. The node must not be null; a null
// result means that no node of the subtree has the name.
engine::Transform* FindNode(engine::Transform* node, const std::string& name) {
    if (node->gameObject()->name() == name) return node;
    for (engine::Transform* child : node->children()) {
        if (engine::Transform* found = FindNode(child, name)) return found;
    }
    return nullptr;
}

class ShellTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        RegisterAgileTemplateComponents();
        HollowtopAudioTable::RegisterTemplateComponent();
    }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(ShellTemplatesTest, WindowTemplatesHoldTheChildrenTheirCodeFinds) {
    auto common = Packed("ui/ui_common");
    ASSERT_TRUE(common);
    // Declared before the templates are loaded, so the error count at the end covers both the
    // bundle templates and the one from the resources folder.
    boardtest::CapturedLog log;
    struct Case {
        const char* templ;
        std::vector<std::string> children;
    } cases[] = {
        {"UIMessageBox", {"TextTitle", "TextTips", "ButtonLeft", "ButtonRight", "ButtonCenter"}},
        {"UIGameTips", {"ImageBG", "TextTips"}},
        {"UIWaiting", {"TextTips", "ButtonClose"}},
    };
    for (const Case& c : cases) {
        auto templ = common->LoadAsset<engine::GameObject>(c.templ);
        // A missing template ends the test here because the next loop dereferences it, while a
        // missing child is only recorded, so one run lists them all.
        ASSERT_TRUE(templ) << c.templ;
        for (const std::string& child : c.children) {
            EXPECT_NE(FindNode(templ->transform(), child), nullptr) << c.templ << " " << child;
        }
    }
    // This window is read from the source tree's resources folder, not from a bundle, so the root
    // has to be set before Instantiate.
    engine::Resources::SetRoot(std::filesystem::path(HOLLOWTOP_TEST_SOURCE_DIR) / "assets" / "resources");
    engine::GameObject* pre = engine::Resources::Instantiate("UIPreGameTips");
    ASSERT_NE(pre, nullptr);
    for (const char* child : {"TextTitle", "TextTips", "ButtonLeft", "ButtonRight", "ButtonCenter"}) {
        EXPECT_NE(FindNode(pre->transform(), child), nullptr) << child;
    }
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(ShellTemplatesTest, EverySoundOfTheAudioTableIsPacked) {
    auto prefab = Packed("ui/ui_prefab");
    auto sounds = Packed("audio/game_sound");
    auto musics = Packed("audio/game_music");
    ASSERT_TRUE(prefab && sounds && musics);
    EXPECT_TRUE(prefab->LoadAsset<engine::GameObject>("UIMask"));
    auto controller = prefab->LoadAsset<engine::GameObject>("AudioController");
    ASSERT_TRUE(controller);
    const auto* table = controller->GetComponent<HollowtopAudioTable>();
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->entries.empty());
    // The two music loops are in the music bundle, every other sound in the sound bundle.
    int music = 0;
    for (const auto& e : table->entries) {
        const bool isMusic = e.id == "sound_inmap" || e.id == "sound_ingame";
        music += isMusic ? 1 : 0;
        EXPECT_EQ(e.bundle, isMusic ? "audio/game_music" : "audio/game_sound") << e.id;
        EXPECT_TRUE((isMusic ? musics : sounds)->LoadAsset<engine::SoundAsset>(e.asset)) << e.id;
        // The same asset must be absent from the other bundle, so a sound packed into both fails
        // here even though the line above passes.
        EXPECT_FALSE((isMusic ? sounds : musics)->LoadAsset<engine::SoundAsset>(e.asset)) << e.id;
    }
    // Counts entries, not distinct ids: a table that lacks one of the loops gives 1, and one that
    // repeats a loop gives 3.
    EXPECT_EQ(music, 2);
}

}  // namespace
