// The room content check: the game's own rooms pass, and a small sound set of rooms is refused
// once for each fault broken into it, with a line naming the fault.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tools/roomcheck/RoomCheck.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The folder is a compile-time definition, so the tests find the built program and the generated
// art whatever the working directory. Pass a relative path: with `/`, an absolute one would
// replace the folder instead of extending it.
fs::path Built(const std::string& relative) { return fs::path(HOLLOWTOP_TEST_BINARY_DIR) / relative; }

// One room of one furniture with a base form, and everything the room and the home windows name.
struct Fixture {
    // Held in memory until WriteTo turns each of them into one file. A test breaks a value here
    // first and writes afterwards; a change made after WriteTo reaches no file.
    Json setting, order, levels, rewards, agile, art, sounds, music;
    // The key alone decides which bundle folder a template lands in, so moving a template to
    // another bundle means storing it under another key.
    std::map<std::string, Json> templates;  // path below the fixture's folder -> node tree

    // Builds the set that every broken case starts from. Each part has to stay sound, since a
    // fault here would show up in all the cases at once.
    Fixture() {
        // In these nested braces a list made up only of pairs that start with a string becomes an
        // object, and other lists become arrays. One more pair of braces around iconDatas
        // therefore makes it an array of one variant. goldLevel has exactly 7 entries: the cases
        // expect a refusal at 6, and also when a room level of 8 asks for an eighth.
        Json furniture = {{"id", 1},
                          {"depth", 4},
                          {"unlockPriority", 1},
                          {"unlockGroup", 1},
                          {"unlockOrder", 1},
                          {"goldLevel", {1, 1, 2, 2, 3, 3, 4}},
                          {"iconResName", "icon_a"},
                          {"baseObj", true},
                          {"baseView", {{"resName", "p_a_base"}}},
                          {"iconDatas", {{{"id", 1}, {"view", {{"resName", "p_a_1"}}}}}}};
        setting = {{"rooms",
                    {{{"id", 1},
                      {"adaptation", {{"realWidth", 1440}, {"realHeight", 2340}, {"activeWidth", 1080}, {"activeHeight", 1920}}},
                      {"music", ""},
                      {"room_bg", {{"resName", "p_bg"}}},
                      {"room_effect", {{{"resName", "Effect_Dust"}}}},
                      {"furnitures", {furniture}}}}}};
        order = {{"roomIndexA", {1}}, {"localRoomOrder", {{"orders", Json::array()}}}};
        levels = {{"RoomLevelArray", {1}}};
        rewards = {{"DefaultData", {{"roomId", 0}}}, {"Datas", {{{"roomId", 1}}}}};
        // The names come from the checker's own list, so a name added there enters the fixture
        // without an edit here.
        const roomcheck::WindowNames& named = roomcheck::NamedByWindows();
        // Starting from an explicit array keeps the list an empty array, not null, if there are no
        // names to add.
        agile = {{"values", Json::array()}};
        // The order of the list is kept. The case of the missing window Agile erases entry 0 and
        // expects the complaint to name GrowAnim, so that name must stay first.
        for (const std::string& a : named.agiles) agile["values"].push_back({{"Name", a}, {"Id", a}});
        art = {{"pixelsPerUnit", 100}, {"sprites", Json::array()}};
        // The group becomes the folder of the file, which is how a sprite is tied to its atlas:
        // a_1 gets "rooms/room1/room1_atlas.atlas/a_1.png". The lambda appends to art["sprites"],
        // so art has to be assigned before the first call.
        const auto sprite = [this](const std::string& name, const std::string& group) {
            art["sprites"].push_back({{"name", name}, {"file", group + "/" + name + ".png"}});
        };
        for (const std::string& s : named.sprites) sprite(s, "ui");
        sprite("room1_bg", "rooms/room1/room1_atlas.atlas");
        sprite("a_1", "rooms/room1/room1_atlas.atlas");
        sprite("icon_a", "rooms/room1/room1_atlas_ui.atlas");
        // No field of the setting spells out this name, yet the variant's button needs it:
        // removing it must give a missing sprite fault. The same holds for m_room1, the picture in
        // the room list.
        sprite("a_1_mini", "rooms/room1/room1_atlas_ui.atlas");
        // The only sprite in this atlas. One of the cases relies on that: moving a_base elsewhere
        // makes the whole atlas disappear from the manifest.
        sprite("a_base", "rooms/room1_initial/room1_atlas_initial.atlas");
        sprite("m_room1", "chapter");
        sprite("r1_preview", "chapter");
        sounds = {{"sounds", Json::array()}};
        // Order matters here too: the missing sound case erases entry 1 and expects
        // sound_changefurniture in the line.
        for (const std::string& s : named.sounds) sounds["sounds"].push_back({{"name", s}});
        music = {{"sounds", {{{"name", "sound_inmap"}}}}};
        for (const std::string& t : named.templates) templates["assets/bundles/ui/ui_home/" + t + ".template"] = {{"name", t}};
        for (const std::string& e : named.effects) templates["assets/bundles/effect/effects/" + e + ".template"] = {{"name", e}};
        templates["art/art/rooms/room1/p_a_1.template"] = FurnitureTemplate("p_a_1", "a_1");
        // A base form belongs in the room's _initial bundle, while the variant above sits in the
        // main one. A case moves this template across to show that the bundle is checked.
        templates["art/art/rooms/room1_initial/p_a_base.template"] = FurnitureTemplate("p_a_base", "a_base");
        templates["art/art/rooms/room1/p_bg.template"] = {{"name", "p_bg"}, {"components", {{{"type", "SpriteRenderer"}, {"sprite", "room1_bg"}}}}};
        templates["art/art/rooms/room1/Effect_Dust.template"] = {{"name", "Effect_Dust"}};
    }

