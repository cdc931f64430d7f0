// The room on the map: the furniture objects in their slots, the background and ambient
// effects, the animated builds and the room-complete sequence.

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/kernel/State.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/Utf8Text.h"
#include "framework/tools/time/Timer.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "home/scene/BuildEffectMaker.h"
#include "home/scene/GrowAnim.h"
#include "home/scene/SceneComponents.h"
#include "player/GlobalVars.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"

namespace {

constexpr const char* kTag = "UserRoomManager";
constexpr int kSlotCount = 30;
// Seconds between two furniture starts in the complete sequence: the first starts at 0, the second
// at 0.35, the third at 0.7.
constexpr float kCompleteStep = 0.35f;

// The furniture objects of the shown room; slot id - 1.
std::array<engine::Ref<engine::GameObject>, kSlotCount>& Slots() {
    static std::array<engine::Ref<engine::GameObject>, kSlotCount> slots;
    return slots;
}

// The scene's components are read from templates by class name; the room scene registers
// them before any room object or boot scene is built.
[[maybe_unused]] const bool kComponentsRegistered = [] {
    RegisterRoomSceneComponents();
    return true;
}();

// Takes the object from the current state's own pool when that state has companions, else from the
// shared pool. The result can be null, and callers must check it.
engine::GameObject* CreateFromPool(const std::string& name, engine::Transform* parent) {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    engine::GameObject* obj = nullptr;
    if (companions) {
        obj = companions->Pool.CreateTemplate(name, parent, SceneObjectPool::CacheLevel::NoCache);
    } else {
        obj = SceneObjectPool::Instance().CreateTemplate(name, parent, SceneObjectPool::CacheLevel::NoCache, true);
    }
    // Objects draw on their layer's object layer, so the map camera that draws the room draws them.
    if (obj && parent) AppExtensions::SetLayer(obj, parent->gameObject()->layer);
    return obj;
}

void Place(engine::GameObject* obj, const ViewData& view) {
    obj->transform()->localScale = view.scale;
    obj->transform()->localPosition = view.pos;
}

// Re-sets every renderer's sprite by name from the loaded atlases. A renderer without a sprite
// is left alone; the first time that happens for a template it is marked in the store and
// logged, so the fault is told once per template and installation.
void ResetSprites(engine::GameObject* obj, const std::string& resName) {
    for (engine::SpriteRenderer* renderer : obj->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        if (renderer->sprite) {
            AppExtensions::SetSprite(renderer, renderer->sprite->name());
            continue;
        }
        const std::string key = "FurnitureError" + resName;
        if (DB::GetInt(key, 0) == 1) continue;
        DB::SetInt(key, 1);
        GameDebug::LogError("FurnitureError", resName);
        GameDebug::LogError("FurnitureError", renderer->gameObject()->name());
    }
}

// Templates whose animated builds were completed without an appear animation, logged once each.
std::set<std::string>& NoGrowLogged() {
    static std::set<std::string> logged;
    return logged;
}

void DestroyObject(engine::GameObject* obj) {
    if (!obj) return;
    // Renamed first: destruction waits for the frame's end, and a refresh in the same frame
    // must not take the dying object for the slot's.
    obj->SetName("");
    engine::Object::Destroy(obj);
}

// Turns a recorded variant number into the variant to show. An unknown number falls back to the
// first entry with a log. Null comes back only when the furniture has no variants at all, so
// callers must be ready for it.
const FurnitureData::Item* RecordedVariant(const FurnitureData& furniture, int objId) {
    if (const FurnitureData::Item* item = furniture.GetItem(objId)) return item;
    if (furniture.iconDatas.empty()) return nullptr;
    GameDebug::LogError(kTag, "furniture " + std::to_string(furniture.id) + " has no variant " + std::to_string(objId) +
                                  "; variant 1 is shown");
    return &furniture.iconDatas.front();
}

}  // namespace

