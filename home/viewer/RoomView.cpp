/*
 * Shows one room in a separate view with its own camera, letting the built furniture appear piece
 * by piece. LoadRoom picks the room and waits for its bundles, Show sets up the background,
 * effects and base forms, and AppearSequence then brings in the furniture until PlayCompleteEffect
 * reveals the close button. The state is shared by the whole class, so one room is shown at a
 * time. Waiting routines carry the serial they were started with and stop once s_serial has moved
 * on, which LoadRoom, Hide and Reset all bring about. Hide empties the view but keeps it for the
 * next room, while Reset drops it.
 */
#include "home/viewer/RoomView.h"

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Controls.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "home/UserRoomManager.h"
#include "home/scene/AdaptationRoom.h"
#include "home/scene/GrowAnim.h"
#include "player/GlobalVars.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"

namespace {

constexpr const char* kTag = "RoomView";
constexpr float kMusicFade = 0.5f;
constexpr float kAfterBurst = 2.0f;
// A bundle load that never reports back is given up after this long, so the viewer still shows.
constexpr float kBundleWaitLimit = 150.0f;

// True for an empty string as well as for one of nothing but spaces, tabs and line breaks, since
// the search finds no other character in either.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// Logs a missing part and returns null instead of failing. A null parent counts as missing too, so
// when "Room" is absent the layers below it are logged one by one.
engine::Transform* Child(engine::Transform* under, const std::string& name) {
    engine::Transform* t = under ? AppExtensions::FindTransform(under, name) : nullptr;
    if (!t) GameDebug::LogError(kTag, "the viewer has no \"" + name + "\"");
    return t;
}

// Re-sets every sprite below the object by name from the loaded atlases; renderers without a
// sprite are left alone.
void ResetSprites(engine::GameObject* object) {
    for (engine::SpriteRenderer* r : object->GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (r->sprite) AppExtensions::SetSprite(r, r->sprite->name());
}

void Place(engine::GameObject* object, const ViewData& view) {
    engine::Transform* t = object->transform();
    t->localScale = view.scale;
    t->localPosition = view.pos;
}

// Holds both the furniture id and the template, such as "Obj3_sofa", so comparing names is enough
// to tell whether a slot already shows the wanted form.
std::string ObjectName(const FurnitureData& f, const ViewData& view) { return "Obj" + std::to_string(f.id) + "_" + view.resName; }

// The templates whose objects carry no appear animation, logged once each.
std::set<std::string>& NoAnimLogged() {
    static std::set<std::string> logged;
    return logged;
}

void Destroy(engine::GameObject* object) {
    if (!object) return;
    // Renamed first: the destruction is deferred to the end of the frame.
    object->SetName("");
    engine::Object::Destroy(object);
}

// Runs the viewer's routines where no application runs them (tools, tests): a component on the
// viewer's parent, which stays active while the viewer comes and goes.
class RoomViewRoutineHost final : public engine::Component {};

// Uses the application's routine runner when there is one, else a component on the scene root,
// which is added once and then reused. It must not be the viewer itself: the viewer is inactive
// while its bundles load. With neither, the routine is dropped with a log.
void StartRoutine(engine::Routine routine) {
    if (App::Loader()) {
        App::StartRoutineWork(std::move(routine));
        return;
    }
    engine::GameObject* host = GlobalVars::sceneRoot;
    if (!host) {
        GameDebug::LogError(kTag, "no application and no scene to run the viewer's sequence on");
        return;
    }
    auto* runner = host->GetComponent<RoomViewRoutineHost>();
    if (!runner) runner = host->AddComponent<RoomViewRoutineHost>();
    runner->StartCoroutine(std::move(routine));
}

}  // namespace

// Makes the viewer once and binds its parts. When the template is not loaded it returns false with
// HasInit still unset, so the next Show tries again.
bool RoomView::Init() {
    if (HasInit) return true;
    engine::GameObject* source = GameBundleManager::GetTemplate(kTemplate);
    if (!source) {
        GameDebug::LogError(kTag, std::string("the template \"") + kTemplate + "\" is not loaded; the viewer is not made");
        return false;
    }
    engine::Transform* parent = GlobalVars::sceneRoot ? GlobalVars::sceneRoot->transform() : nullptr;
    engine::GameObject* view = engine::GameObject::Instantiate(source, parent);
    view->SetName(kTemplate);
    view->transform()->localPosition = kPosition;
    // Stays hidden until Show has filled it, so an empty room is not seen.
    view->SetActive(false);
    // Set before the parts are looked up: a missing layer, camera or button does not make the call
    // fail. It leaves an empty handle, and the later code checks for that.
    HasInit = true;
    m_roomView = view;
    engine::Transform* room = Child(view->transform(), "Room");
    m_room = room ? room->gameObject() : nullptr;
    if (room) {
        for (int i = 0; i < kSlots; ++i) {
            // Layer numbers start at 1 and the array at 0, so "Depth1" goes to place 0. Layer()
            // undoes the shift.
            engine::Transform* layer = room->Find("Depth" + std::to_string(i + 1));
            engine::SortingGroup* group = layer ? layer->GetComponent<engine::SortingGroup>() : nullptr;
            if (!group) GameDebug::LogError(kTag, "the viewer's room has no sorting layer Depth" + std::to_string(i + 1));
            m_depthLayer[static_cast<std::size_t>(i)] = group;
        }
    }
    m_customDepthLayer = Child(room, "DepthCustom");
    m_effectDepthLayer = Child(room, "DepthEffect");
    m_bgDepthLayer = Child(room, "DepthBg");
    engine::Transform* camera = Child(view->transform(), "RoomViewCamera");
    m_roomCamera = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    // The close button's canvas draws and takes touches through the viewer's camera.
    if (engine::Transform* closeCanvas = Child(view->transform(), "CloseCanvas"))
        if (auto* canvas = closeCanvas->GetComponent<engine::Canvas>()) canvas->worldCamera = m_roomCamera;
    engine::Transform* close = Child(view->transform(), "ButtonClose");
    buttonClose = close ? close->GetComponent<engine::Button>() : nullptr;
    if (engine::Button* button = buttonClose.get()) {
        AppExtensions::AddListener(button, [] { Hide(); });
        // The button comes back in PlayCompleteEffect, so the viewer cannot be closed with it
        // while the furniture is still appearing.
        button->gameObject()->SetActive(false);
    }
    return true;
}

// Chooses the room and starts loading; the view appears later, from a routine. The action runs
// after Show has returned, which is before the furniture has appeared. For an unknown index it is
// not run at all.
void RoomView::LoadRoom(int index, std::function<void()> action) {
    // Taking a new number ends the routines of an earlier request at their next check, so two
    // quick calls show the second room alone.
    const int serial = ++s_serial;
    roomIndex = index;
    roomData = RoomManager::GetEditableRoomByIndex(index);
    // Points into the shared room data and not to a copy, so that data must stay in place while
    // the viewer shows the room.
    furnitures = roomData ? &roomData->furnitures : nullptr;
    if (!roomData) {
        GameDebug::LogError(kTag, "no room is configured at index " + std::to_string(index) + "; nothing is shown");
        return;
    }
    // In place and stable: the shared list keeps this order for the run, ties in configuration order.
    std::stable_sort(furnitures->begin(), furnitures->end(),
                     [](const FurnitureData& a, const FurnitureData& b) { return a.unlockPriority < b.unlockPriority; });
    if (App::IsEditorMode()) {
        StartRoutine(EditorDelay(serial, std::move(action)));
        return;
    }
    const int id = roomData->id;
    std::vector<std::string> bundles{RoomManager::RoomBundle(id)};
    // The bundle with the base forms is asked for only when some furniture has one. It is added
    // second, and WaitForBundles relies on that order when it loads the atlases.
    const bool hasBase = std::any_of(furnitures->begin(), furnitures->end(), [](const FurnitureData& f) { return f.baseObj; });
    if (hasBase) bundles.push_back(RoomManager::InitialBundle(id));
    StartRoutine(WaitForBundles(serial, std::move(bundles), std::move(action)));
}

// In editor mode no bundles are requested; a short wait stands in for the load, so Show is still
// called later and not from inside LoadRoom.
engine::Routine RoomView::EditorDelay(int serial, std::function<void()> action) {
    co_await engine::WaitForSeconds{0.5f};
    if (serial != s_serial) co_return;
    Show();
    if (action) action();
}

// The parameters are taken by value because the routine goes on after LoadRoom has returned, when
// references to its locals would be dead.
engine::Routine RoomView::WaitForBundles(int serial, std::vector<std::string> bundles, std::function<void()> action) {
    // Each bundle counts once it is loaded: at once when it is already (the map's room), else
    // when the load the viewer starts reports back, failed or not.
    auto done = std::make_shared<std::vector<bool>>(bundles.size(), false);
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (GameBundleManager::HasLoaded(bundles[i])) {
            (*done)[i] = true;
            continue;
        }
        // Just the bundles that were not loaded beforehand are noted. Hide unloads what is on this
        // list, so bundles the map's room already had in use are left alone.
        s_loadedByViewer.push_back(bundles[i]);
        const std::string name = bundles[i];
        // Must be looked up before LoadBundle is called, since that call may itself put a request
        // in the list and the bundle would then seem to have been queued by someone else.
        const bool queued = std::any_of(GameBundleManager::m_loadingRequests.begin(), GameBundleManager::m_loadingRequests.end(),
                                        [&name](const GameBundleManager::RequestPtr& r) { return r->GetBundleName() == name; });
        std::shared_ptr<GameBundleManager::IBundleRequestAction> request = GameBundleManager::LoadBundle(name, false);
        // The empty request never reports back: a bundle already queued is waited for until it
        // has loaded; one the package cannot load counts as failed at once.
        if (request.get() == static_cast<GameBundleManager::IBundleRequestAction*>(GameBundleManager::EmptyRequest().get())) {
            if (!queued) {
                GameDebug::LogError(kTag, "the bundle " + name + " cannot be loaded; the room shows without it");
                (*done)[i] = true;
            }
            continue;
        }
        request->SetGroup(kTag)
            .OnComplete([done, i, name, serial](GameBundleManager::IBundleRequestState&) {
                (*done)[i] = true;
                if (!GameBundleManager::HasLoaded(name)) GameDebug::LogError(kTag, "the bundle " + name + " did not load");
                // Hidden meanwhile: the viewer no longer needs what it asked for.
                if (serial != s_serial && GameBundleManager::HasLoaded(name)) GameBundleManager::UnLoad(name);
            })
            .Start();
    }
    // Unscaled time keeps the wait limit running even when the game's time is slowed or halted.
    const float started = engine::Time::unscaledTime();
    // A bundle the catalogue does not know can never load: it counts as failed at once.
    for (std::size_t i = 0; i < bundles.size(); ++i)
        if (!(*done)[i] && !GameBundleManager::IsKnownBundle(bundles[i]) && !GameBundleManager::HasLoaded(bundles[i])) {
            GameDebug::LogError(kTag, "the bundle " + bundles[i] + " is not in the catalogue; the room shows without it");
            (*done)[i] = true;
        }
    engine::WaitUntil allIn{[done, bundles, serial, started] {
        // An outdated request ends its wait at once; the check after the co_await then leaves
        // without showing anything.
        if (serial != s_serial) return true;
        bool all = true;
        // The flag alone is not enough. A bundle queued by someone else has no callback here, so
        // its flag stays false and HasLoaded has to tell when it is there.
        for (std::size_t i = 0; i < bundles.size(); ++i) all = all && ((*done)[i] || GameBundleManager::HasLoaded(bundles[i]));
        // The wait also ends at the limit, and the room is then shown with whatever has arrived.
        return all || engine::Time::unscaledTime() - started > kBundleWaitLimit;
    }};
    co_await allIn;
    if (serial != s_serial) co_return;
    const int id = roomData ? roomData->id : 0;
    // The atlases come before Show because ResetSprites looks its sprites up by name in the loaded
    // atlases.
    GameBundleManager::LoadBundleSpriteAtlas(RoomManager::RoomBundle(id), RoomManager::RoomAtlas(id));
    // A second entry is there only when the room has base forms, and it is then the bundle with
    // those forms.
    if (bundles.size() > 1) GameBundleManager::LoadBundleSpriteAtlas(bundles[1], "room" + std::to_string(id) + "_atlas_initial");
    Show();
    if (action) action();
}

