// Checks of the art generator, run by CTest: it generates the whole set twice into a scratch
// folder and verifies that the output is complete, readable, deterministic and distinct.
//   artgen_check SCRATCH_DIR

#include <cairo.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/artgen/Catalog.h"
#include "tools/artgen/Generator.h"
#include "tools/artgen/Painter.h"

namespace fs = std::filesystem;

namespace {

int g_failures = 0;

void Fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    ++g_failures;
}

std::vector<std::uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::vector<std::uint8_t>> ReadTree(const fs::path& root) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = Read(entry.path());
        }
    }
    return files;
}

// The alpha mask (alpha above half) of a PNG, or empty when it does not decode to w x h.
std::vector<bool> Mask(const fs::path& png, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    std::vector<bool> mask;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) == w &&
        cairo_image_surface_get_height(s) == h) {
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                mask.push_back((px >> 24) > 127);
            }
        }
    }
    cairo_surface_destroy(s);
    return mask;
}

// Whether any pixel of a PNG is not fully transparent.
bool Visible(const fs::path& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    bool visible = false;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < cairo_image_surface_get_height(s) && !visible; ++y) {
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x) {
                if (data[y * stride + x * 4 + 3] != 0) {
                    visible = true;
                    break;
                }
            }
        }
    }
    cairo_surface_destroy(s);
    return visible;
}

// A picture reduced to a kGrid x kGrid grid of premultiplied RGBA averages in 0..1, so pictures of
// different sizes compare cell by cell; empty when the PNG does not decode.
constexpr int kGrid = 48;
using Thumb = std::vector<std::array<double, 4>>;

Thumb Thumbnail(const fs::path& png) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    Thumb thumb;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        thumb.assign(kGrid * kGrid, {0, 0, 0, 0});
        std::vector<int> counts(kGrid * kGrid, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint32_t px;
                std::memcpy(&px, data + y * stride + x * 4, 4);
                const int cell = (y * kGrid / h) * kGrid + x * kGrid / w;
                for (int c = 0; c < 4; ++c) thumb[cell][c] += ((px >> (8 * c)) & 0xff) / 255.0;
                ++counts[cell];
            }
        }
        for (int i = 0; i < kGrid * kGrid; ++i) {
            for (double& v : thumb[i]) v /= std::max(1, counts[i]);
        }
    }
    cairo_surface_destroy(s);
    return thumb;
}

// The share of grid cells in which two thumbnails differ plainly: in coverage alone when
// `shapeOnly`, else in coverage or colour.
double Difference(const Thumb& a, const Thumb& b, bool shapeOnly) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        double most = std::fabs(a[i][3] - b[i][3]);
        if (!shapeOnly) {
            for (int c = 0; c < 3; ++c) most = std::max(most, std::fabs(a[i][c] - b[i][c]));
        }
        differ += most > 0.25 ? 1 : 0;
    }
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