// Takes the zero-based place, not the furniture id. An id of 0 arrives here as -1 and gives null,
// as does a slot whose object is gone.
engine::GameObject* RoomManager::GetSlot(int index) {
    return index >= 0 && index < kSlotCount ? Slots()[std::size_t(index)].get() : nullptr;
}

// Forgets the objects without destroying them, unlike ClearFurnitures, which does both.
void RoomManager::ClearSlots() {
    for (auto& slot : Slots()) slot = nullptr;
}

// With RefreshRoom the room is rebuilt from nothing; without it the objects stay as they are and
// just the camera, the HUD and the music are brought back. m_enteredRoom is set after the rebuild
// because ClearFurnitures resets it to -1.
void UserRoomManager::EnterAvaliableRoom(int roomIndex, bool RefreshRoom, bool blockHUD) {
    if (RefreshRoom) {
        ClearFurnitures();
        LoadAvaliableRoomFurnitures(roomIndex);
        RefreshStaticRes(roomIndex);
        m_enteredRoom = roomIndex;
    }
    if (engine::Camera* camera = GlobalVars::cameraMap) {
        camera->gameObject()->SetActive(true);
        // The room's bit is added to the mask, so whatever the camera already draws stays visible.
        camera->cullingMask |= 1 << kRoomLayer;
    } else {
        GameDebug::LogError(kTag, "no map camera to show the room with");
    }
    if (!blockHUD) HudLink::Show();
    GameAudioManager::UnPause(0.5f);
    GameAudioManager::AutoPlayMusic();
}

void UserRoomManager::ClearFurnitures() {
    for (auto& slot : Slots()) {
        DestroyObject(slot.get());
        slot = nullptr;
    }
    m_enteredRoom = -1;
}

// Fills the slots from the player's record. A built furniture shows its recorded variant, an
// unbuilt one its base form if it has one, and otherwise its slot stays empty. A room without a
// record is treated as wholly unbuilt.
void UserRoomManager::LoadAvaliableRoomFurnitures(int roomIndex) {
    const RoomData* room = RoomManager::GetRoomByIndex(roomIndex);
    if (!room) return;
    RoomManager::AdaptationRoom(*room);
    const auto record = m_userRooms.find(roomIndex);
    for (const FurnitureData& furniture : room->furnitures) {
        const FurnitureInfo* built = record == m_userRooms.end() ? nullptr : record->second.GetFurniture(furniture.id);
        if (built) {
            if (const FurnitureData::Item* item = RecordedVariant(furniture, built->currentObjId))
                RefreshFurniture(furniture, item->view, false);
        } else if (furniture.baseObj) {
            RefreshFurniture(furniture, furniture.baseView, true);
        }
    }
}

// The old background is removed before the room is checked, so an unknown index leaves the
// background layer empty rather than showing the former room's picture.
void UserRoomManager::RefreshStaticRes(int roomIndex) {
    const RoomData* room = RoomManager::GetRoomByIndex(roomIndex);
    engine::GameObject* bg = engine::GameObject::FindIncludingInactive("DepthBg");
    if (!bg) GameDebug::LogError(kTag, "the scene has no \"DepthBg\"; the room has no background");
    if (bg) {
        // The loop runs over a copy of the child list, so it does not depend on that list while
        // the children are being destroyed.
        for (engine::Transform* child : std::vector<engine::Transform*>(bg->transform()->children().begin(),
                                                                       bg->transform()->children().end()))
            DestroyObject(child->gameObject());
    }
    if (!room) return;
    if (bg && !utf8::IsBlank(room->room_bg.resName)) {
        if (engine::GameObject* obj = CreateFromPool(room->room_bg.resName, bg->transform())) {
            Place(obj, room->room_bg);
            // Picture() finds the background by this name. The old background lost the name in
            // DestroyObject, so it cannot be found in its place during the frame in which both
            // exist.
            obj->SetName("ObjBg");
            ResetSprites(obj, room->room_bg.resName);
        }
    }
    if (engine::Transform* custom = RoomManager::GetDepthLayer(0, true)) {
        // Furniture with a custom depth shares this layer, so the children are told apart by name.
        // An effect whose template name lacks "Effect_" would not be cleared here and would pile
        // up on each refresh.
        for (engine::Transform* child : std::vector<engine::Transform*>(custom->children().begin(), custom->children().end()))
            if (child->gameObject()->name().find("Effect_") != std::string::npos) DestroyObject(child->gameObject());
        for (const ViewData& effect : room->room_effect) {
            if (utf8::IsBlank(effect.resName)) continue;
            if (engine::GameObject* obj = CreateFromPool(effect.resName, custom)) Place(obj, effect);
        }
    }
    LocalUser::currentMapMusic(room->music);
}