// Gives the parent for a furniture. A number out of range or a missing numbered layer leads to the
// custom layer, so the furniture still shows, though not at its own depth. The result is null when
// the custom layer is missing as well.
engine::Transform* RoomView::Layer(int depth, bool custom) {
    if (custom) return m_customDepthLayer.get();
    if (depth < 1 || depth > kSlots) {
        GameDebug::LogError(kTag, "depth " + std::to_string(depth) + " is outside 1 to 30; the custom layer holds it");
        return m_customDepthLayer.get();
    }
    engine::SortingGroup* group = m_depthLayer[static_cast<std::size_t>(depth - 1)].get();
    return group ? group->transform() : m_customDepthLayer.get();
}

// Uses the current state's pool when there is one, else copies the loaded template directly, which
// lets the viewer work without an application state. Null means the object could not be made, and
// callers skip it.
engine::GameObject* RoomView::Create(const std::string& resName, engine::Transform* parent) {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    engine::GameObject* object = nullptr;
    if (companions) {
        object = companions->Pool.CreateTemplate(resName, parent, SceneObjectPool::CacheLevel::NoCache);
    } else if (engine::GameObject* source = GameBundleManager::GetTemplate(resName)) {
        object = engine::GameObject::Instantiate(source, parent);
    } else {
        GameDebug::LogError(kTag, "the template " + resName + " is not loaded");
    }
    if (object) AppExtensions::SetLayer(object, UserRoomManager::kRoomLayer);
    return object;
}