// The groups whose pictures are the board's things and the items, drawn without any text.
bool PictureGroup(const std::string& group) {
    for (const char* g : {"pieces", "specials", "obstacles", "layer1_6", "layer7_10", "icons"}) {
        if (group == g) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen_check SCRATCH_DIR\n");
        return 2;
    }
    const fs::path scratch(argv[1]);
    std::error_code ec;
    fs::remove_all(scratch, ec);

    // Deterministic: two runs give byte-identical trees.
    const auto first = artgen::Generate((scratch / "a").string());
    const auto second = artgen::Generate((scratch / "b").string());
    for (const auto& e : first.errors) Fail(e);
    const auto a = ReadTree(scratch / "a");
    const auto b = ReadTree(scratch / "b");
    if (a != b) Fail("two runs differ");
    // A third run into the same folder rewrites nothing.
    const auto again = artgen::Generate((scratch / "a").string());
    if (again.written != 0) Fail("a repeated run rewrote " + std::to_string(again.written) + " files");
    {
        // A changed picture makes its folder's manifest newer, so the bundles are packed again.
        const fs::path picture = scratch / "a" / "art" / "pieces" / "item1.png";
        const fs::path manifest = scratch / "a" / "art" / "manifest.json";
        std::ofstream(picture, std::ios::binary | std::ios::trunc) << "old";
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(manifest, past, ec);
        const auto redrawn = artgen::Generate((scratch / "a").string());
        if (redrawn.written != 1) Fail("a changed picture rewrote " + std::to_string(redrawn.written) + " files");
        if (Read(picture) != a.at("art/pieces/item1.png")) Fail("the changed picture was not drawn again");
        if (fs::last_write_time(manifest, ec) <= past) Fail("the manifest of a changed folder stayed as old as it was");
    }

    const auto sprites = artgen::BuildSprites();
    std::set<std::string> names;
    std::map<std::vector<std::uint8_t>, std::string> byContent;
    for (const auto& s : sprites) {
        names.insert(s.name);
        const fs::path file = scratch / "a" / "art" / s.group / (s.name + ".png");
        const auto mask = Mask(file, s.width, s.height);
        if (mask.empty()) {
            Fail(s.name + ": missing or unreadable");
            continue;
        }
        if (!Visible(file)) Fail(s.name + ": blank picture");
        const auto& bytes = a.at(fs::relative(file, scratch / "a").string());
        const auto [it, fresh] = byContent.emplace(bytes, s.name);
        if (!fresh) Fail(s.name + " looks exactly like " + it->second);
    }

    // Names the game asks for, spelled as its name helpers and views spell them.
    const char* required[] = {
        "item1", "item6", "item3_color", "element_item1", "element_bomb_fly", "bomb_horizontal", "bomb_vertical", "bomb_big", "bomb_fly", "rainbow",
        "package3", "package3_color2", "icecube2", "egg1", "vase2", "cake3", "bubble3", "co_hardmachine",
        "washingmachine1", "hardice1", "statue3", "curtain_middle_3", "icecage2", "icecage1_back", "susliks1",
        "glassbox5", "nut3", "reward1", "co_button", "chainright", "chainleft", "basket", "tapeline_1",
        "undercream", "paintcan_open", "co_explodebox", "piggy", "cups", "co_fruitbox", "crystal2", "rocket1",
        "co_neonbox", "chess", "co_hardpipe", "dogfood", "wardrobe", "pearloyster_open", "pearloyster_close",
        "phonograph", "pumpkin2", "luckybag0", "luckybag3", "lantern2", "tiles", "seedbox", "seed0", "seed2",
        "softsweets4", "co_emitter", "duckling4", "molebox4", "treasurebottle2", "co_juicebox", "co_colormachine",
        "co_icebox", "co_fourflower", "papercrane_bottle", "fruit", "palette", "growgrass",
        "co_item2", "co_package_color", "co_package", "co_bird", "colormachine3", "flower4", "co_dogfood",
        "co_bowtiebox", "co_pumpkin", "co_icecube", "co_seed", "grid0", "grid1", "board_angle1", "board_angle16",
        "neonbox_3_0", "neonbox_6_9", "neonbox_shadow6", "link1", "link4", "link_ex3", "bubble2_6",
        "tapeline_1_down_2", "tapeline_1_up_3", "tapeline_1_1", "rocket5", "c_item_rainbow", "c_item_hammer_big",
        "c_item_5moves", "c_flag_double", "c_inf_heart", "c_item_gems", "c_coin_1", "c_heart_1", "c_collect_star1",
        "c_btn_green_red", "c_board1_1", "c_roomlist_row", "c_close_btn1", "c_gift_3_open2", "c_language_english", "c_language_thai",
        "loading_bg", "loading_logo", "loading_bar_bg", "loading_bar_fill", "login_bg", "c_idfa_13", "c_idfa_14",
        "g_banner1", "g_banner1_1", "g_banner1_2", "g_board4_2", "g_board6_1", "g_board_decorate_2",
        "g_board_decorate1_1", "g_board6_shadow", "g_item_number_bg", "g_plus", "g_btn_sound_on", "g_btn_sound_off",
        "g_btn_music_on", "g_btn_music_off", "c_setting_btn_1", "c_setting_btn_2",
        "g_pass_bg", "g_pass_l1_1", "g_pass_v_2", "g_pass_ribbon_2", "g_pass_complete_1", "g_pass_underflag",
        "g_bar5_1", "g_bar5_3", "a_sail0", "a_sail3", "a_pass_level_bg1", "a_pass_level_bg2", "c_moves_add3", "c_moves_add5", "progress_bg_blue",
        "progress_bg_purple", "progress_bg_red", "c_itemingame_light", "c_board_decorate1_2",
        "Effect_VIPGlow",
        "g_bar3_1", "g_bar3_3",
        "g_addstepdraw_bg000", "g_addstepdraw_bg002", "g_addstepdraw_bg005", "icon_video",
        "c_gift_3_openbox", "c_gift_3_opentop", "c_gift_11", "c_gift_11_close", "c_gift_11_open1", "c_gift_11_open3",
        "c_gift_11_openbox", "c_gift_11_opentop", "c_diamond_1", "c_congratulations", "c_reward", "c_vipprivilege",
        "a_bank_piggy_pic1", "a_bank_piggy_pic3", "a_bank_piggy_upgrade1", "a_bank_piggy_upgrade3",
        "a_bank_piggy_big1", "a_bank_piggy_big3", "bank_safe_big_1", "bank_safe_big_3",
        "language_english_mini", "language_chinesesimplified_mini", "language_thai_mini"};
    for (const char* name : required) {
        if (!names.count(name)) Fail(std::string("no sprite ") + name);
    }
    // The gift and endless-rewards windows' pictures.
    for (const char* name : {"sig_daze", "sig_dazhe2", "heart", "endlessgift_bg1_bg", "endlessgift_bg1_bg2", "a_safe_ad_r",
                             "a_safe_ad_b"}) {
        if (!names.count(name)) Fail(std::string("no sprite ") + name);
    }

    // The rooms: backgrounds, furniture and base forms, build icons and variant buttons, the room
    // list's and welcome window's pictures; and the room bundles' templates beside their atlases.
    for (const char* name : {"room1_bg", "room2_bg", "room3_bg", "r1_sofa_1", "r1_sofa_3", "r1_sofa_1_top", "r1_sofa_base",
                             "r1_table_base", "icon_r1_sofa", "r1_sofa_2_mini", "icon_r3_mobile", "r3_mobile_2_mini", "m_room1",
                             "m_room3", "r1_preview", "r2_preview", "r3_preview", "staytuned_bg2"}) {
        if (!names.count(name)) Fail(std::string("no sprite ") + name);
    }
    for (const char* file : {"art/rooms/room1/p_r1_sofa_1.template", "art/rooms/room1_initial/p_r1_sofa_base.template",
                             "art/rooms/room2/p_room2_bg.template", "art/rooms/room3/Effect_Room3Fireflies.template"}) {
        if (!a.count(file)) Fail(std::string("no room template ") + file);
    }

    // The room windows' pictures.
    for (const char* name : {"c_accept_stamp", "c_accept_aim", "c_room_selected", "c_room_glow", "g_lock", "g_tick", "c_bar4",
                             "c_progress_fill", "c_boardbanner1", "c_boardbanner3", "c_board1_3", "c_board1_5"}) {
        if (!names.count(name)) Fail(std::string("no sprite ") + name);
    }

    // The teams' and leaderboards' pictures: faces, frames, medals, logos, country cards, emoji and
    // the lives-help button.
    {
        std::vector<std::string> social = {"emoji_angry", "emoji_deyi", "team_btn5", "team_btn5_1", "us", "gb", "jp", "ranking_01", "ranking_02",
                                           "team_crown", "team_activity_1", "team_activity_2", "team_activity_3", "team_loading"};
        for (int i = 1; i <= 10; ++i) social.push_back("portrait" + std::to_string(i));
        for (int i = 1; i <= 62; ++i) social.push_back("portrait_" + std::to_string(i));
        for (int i = 1; i <= 4; ++i) social.push_back("portrait_frame" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) social.push_back("c_rank" + std::to_string(i));
        for (int i = 0; i <= 9; ++i) social.push_back("team_logo_" + std::to_string(i));
        for (const std::string& name : social)
            if (!names.count(name)) Fail("no sprite " + name);
    }

    // The calendar gifts' day cells and the points badge.
    for (const char* name : {"a_sevenday_today", "a_sevenday_day", "a_sevenday_claimed", "points"}) {
        if (!names.count(name)) Fail(std::string("no sprite ") + name);
    }

    // The stage race's pictures: the 44 portraits of the name panel, the lanes' faces, the three
    // ranks' boxes and badges, the car, its lane and the finish line.
    {
        std::vector<std::string> race = {"emoji_sad", "emoji_bang", "mergerace_car", "mergerace_lane", "mergerace_finish"};
        for (int i = 1; i <= 44; ++i) race.push_back("portrait" + std::to_string(i));
        for (int i = 1; i <= 3; ++i) {
            race.push_back("mergeracebox" + std::to_string(i) + "_close");
            race.push_back("paiming_" + std::to_string(i));
        }
        for (const std::string& name : race)
            if (!names.count(name)) Fail("no sprite " + name);
    }

    // The boot screen's pictures are built-in resources too, the same bytes as in the art folder.
    for (const auto& s : sprites) {
        if (s.group != artgen::kBuiltInGroup) continue;
        const std::string file = s.group + "/" + s.name + ".png";
        const auto builtIn = a.find("resources/" + file);
        if (builtIn == a.end() || builtIn->second != a.at("art/" + file)) Fail(s.name + ": no built-in copy");
    }

    // The six pieces differ in silhouette, not only in colour.
    std::vector<std::vector<bool>> pieces;
    for (int c = 1; c <= 6; ++c) {
        pieces.push_back(Mask(scratch / "a" / "art" / "pieces" / ("item" + std::to_string(c) + ".png"), artgen::kCell,
                              artgen::kCell));
    }
    for (int i = 0; i < 6; ++i) {
        for (int j = i + 1; j < 6; ++j) {
            if (pieces[i].size() != pieces[j].size() || pieces[i].empty()) continue;
            int differ = 0;
            for (std::size_t k = 0; k < pieces[i].size(); ++k) differ += pieces[i][k] != pieces[j][k] ? 1 : 0;
            if (differ < static_cast<int>(pieces[i].size() / 20)) {
                Fail("pieces " + std::to_string(i + 1) + " and " + std::to_string(j + 1) + " have nearly one shape");
            }
        }
    }

    // The board's things and the items are pictures: none of them draws a letter or a digit.
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        for (const auto& s : sprites) {
            if (!PictureGroup(s.group)) continue;
            cairo_t* cr = cairo_create(surface);
            const long before = artgen::StrokeTextDraws();
            s.draw(cr, s.width, s.height);
            cairo_destroy(cr);
            if (artgen::StrokeTextDraws() != before) Fail(s.name + ": a picture with text on it");
        }
        cairo_surface_destroy(surface);
    }

    // Every obstacle kind's picture differs plainly from every other kind's, and in shape from
    // every piece, so no kind is taken for another or for a piece.
    {
        const auto art = scratch / "a" / "art";
        std::vector<std::pair<std::string, Thumb>> kinds;
        std::set<int> seen;
        for (const auto& s : sprites) {
            if (s.element == 0 || !seen.insert(s.element).second) continue;
            kinds.emplace_back(s.name, Thumbnail(art / s.group / (s.name + ".png")));
        }
        if (kinds.size() < 40) Fail("only " + std::to_string(kinds.size()) + " obstacle kinds have a picture");
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            for (std::size_t j = i + 1; j < kinds.size(); ++j) {
                if (Difference(kinds[i].second, kinds[j].second, false) < 0.08) {
                    Fail("the obstacle pictures " + kinds[i].first + " and " + kinds[j].first + " look alike");
                }
            }
            for (int c = 1; c <= 6; ++c) {
                const auto piece = Thumbnail(art / "pieces" / ("item" + std::to_string(c) + ".png"));
                if (Difference(kinds[i].second, piece, true) < 0.06) {
                    Fail("the obstacle picture " + kinds[i].first + " has the shape of piece " + std::to_string(c));
                }
            }
        }
        // The item icons: one picture per item, whatever its count or size mark.
        std::vector<std::pair<std::string, Thumb>> items;
        for (const auto& s : sprites) {
            if (!s.name.starts_with("c_item_") || s.name.ends_with("_1") || s.name.ends_with("_big")) continue;
            items.emplace_back(s.name, Thumbnail(art / s.group / (s.name + ".png")));
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                if (Difference(items[i].second, items[j].second, false) < 0.08) {
                    Fail("the item icons " + items[i].first + " and " + items[j].first + " look alike");
                }
            }
        }
    }

    // Sounds: every name is a readable WAV with sound in it; the music loops are 8 seconds.
    for (const auto& s : artgen::BuildSounds()) {
        const auto it = a.find(std::string(s.music ? "music/" : "sound/") + s.name + ".wav");
        if (it == a.end() || it->second.size() < 44 || std::memcmp(it->second.data(), "RIFF", 4) != 0) {
            Fail("sound " + s.name + " missing or not a WAV file");
            continue;
        }
        const std::size_t samples = (it->second.size() - 44) / 2;
        if (samples == 0) Fail("sound " + s.name + " is empty");
        if (s.music && samples != 8u * 22050u) Fail("music " + s.name + " is not 8 s long");
    }
    for (const char* name : {"sound_button1", "sound_eatblock", "sound_icecube"}) {
        if (!a.count(std::string("sound/") + name + ".wav")) Fail(std::string("no sound ") + name);
    }
    for (const char* name : {"sound_ingame", "sound_inmap", "sound_inmap_room1", "sound_inmap_room2", "sound_inmap_room3"}) {
        if (!a.count(std::string("music/") + name + ".wav")) Fail(std::string("no music ") + name);
        if (a.count(std::string("sound/") + name + ".wav")) Fail(std::string("music among the sounds: ") + name);
    }

    // Each room has a tune of its own.
    for (const char* name : {"sound_inmap_room1", "sound_inmap_room2", "sound_inmap_room3"}) {
        const auto room = a.find(std::string("music/") + name + ".wav");
        const auto map = a.find("music/sound_inmap.wav");
        if (room != a.end() && map != a.end() && room->second == map->second) Fail(std::string(name) + " is the map's own music");
    }

    fs::remove_all(scratch, ec);
    std::printf("artgen_check: %zu sprites, %d failures\n", sprites.size(), g_failures);
    return g_failures == 0 ? 0 : 1;
}