    // The maker sits on the root and the selector on the child, so the check has to look below the
    // root to pair them. The selector must stay second in Body's components, because a case
    // removes it by index 1.
    static Json FurnitureTemplate(const std::string& name, const std::string& sprite) {
        return {{"name", name},
                {"components", {{{"type", "GrowAnimMaker"}}}},
                {"children",
                 {{{"name", "Body"},
                   {"components", {{{"type", "SpriteRenderer"}, {"sprite", sprite}}, {{"type", "GrowAnimSelector"}}}}}}}};
    }

    // A reference into the setting, so an assignment through it changes what gets written. It
    // needs the setting to be an object with at least one room, and adding a room may invalidate a
    // reference taken earlier.
    Json& Room() { return setting["rooms"][0]; }
    Json& Furniture() { return Room()["furnitures"][0]; }

    static void Write(const fs::path& file, const Json& json) {
        fs::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and complete before a check reads it.
        std::ofstream(file) << json.dump(1);
    }

    // Lays the set out like a game folder and returns the two roots the check takes. Template keys
    // already begin with "assets/" or "art/", so they are joined to the root itself.
    roomcheck::Options WriteTo(const fs::path& root) const {
        const fs::path data = root / "assets/bundles/datas/gamedatas";
        Write(data / "RoomSetting.json", setting);
        Write(data / "RoomOrderConfig.json", order);
        Write(data / "HollowtopSettingData.json", levels);
        Write(data / "BuildProgressRewardSetting.json", rewards);
        Write(data / "Agile.json", agile);
        Write(root / "art/art/manifest.json", art);
        Write(root / "art/sound/manifest.json", sounds);
        Write(root / "art/music/manifest.json", music);
        for (const auto& [path, json] : templates) Write(root / path, json);
        // Filled by position: the assets folder first, then the art folder.
        return {root / "assets", root / "art"};
    }
};

std::string Lines(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += f + "\n";
    return out;
}

// Removes the first sprite of that name and returns at once, because erasing invalidates the
// iterator. An unknown name leaves the list as it was.
void RemoveSprite(Fixture& f, const std::string& name) {
    Json& list = f.art["sprites"];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["name"] == name) {
            list.erase(it);
            return;
        }
    }
}