// Brings one slot to the wanted view. The object's name holds the furniture id and the template,
// so "Obj3_sofa" asked for again is reused and merely placed anew, while "Obj3_bench" replaces it.
// Without withAgile the callback is not run, except for an id outside 1 to 30, where it runs at
// once.
void UserRoomManager::RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase,
                                       bool withAgile, bool withParticle, float delay, std::function<void()> callBack) {
    const std::string name = "Obj" + std::to_string(furniture.id) + "_" + view.resName;
    const int slot = furniture.id - 1;
    if (slot < 0 || slot >= kSlotCount) {
        GameDebug::LogError(kTag, "furniture id " + std::to_string(furniture.id) + " has no room place");
        if (callBack) callBack();
        return;
    }
    engine::Ref<engine::GameObject>& held = Slots()[std::size_t(slot)];
    engine::GameObject* obj = held.get();
    engine::Ref<engine::GameObject> old;
    if (!obj || obj->name() != name) {
        if (obj) {
            // With an animation the old object stays in view until the new one has finished
            // appearing; without one it goes at once.
            if (withAgile) old = obj;
            else DestroyObject(obj);
        }
        // Emptied before the creation, so a failed one leaves an empty slot and not a handle to
        // the outgoing object.
        held = nullptr;
        obj = CreateFromPool(view.resName, RoomManager::GetDepthLayer(furniture.depth, view.useCustomDepth));
        if (!obj) {
            // A missing template is logged by the pool; the old object goes, and whoever waits
            // on the build goes on.
            DestroyObject(old.get());
            if (withAgile && callBack) callBack();
            return;
        }
        obj->SetName(name);
        held = obj;
    }
    Place(obj, view);
    if (refreshBase) {
        for (engine::SpriteRenderer* renderer : obj->GetComponentsInChildren<engine::SpriteRenderer>(true))
            renderer->sortingOrder -= 1;
    }
    ResetSprites(obj, view.resName);
    if (!withAgile) {
        DestroyObject(old.get());
        return;
    }
    GameAudioManager::PlaySound("sound_changefurniture");
    GameAudioManager::PlaySound("sound_furaudiowithpartical");
    if (withParticle) {
        EffectMakerPlay(obj->transform());
        // The particles get a second's lead: a delay of 0 becomes 1, so the furniture starts to
        // appear once the burst is under way.
        delay += 1.0f;
    }
    // The callbacks run later, when the object may have been destroyed by another refresh. They
    // hold a Ref and ask it again instead of keeping the raw pointer.
    engine::Ref<engine::GameObject> self(obj);
    // Shared by all copies of the completion callback, so the old object is removed and the caller
    // told once, however often the animation reports its end.
    auto done = std::make_shared<bool>(false);
    GrowAnimMakerPlay(
        obj->transform(),
        [self] {
            if (engine::GameObject* o = self.get(); o && !o->activeSelf()) o->SetActive(true);
        },
        [old, done, callBack] {
            if (*done) return;
            *done = true;
            DestroyObject(old.get());
            if (callBack) callBack();
        },
        delay, withParticle);
}