// Fills the view for the room chosen by LoadRoom and starts the appearing. Without a chosen room
// it does nothing. The view is switched on after the background, effects and base forms are in
// place, so they are seen together from the start.
void RoomView::Show() {
    if (!HasInit && !Init()) return;
    if (!roomData) return;
    if (engine::GameObject* room = m_room.get())
        if (auto* fit = room->GetComponent<AdaptationRoom>()) fit->SetRoomAdaptation(roomData->adaptation);
    // The background: the template's own sprites, not re-set.
    if (engine::Transform* bg = m_bgDepthLayer.get()) {
        AppExtensions::DestroyChildren(bg);
        const ViewData& view = roomData->room_bg;
        if (!Blank(view.resName))
            if (engine::GameObject* object = Create(view.resName, bg)) {
                object->SetName("ObjBg");
                Place(object, view);
            }
    }
    if (engine::Transform* custom = m_customDepthLayer.get()) {
        // The effects are gathered first and destroyed afterwards, so the child list is not walked
        // while its children are being destroyed. Furniture on the same layer is kept, as its
        // names begin with "Obj".
        std::vector<engine::GameObject*> effects;
        for (engine::Transform* child : custom->children())
            if (child->gameObject()->name().find("Effect_") != std::string::npos) effects.push_back(child->gameObject());
        for (engine::GameObject* effect : effects) Destroy(effect);
        for (const ViewData& view : roomData->room_effect) {
            if (Blank(view.resName)) continue;
            if (engine::GameObject* object = Create(view.resName, custom)) Place(object, view);
        }
    }
    if (furnitures)
        for (const FurnitureData& f : *furnitures)
            if (f.baseObj) PlaceBase(f);
    if (engine::GameObject* view = m_roomView.get()) view->SetActive(true);
    GameDebug::DebugTrace(kTag, "shows room index " + std::to_string(roomIndex));
    // Hide leaves this set, so it has to be cleared before the sequence starts or the sequence
    // would end at its first check.
    stop = false;
    s_placed.clear();
    if (engine::Button* close = buttonClose.get()) close->gameObject()->SetActive(false);
    // Passes the number that is current now. A later Hide or LoadRoom changes it, and the sequence
    // stops at its next check.
    StartRoutine(AppearSequence(s_serial));
}

