// The room's layers in the scene: the 30 numbered depth layers and the named ones below the
// scene's "Room", bound on first use and again whenever a bound object is gone (a new map scene),
// the tutorial's raised layer, and the room's screen fit.

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "framework/tools/logging/GameDebug.h"
#include "home/RoomManager.h"
#include "home/scene/AdaptationRoom.h"
#include "player/GlobalVars.h"

namespace {

constexpr const char* kTag = "RoomManager";
constexpr int kLayerCount = 30;
// The sorting order a raised tutorial layer draws at: above every numbered layer.
constexpr int kFtueLayerOrder = 30;

// The index into depth is the layer number minus one, so "Depth1" sits at 0 and "Depth30" at 29.
// The two lastChange fields are set and cleared together; -1 in lastChangeLayer means no layer is
// raised.
struct Layers {
    engine::Ref<engine::GameObject> room;
    std::array<engine::Ref<engine::SortingGroup>, kLayerCount> depth;
    engine::Ref<engine::Transform> custom;
    engine::Ref<engine::Transform> effect;
    engine::Ref<engine::Transform> icon;
    int lastChangeLayer = -1;
    int lastChangeOrder = -1;
};

Layers& L() {
    static Layers layers;
    return layers;
}

// Looks below the scene root first, so a "Room" elsewhere in the scene is taken only when the root
// is missing or has none of that name. The fallback search also finds an inactive room.
engine::GameObject* FindRoom() {
    if (GlobalVars::sceneRoot) {
        if (engine::Transform* room = GlobalVars::sceneRoot->transform()->Find("Room")) return room->gameObject();
    }
    return engine::GameObject::FindIncludingInactive("Room");
}

// Binds "Room", its numbered layers and "DepthCustom" when no live "Room" is bound.
engine::GameObject* Bind() {
    Layers& l = L();
    if (engine::GameObject* bound = l.room.get()) return bound;
    engine::GameObject* room = FindRoom();
    // All handles are dropped before the new room is read. Otherwise a layer the new room lacks
    // would keep a handle from the former one.
    l.room = room;
    l.custom = nullptr;
    l.effect = nullptr;
    l.icon = nullptr;
    for (auto& group : l.depth) group = nullptr;
    if (!room) {
        GameDebug::LogError(kTag, "the scene has no \"Room\"");
        return nullptr;
    }
    for (engine::Transform* child : room->transform()->children()) {
        const std::string& name = child->gameObject()->name();
        if (name.rfind("Depth", 0) != 0) continue;
        const std::string number = name.substr(5);
        // "DepthCustom" leaves "Custom" and is passed over by the digit test, while "Depth7"
        // leaves "7" and goes on. The limit of two characters also keeps std::stoi within range.
        if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) continue;
        const int k = std::stoi(number);
        // The first child with a number wins: if "Depth7" and "Depth07" both exist, the later one
        // is ignored.
        if (k < 1 || k > kLayerCount || l.depth[std::size_t(k - 1)]) continue;
        auto* group = child->gameObject()->GetComponent<engine::SortingGroup>();
        if (!group) group = child->gameObject()->AddComponent<engine::SortingGroup>();
        l.depth[std::size_t(k - 1)] = group;
    }
    if (engine::Transform* custom = room->transform()->Find("DepthCustom")) l.custom = custom;
    return room;
}

// A named layer below "Room", found again whenever the found object is gone.
engine::Transform* NamedLayer(engine::Ref<engine::Transform>& slot, const char* name) {
    if (engine::Transform* found = slot.get()) return found;
    engine::GameObject* room = Bind();
    engine::Transform* found = room ? room->transform()->Find(name) : nullptr;
    if (!found) GameDebug::LogError(kTag, std::string("the scene's \"Room\" has no \"") + name + "\"");
    slot = found;
    return found;
}

// A number outside 1 to 30 gives null without a log, so callers that want it reported check the
// range themselves. A null for a number in range has been logged here.
engine::SortingGroup* DepthGroup(int layer) {
    if (layer < 1 || layer > kLayerCount) return nullptr;
    Bind();
    engine::SortingGroup* group = L().depth[std::size_t(layer - 1)].get();
    if (!group) GameDebug::LogError(kTag, "the scene's \"Room\" has no layer \"Depth" + std::to_string(layer) + "\"");
    return group;
}

}  // namespace

engine::GameObject* RoomManager::GetRoom() { return Bind(); }

engine::Transform* RoomManager::GetDepthLayer(int depth, bool isCustomDepth) {
    Bind();
    // With isCustomDepth set the depth is not looked at, so a caller may pass 0 with it.
    if (!isCustomDepth && (depth < 1 || depth > kLayerCount)) {
        GameDebug::LogError(kTag, "depth " + std::to_string(depth) + " is outside 1 to 30; the custom layer is used");
        isCustomDepth = true;
    }
    if (isCustomDepth) {
        engine::Transform* custom = L().custom.get();
        if (!custom) custom = NamedLayer(L().custom, "DepthCustom");
        return custom;
    }
    engine::SortingGroup* group = DepthGroup(depth);
    return group ? group->transform() : nullptr;
}

engine::Transform* RoomManager::GetEffectDepthLayer() { return NamedLayer(L().effect, "DepthEffect"); }

engine::Transform* RoomManager::GetIconDepthLayer() { return NamedLayer(L().icon, "DepthIcon"); }

engine::GameObject* RoomManager::ShowFTUELight(int layer) {
    // The former layer is put back before another is raised, so at most one is raised at a time.
    // It also matters when the same layer is asked for twice: without it the second call would
    // save 30 as the layer's own order and the real one would be lost.
    HideFTUELight();
    if (layer < 1 || layer > kLayerCount) {
        GameDebug::LogError(kTag, "the tutorial names room layer " + std::to_string(layer) + ", outside 1 to 30");
        return nullptr;
    }
    engine::SortingGroup* group = DepthGroup(layer);
    if (!group) return nullptr;
    L().lastChangeLayer = layer;
    L().lastChangeOrder = group->sortingOrder;
    group->sortingOrder = kFtueLayerOrder;
    return group->gameObject();
}

void RoomManager::HideFTUELight() {
    Layers& l = L();
    if (l.lastChangeLayer == -1) return;
    // The record is copied and cleared before the layer is looked up, so a second call does
    // nothing even when the layer could not be found.
    const int layer = l.lastChangeLayer;
    const int order = l.lastChangeOrder;
    l.lastChangeLayer = -1;
    l.lastChangeOrder = -1;
    if (engine::SortingGroup* group = DepthGroup(layer)) group->sortingOrder = order;
}

int RoomManager::LastChangeLayer() { return L().lastChangeLayer; }

void RoomManager::AdaptationRoom(const RoomData& room) {
    engine::GameObject* root = Bind();
    ::AdaptationRoom* fit = root ? root->GetComponent<::AdaptationRoom>() : nullptr;
    if (!fit) {
        if (root) GameDebug::LogError(kTag, "the scene's \"Room\" has no AdaptationRoom; the room is not fitted");
        return;
    }
    fit->SetRoomAdaptation(room.adaptation);
}

void RoomManager::ResetScene() {
    Layers& l = L();
    // Drops the handles without destroying any object or putting a raised layer's order back. The
    // next call that needs the room binds it afresh.
    l = Layers{};
    ClearSlots();
}