engine::GameObject* UserRoomManager::GetFurnitureObject(const FurnitureData& furniture) const {
    return RoomManager::GetSlot(furniture.id - 1);
}

// Plays the build particles for an object: through its own BuildEffectMaker when it has one, else
// through the common effect placed on the effect layer.
void UserRoomManager::EffectMakerPlay(engine::Transform* trans) {
    if (!trans) return;
    if (auto* maker = trans->gameObject()->GetComponent<BuildEffectMaker>()) {
        maker->PlayEffect();
        return;
    }
    auto effect = EffectManager::CreateEffect<ParticleEffect>(BuildEffectMaker::kEffectName);
    engine::GameObject* obj = effect->EffectObj();
    engine::Transform* layer = RoomManager::GetEffectDepthLayer();
    if (!obj || !layer) return;
    effect->SetTarget(layer, true, false);
    obj->transform()->localScale = {100.0f, 100.0f, 0.0f};
    // The local position is copied as it is from one parent to another, so the effect lands on the
    // furniture only while the depth layers and the effect layer share origin and scale.
    obj->transform()->localPosition = trans->localPosition;
    effect->SetAudio("sound_furaudiowithpartical");
    effect->Play();
}

// Plays the appear animation and sees that both callbacks run even where there is none to play. A
// null trans is the exception: it returns without calling either.
void UserRoomManager::GrowAnimMakerPlay(engine::Transform* trans, std::function<void()> onStart,
                                        std::function<void()> onComplete, float delay, bool needEndEffect) {
    if (!trans) return;
    auto* maker = trans->gameObject()->GetComponent<GrowAnimMaker>();
    // True means the maker has taken over the callbacks. They are handed over as copies here, so
    // the fallback below still has them when it returns false.
    if (maker && maker->PlayGrowAgile(delay, onStart, onComplete, needEndEffect)) return;
    // Without a maker, or a maker without selectors, nothing would ever call back and the build
    // and change sequences would wait for good: the object appears after the delay and both
    // callbacks run once.
    std::string templateName = trans->gameObject()->name();
    // Cuts off the part up to the first underscore: "Obj3_sofa_red" becomes "sofa_red". The log
    // set is thus keyed by template, and two furniture sharing one template log once.
    if (const auto cut = templateName.find('_'); cut != std::string::npos) templateName = templateName.substr(cut + 1);
    if (NoGrowLogged().insert(templateName).second)
        GameDebug::LogError(kTag, "the template " + templateName +
                                      (maker ? " has no GrowAnimSelector" : " has no GrowAnimMaker") +
                                      "; it appears without an animation");
    // A negative delay counts as 0. onStart goes first because it makes the object active, and
    // onComplete may already remove the old one.
    Timer::AddDelayFunc(std::max(delay, 0.0f), [onStart, onComplete] {
        if (onStart) onStart();
        if (onComplete) onComplete();
    });
}

// Clears the stage for the complete sequence. Furniture with a base form goes back to it, and the
// rest is switched off but kept in its slot, so a later RefreshFurniture can reuse it by name and
// switch it on when its animation starts.
void UserRoomManager::HideAllFurniture(int roomIndex) {
    const RoomData* room = RoomManager::GetRoomByIndex(roomIndex);
    if (!room) return;
    for (const FurnitureData& furniture : room->furnitures) {
        if (furniture.baseObj) {
            RefreshFurniture(furniture, furniture.baseView, true);
        } else if (engine::GameObject* obj = GetFurnitureObject(furniture)) {
            obj->SetActive(false);
        }
    }
}