// Puts the unbuilt form of a furniture in its slot. Built furniture gets it too, and ShowFurniture
// replaces it later, so the room changes from its bare state to the finished one. An id outside 1
// to 30 has no slot and is skipped.
void RoomView::PlaceBase(const FurnitureData& f) {
    if (f.id < 1 || f.id > kSlots) return;
    engine::Ref<engine::GameObject>& slot = slots[static_cast<std::size_t>(f.id - 1)];
    const std::string name = ObjectName(f, f.baseView);
    engine::GameObject* object = slot.get();
    if (!object || object->name() != name) {
        Destroy(object);
        object = Create(f.baseView.resName, Layer(f.depth, f.baseView.useCustomDepth));
        // Stored before the null check, so a failed creation leaves the slot empty and not holding
        // the object just destroyed.
        slot = object;
        if (!object) return;
        object->SetName(name);
    }
    Place(object, f.baseView);
    // The base form draws under the built furniture of its layer.
    for (engine::SpriteRenderer* r : object->GetComponentsInChildren<engine::SpriteRenderer>(true)) r->sortingOrder -= 1;
    ResetSprites(object);
}

// Replaces what is in the slot with the built form and plays its appearing. The last one also sets
// off the closing effect, so every path past the id check has to reach finish, or the close button
// would not come back.
void RoomView::ShowFurniture(const FurnitureData& f, const ViewData& view, bool last, int serial) {
    if (f.id < 1 || f.id > kSlots) return;
    s_placed.push_back(f.id);
    engine::Ref<engine::GameObject>& slot = slots[static_cast<std::size_t>(f.id - 1)];
    const std::string name = ObjectName(f, view);
    engine::Ref<engine::GameObject> old;
    engine::GameObject* object = slot.get();
    if (!object || object->name() != name) {
        // Usually the base form. It stays in view under the new object until finish removes it, so
        // no gap is seen.
        old = object;
        object = Create(view.resName, Layer(f.depth, view.useCustomDepth));
        slot = object;
        if (object) object->SetName(name);
    }
    // May run after the viewer was hidden or another room was asked for. The old object is removed
    // in any case, but the closing effect plays only if this showing is still the current one.
    const auto finish = [old, last, serial] {
        Destroy(old.get());
        if (last && serial == s_serial && !stop) PlayCompleteEffect();
    };
    if (!object) {
        // Without an object there is no animation to wait for, so finish is called here and the
        // sequence can still end.
        finish();
        return;
    }
    Place(object, view);
    ResetSprites(object);
    GameAudioManager::PlaySound("sound_changefurniture");
    GameAudioManager::PlaySound("sound_furaudiowithpartical");
    engine::Ref<engine::GameObject> shown(object);
    const auto onStart = [shown] {
        if (engine::GameObject* o = shown.get(); o && !o->activeSelf()) o->SetActive(true);
    };
    auto* maker = object->GetComponent<GrowAnimMaker>();
    // True means the maker will call both functions itself; on false they are called below.
    // Returning here keeps them from running twice.
    if (maker && maker->PlayGrowAgile(0.0f, onStart, finish, false)) return;
    // Without an appear animation the furniture shows at once and the sequence goes on.
    if (NoAnimLogged().insert(view.resName).second)
        GameDebug::LogError(kTag, "the template " + view.resName + " has no appear animation; it shows at once");
    onStart();
    finish();
}

