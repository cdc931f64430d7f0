#pragma once
// The home decoration's rooms: each room's background, every furniture in each of its variants
// and its base form, the build window's icons and variant minis, the room list's and welcome
// window's pictures, the object templates of the room bundles and the name of each room's music.
//
// Placement: the templates are placed by the room configuration's views in world units (100
// pixels to the unit) around the room's centre, and the background is 1440 x 2340 pixels with its
// always-visible part 1080 x 1920 in the middle. Each furniture is drawn at the place its view puts
// it: the background leaves wall and floor where the furniture stands, and the room list's
// pictures show the furniture at those places.

#include <string>
#include <vector>

#include "tools/artgen/Catalog.h"

namespace artgen {

// One text file of a room bundle: a path below the art folder and its text.
struct RoomFile {
    std::string path;
    std::string text;
};

// Every room picture. Groups: "rooms/room<id>/room<id>_atlas.atlas" (background, furniture,
// effect sprites), "rooms/room<id>/room<id>_atlas_ui.atlas" (icons and minis),
// "rooms/room<id>_initial/room<id>_atlas_initial.atlas" (base forms) and "chapter" (the room
// list's and welcome window's pictures, packed into the map's chapter bundle).
std::vector<SpriteSpec> RoomSprites();

// The object templates of the room bundles, beside the atlas folders: each variant view's and
// base view's template, the background's and each ambient effect's.
std::vector<RoomFile> RoomTemplates();

// The map music of every room ("sound_inmap_room" + id).
std::vector<std::string> RoomMusic();

}  // namespace artgen