// The control for the cases below: only because the untouched set gives no fault can a line found
// there be put down to the change made.
TEST(RoomCheckTest, TheSoundFixturePasses) {
    test_support::TempDir dir{"roomcheck"};
    const auto faults = roomcheck::Check(Fixture().WriteTo(dir.Path()));
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

TEST(RoomCheckTest, EachFaultIsRefusedWithALineNamingIt) {
    // `expected` is a part of a line, looked for in all the lines together, so a case still passes
    // when its change causes further faults.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"a repeated room id", [](Fixture& f) { f.setting["rooms"].push_back(f.Room()); }, "room 1: the id is repeated"},
        {"an ordered room not configured", [](Fixture& f) { f.order["roomIndexA"].push_back(5); },
         "room 5 of roomIndexA is not configured"},
        {"a room without furniture", [](Fixture& f) { f.Room()["furnitures"] = Json::array(); }, "room 1 has no furniture"},
        {"a furniture id past 30", [](Fixture& f) { f.Furniture()["id"] = 31; }, "furniture 31: the id is outside 1 to 30"},
        {"a depth of 0", [](Fixture& f) { f.Furniture()["depth"] = 0; }, "the depth 0 is outside 1 to 30"},
        {"a repeated furniture id", [](Fixture& f) { f.Room()["furnitures"].push_back(f.Furniture()); },
         "furniture 1: the id is repeated"},
        {"variant ids not from 1", [](Fixture& f) { f.Furniture()["iconDatas"][0]["id"] = 2; }, "the variant ids are not 1 to 1 in order"},
        {"four variants",
         [](Fixture& f) {
             Json& v = f.Furniture()["iconDatas"];
             // Ids 2 to 4 continue the first variant's 1, so the sequence stays in order and only
             // the count of 4 breaks the limit of 3.
             for (int id = 2; id <= 4; ++id) v.push_back({{"id", id}, {"view", v[0]["view"]}});
         },
         "has 4 variants, more than 3"},
        {"no variant", [](Fixture& f) { f.Furniture()["iconDatas"] = Json::array(); }, "furniture 1 has no variant"},
        {"costs short of level 7", [](Fixture& f) { f.Furniture()["goldLevel"].erase(6); }, "goldLevel has 6 entries; level 7 needs 7"},
        {"a room level past the costs", [](Fixture& f) { f.levels["RoomLevelArray"] = {8}; }, "goldLevel has 7 entries; level 8 needs 8"},
        {"a room level outside 1 to 8", [](Fixture& f) { f.levels["RoomLevelArray"] = {1, 0}; }, "RoomLevelArray entry 1 is level 0"},
        {"a group never offered", [](Fixture& f) { f.Furniture()["unlockGroup"] = 11; }, "unlockGroup 11 is outside 1 to 10"},
        {"an adaptation size of 0", [](Fixture& f) { f.Room()["adaptation"]["activeWidth"] = 0; }, "adaptation activeWidth is 0"},
        {"a view without its template", [](Fixture& f) { f.Furniture()["iconDatas"][0]["view"]["resName"] = "p_gone"; },
         "no template \"p_gone\""},
        {"a base form in the room's main bundle",
         [](Fixture& f) {
             // Copied before the erase, so the same template exists in the wrong bundle only,
             // instead of being missing altogether.
             f.templates["art/art/rooms/room1/p_a_base.template"] = f.templates["art/art/rooms/room1_initial/p_a_base.template"];
             f.templates.erase("art/art/rooms/room1_initial/p_a_base.template");
         },
         "is in the bundle room/room1, not in room/room1_initial"},
        {"a missing icon", [](Fixture& f) { f.Furniture()["iconResName"] = "icon_gone"; }, "missing sprite \"icon_gone\""},
        {"a missing variant button", [](Fixture& f) { RemoveSprite(f, "a_1_mini"); }, "missing sprite \"a_1_mini\""},
        {"a missing list picture", [](Fixture& f) { RemoveSprite(f, "m_room1"); }, "no sprite \"m_room1\""},
        {"a furniture sprite outside the room's atlases",
         [](Fixture& f) {
             RemoveSprite(f, "a_1");
             // Added back under "ui", so the sprite exists but lies outside the room's atlases;
             // removal alone would be a different fault.
             f.art["sprites"].push_back({{"name", "a_1"}, {"file", "ui/a_1.png"}});
         },
         "the sprite \"a_1\" is in none of the room's atlases"},
        {"no atlas for the base forms",
         [](Fixture& f) {
             RemoveSprite(f, "a_base");
             // With a_base now in the main atlas, no file path mentions room1_atlas_initial any
             // more.
             f.art["sprites"].push_back({{"name", "a_base"}, {"file", "rooms/room1/room1_atlas.atlas/a_base.png"}});
         },
         "no atlas \"room1_atlas_initial\""},
        {"a missing room music", [](Fixture& f) { f.Room()["music"] = "sound_gone"; }, "missing sound \"sound_gone\""},
        {"a missing background template", [](Fixture& f) { f.templates.erase("art/art/rooms/room1/p_bg.template"); },
         "the background: no template \"p_bg\""},
        {"a missing ambient effect", [](Fixture& f) { f.Room()["room_effect"][0]["resName"] = "Effect_Gone"; },
         "no template \"Effect_Gone\""},
        {"a maker without a selector",
         [](Fixture& f) { f.templates["art/art/rooms/room1/p_a_1.template"]["children"][0]["components"].erase(1); },
         "the template \"p_a_1\" has a GrowAnimMaker without a GrowAnimSelector"},
        {"a missing window Agile", [](Fixture& f) { f.agile["values"].erase(0); }, "missing Agile \"GrowAnim\""},
        {"a missing window effect", [](Fixture& f) { f.templates.erase("assets/bundles/effect/effects/Effect_RoomCom.template"); },
         "missing effect \"Effect_RoomCom\""},
        {"a missing window template", [](Fixture& f) { f.templates.erase("assets/bundles/ui/ui_home/UIBuild.template"); },
         "missing template \"UIBuild\""},
        {"a missing window sound", [](Fixture& f) { f.sounds["sounds"].erase(1); }, "missing sound \"sound_changefurniture\""},
        {"rewards of a room not configured", [](Fixture& f) { f.rewards["Datas"].push_back({{"roomId", 9}}); },
         "BuildProgressRewardSetting: room 9 is not configured"},
        {"a setting that does not parse", [](Fixture& f) { f.setting = Json::array(); }, "RoomSetting has no list of rooms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture fixture;
        c.breakIt(fixture);
        // A new folder for each case: in a shared one, a template erased from the map would still
        // lie on disk from the case before, and its absence would go unnoticed.
        test_support::TempDir dir{"roomcheck"};
        const auto faults = roomcheck::Check(fixture.WriteTo(dir.Path()));
        const std::string lines = Lines(faults);
        // EXPECT, not ASSERT, so one failing case does not stop the rest.
        EXPECT_NE(lines.find(c.expected), std::string::npos) << lines;
    }
}

// The program over the game's assets and its generated art: the rooms and every name the home
// windows ask for are sound.
TEST(RoomCheckTest, TheGamesRoomsPass) {
    test_support::TempDir scratch{"roomcheck-run"};
    test_support::ChildOptions options;
    options.outPath = scratch.File("out.txt");
    options.errPath = scratch.File("err.txt");
    // Reads the art from the build's generated folder, so both that art and the program must have
    // been built before this test runs.
    const auto run = test_support::RunChild(Built("tools/roomcheck/roomcheck").string(),
                                            {"--assets", std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets", "--art",
                                             Built("generated").string()},
                                            options);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("roomcheck: the room content is sound"), std::string::npos) << run.out;
}