// Plays the closing burst in the middle of the custom layer and gives the close button back. The
// music is paused when the burst starts and resumed through its completion callback, which
// captures nothing and so still works after the viewer is hidden.
void RoomView::PlayCompleteEffect() {
    auto burst = EffectManager::CreateEffect<ParticleEffect>("Effect_RoomCom");
    if (engine::Transform* custom = m_customDepthLayer.get()) burst->SetTarget(custom, true, false);
    burst->SetLocalPosition(0.0f, 0.0f, 0.0f).SetScale(100.0f, 100.0f, 0.0f);
    burst->OnStart([] {
        GameAudioManager::Pause(kMusicFade);
        GameAudioManager::PlaySound("sound_buildfinish");
    });
    burst->OnComplete([] { GameAudioManager::UnPause(kMusicFade); }, kAfterBurst);
    burst->Play();
    GameDebug::DebugTrace(kTag, "the room is complete");
    // Shown with the burst's start, also when the burst cannot play.
    if (engine::Button* close = buttonClose.get()) close->gameObject()->SetActive(true);
}

// Lets the built furniture appear in the sorted order. The stop flag and the serial are checked
// again after each wait, because the viewer may have been hidden or given another room in the
// meantime.
engine::Routine RoomView::AppearSequence(int serial) {
    co_await engine::WaitForSeconds{kStartDelay};
    if (stop || serial != s_serial) co_return;
    UserRoomManager* rooms = UserRoomManager::Instance();
    const RoomOrderConfig* order = RoomOrderConfig::Instance();
    // The player's records are kept by room index while the viewer knows the room's id, so the
    // order configuration translates one to the other. If any link is missing the record is null
    // and the room counts as unbuilt.
    const int recordIndex = order && roomData ? order->GetRoomIndex(roomData->id) : -1;
    const UserRoomManager::UserRoom* record = rooms && recordIndex >= 0 ? rooms->GetUserRoom(recordIndex) : nullptr;
    // What appears: each built furniture of the sorted list in its recorded variant; an unbuilt
    // one is skipped and keeps its base form.
    std::vector<std::pair<const FurnitureData*, const ViewData*>> shown;
    // The pairs point into the shared furniture list, so that list must not be resized or sorted
    // anew while they are in use. LoadRoom does sort, but it changes the serial first, so this
    // routine ends at its next check.
    if (furnitures) {
        for (const FurnitureData& f : *furnitures) {
            const UserRoomManager::FurnitureInfo* entry = record ? record->GetFurniture(f.id) : nullptr;
            if (!entry) continue;
            const FurnitureData::Item* item = f.GetItem(entry->currentObjId);
            // Unlike the room on the map, the viewer does not fall back to the first variant; the
            // furniture keeps its base form if it has one.
            if (!item) {
                GameDebug::LogError(kTag, "furniture " + std::to_string(f.id) + " has no variant " +
                                              std::to_string(entry->currentObjId) + "; it is skipped");
                continue;
            }
            shown.emplace_back(&f, &item->view);
        }
    }
    // With nothing built no furniture would set off the closing effect, so it is played here;
    // otherwise the close button would stay hidden.
    if (shown.empty()) {
        PlayCompleteEffect();
        co_return;
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Last is counted in the filtered list and not in the room's: with five furniture of which
        // three are built, i = 2 is the last.
        ShowFurniture(*shown[i].first, *shown[i].second, i + 1 == shown.size(), serial);
        // Waits a fixed step and not for the animation, so two furniture can be appearing at the
        // same time when an animation takes longer than the step.
        co_await engine::WaitForSeconds{kStep};
        if (stop || serial != s_serial) co_return;
    }
}