// Compares priority, then group, then order within the group: (1, 2, 5) comes before (1, 3, 0),
// because the group decides before the order is looked at. Full ties keep their present sequence.
void UserRoomManager::RoomDisplaySort(std::vector<FurnitureData>& list) {
    std::stable_sort(list.begin(), list.end(), [](const FurnitureData& a, const FurnitureData& b) {
        if (a.unlockPriority != b.unlockPriority) return a.unlockPriority < b.unlockPriority;
        if (a.unlockGroup != b.unlockGroup) return a.unlockGroup < b.unlockGroup;
        return a.unlockOrder < b.unlockOrder;
    });
}

// Lets the room's furniture appear one after another and then plays the room's own effect. An
// unknown room or one without furniture returns at once, and onFinish is not called.
void UserRoomManager::PlayNewCompleteEffect(int roomIndex, std::function<void()> onFinish) {
    RoomData* room = RoomManager::GetEditableRoomByIndex(roomIndex);
    if (!room || room->furnitures.empty()) return;
    // Sorts the room's own list in place, not a copy, so whoever reads this room's furniture
    // afterwards sees the display order too.
    RoomDisplaySort(room->furnitures);
    const auto record = m_userRooms.find(roomIndex);
    const std::size_t count = room->furnitures.size();
    auto finish = std::make_shared<std::function<void()>>(std::move(onFinish));
    for (std::size_t i = 0; i < count; ++i) {
        const FurnitureData& furniture = room->furnitures[i];
        const bool last = i + 1 == count;
        std::function<void()> callBack;
        // The last furniture alone carries the callback, so the closing effect waits for the end
        // of its animation. The lambda keeps this, so the manager must outlive the sequence.
        if (last) callBack = [this, finish] { PlayFurnitureCompleteEffect(*finish); };
        const FurnitureInfo* built = record == m_userRooms.end() ? nullptr : record->second.GetFurniture(furniture.id);
        // A furniture without a record is shown as variant 1, so the sequence shows the whole room
        // and not just what has been built.
        const FurnitureData::Item* item = RecordedVariant(furniture, built ? built->currentObjId : 1);
        if (!item) {
            // Content the loader refuses: a furniture without a variant. The sequence still ends.
            if (callBack) callBack();
            continue;
        }
        // All calls are made in this one pass and the delays spread them out. With five furniture
        // the last gets 0.35 * 4 = 1.4 seconds.
        RefreshFurniture(furniture, item->view, false, true, false, kCompleteStep * float(i), callBack);
    }
}

// Plays the closing effect, with the music paused from its start to its completion. Without an
// effect layer or an effect object the effect is still played, just not attached or scaled.
void UserRoomManager::PlayFurnitureCompleteEffect(std::function<void()> onFinish) {
    auto effect = EffectManager::CreateEffect<ParticleEffect>("Effect_RoomCom");
    if (engine::Transform* layer = RoomManager::GetEffectDepthLayer(); layer && effect->EffectObj()) {
        effect->SetTarget(layer, true, false);
        effect->EffectObj()->transform()->localScale = {100.0f, 100.0f, 0.0f};
    }
    auto once = std::make_shared<std::function<void()>>(std::move(onFinish));
    effect->OnStart([] {
        GameAudioManager::Pause(0.5f);
        GameAudioManager::PlaySound("sound_buildfinish");
    });
    effect->Play();
    effect->OnComplete(
        [once] {
            GameAudioManager::UnPause(0.5f);
            if (*once) {
                // The callback is moved out and the holder emptied before it runs, so a second
                // completion, or one caused by the callback itself, finds nothing left to call.
                auto run = std::move(*once);
                *once = nullptr;
                run();
            }
        },
        2.0f);
}

// Returns the background that RefreshStaticRes made, even under an inactive layer, or null when
// the room has none.
engine::GameObject* UserRoomManager::Picture() const {
    engine::GameObject* bg = engine::GameObject::FindIncludingInactive("DepthBg");
    engine::Transform* picture = bg ? bg->transform()->Find("ObjBg") : nullptr;
    return picture ? picture->gameObject() : nullptr;
}