// A broken set gives one line per fault and status 1; a bad command line status 2.
TEST(RoomCheckTest, TheProgramExitsOneForFaultsAndTwoForABadCommandLine) {
    test_support::TempDir dir{"roomcheck"};
    Fixture fixture;
    // One past the upper limit of 30, and the group below is one under its lower limit of 1,
    // giving two independent faults in one furniture.
    fixture.Furniture()["depth"] = 31;
    fixture.Furniture()["unlockGroup"] = 0;
    const roomcheck::Options where = fixture.WriteTo(dir.Path());
    test_support::ChildOptions options;
    options.outPath = dir.File("out.txt");
    options.errPath = dir.File("err.txt");
    const std::string program = Built("tools/roomcheck/roomcheck").string();
    const auto broken = test_support::RunChild(program, {"--assets", where.assets.string(), "--art", where.art.string()}, options);
    EXPECT_EQ(broken.status, 1);
    // Compared whole, unlike the cases above, so the order of the faults, the prefix and the
    // closing count are all fixed by this test.
    EXPECT_EQ(broken.out,
              "roomcheck: room 1, furniture 1: the depth 31 is outside 1 to 30\n"
              "roomcheck: room 1, furniture 1: unlockGroup 0 is outside 1 to 10, so it is never offered\n"
              "roomcheck: 2 faults\n");
    // The --art option is left out here; the next call gives both options and is refused for the
    // extra argument.
    EXPECT_EQ(test_support::RunChild(program, {"--assets", where.assets.string()}, options).status, 2);
    EXPECT_EQ(test_support::RunChild(program, {"--assets", "a", "--art", "b", "--extra"}, options).status, 2);
}

}  // namespace