// Closes the viewer but keeps its view and bound parts, so the next Show needs no new instance. It
// may also be called when nothing is shown, since empty handles and lists are passed over.
void RoomView::Hide() {
    stop = true;
    // The flag alone would not do: the next Show clears it, and a routine still waiting from
    // before would carry on. The changed number ends it for good.
    ++s_serial;
    if (engine::GameObject* view = m_roomView.get()) view->SetActive(false);
    for (engine::Ref<engine::GameObject>& slot : slots) {
        Destroy(slot.get());
        slot = nullptr;
    }
    // A bundle still loading is passed over here. If the viewer started that load itself, the
    // completion callback in WaitForBundles sees the changed serial and unloads the bundle when it
    // arrives.
    for (const std::string& bundle : s_loadedByViewer)
        if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::UnLoad(bundle);
    s_loadedByViewer.clear();
    roomIndex = -1;
    roomData = nullptr;
    furnitures = nullptr;
}

// Returns the class to its state before Init, so the next Show makes a new view. The furniture was
// created on the view's layers and goes with it, so the slots are just emptied. The bundle list is
// forgotten without unloading anything, which is where this differs from Hide.
void RoomView::Reset() {
    // Keeps counting up and is not set back to 0, because an old routine might otherwise find its
    // own number in use again and go on.
    ++s_serial;
    if (engine::GameObject* view = m_roomView.get()) engine::Object::Destroy(view);
    m_roomView = nullptr;
    m_room = nullptr;
    for (auto& l : m_depthLayer) l = nullptr;
    m_customDepthLayer = nullptr;
    m_effectDepthLayer = nullptr;
    m_bgDepthLayer = nullptr;
    m_roomCamera = nullptr;
    buttonClose = nullptr;
    for (auto& s : slots) s = nullptr;
    HasInit = false;
    stop = false;
    roomIndex = -1;
    roomData = nullptr;
    furnitures = nullptr;
    s_loadedByViewer.clear();
    s_placed.clear();
}
