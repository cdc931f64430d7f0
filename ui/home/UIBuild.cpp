/*
 * Runs the window in which the player furnishes a room: build icons over the furniture, a progress
 * bar with its reward tip, and a selector for a piece's variants. A click on a buildable icon
 * takes the coins and records the piece at once, then queues flow steps that only show the result:
 * coins fly, the camera focuses, a variant is chosen or played in, the bar fills, and either the
 * icons return or the room's completion plays. A click on a built piece queues a shorter chain
 * that changes its variant. Each step hands over by calling GoToNextFlow, usually from the
 * callback of an animation, so a lost callback would stall the chain. ChangeState decides which
 * boards are visible, while furnitureData, currentId, selectId, selectIndex and m_isUnlock carry
 * the current choice between the clicks and the steps.
 */
#include "ui/home/UIBuild.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "economy/GameRewardManager.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/achievement/AchievementPointManager.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "home/FocusBuildingCamera.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "services/Analytics.h"
#include "ui/common/UIGameTips.h"
#include "ui/common/UIResPanel.h"
#include "ui/common/UISmallWindows.h"
#include "ui/home/HomeHudLink.h"
#include "ui/home/UIAcceptRoom.h"

namespace {

constexpr const char* kTag = "UIBuild";
constexpr const char* kStateTag = "BuildState";
// The windows this one opens by class name.
constexpr const char* kRoomListWindow = "UIRoomList";
constexpr const char* kFinishAllRoomWindow = "UIFinishAllRoom";

// The room scene's furniture placement as the window uses it.
void ShowView(const FurnitureData& furniture, const ViewData& view, bool refreshBase, bool withAgile, bool withParticle,
              std::function<void()> callBack = nullptr) {
    // Without a room manager the callback still runs, at once, so a flow step that waits for the
    // view goes on.
    if (UserRoomManager* rooms = UserRoomManager::Instance())
        rooms->RefreshFurniture(furniture, view, refreshBase, withAgile, withParticle, 0.0f, std::move(callBack));
    else if (callBack)
        callBack();
}

UserRoomManager* Rooms() { return UserRoomManager::Instance(); }

// Only these two project codes look up and wire the task button. In other projects m_taskBtn stays
// null, which SetShown and RefreshProgress accept.
bool TaskButtonProject() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project && (project->code == 109 || project->code == 1092);
}

// A null transform gives a null component, so a lookup by name can be passed straight in and only
// the result needs a check.
template <class T>
T* Component(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

// Null is accepted, so callers can switch optional parts without checking that the window has
// them.
void SetShown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// Switches the whole game object that carries the component, children included, not just the
// component.
void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Sets an image's sprite at its native size; a missing sprite is logged by the lookup.
void SetSpriteNative(engine::Image* image, const std::string& sprite) {
    if (!image) return;
    AppExtensions::SetSprite(image, sprite);
    if (image->sprite) image->SetNativeSize();
}

// A UI transform gets x and y as its anchored position first; the local position, which also
// carries z, is written last. The transform must not be null.
void PlaceLocal(engine::Transform* t, engine::Vector3 pos) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->anchoredPosition = engine::Vector2(pos.x, pos.y);
    t->localPosition = pos;
}

// Each board remembers its last show or hide request and whether its hide still plays, so a hide
// that ends after a later show leaves the board shown.
struct BoardState {
    // Raised by each accepted show or hide and by OnPreShow. The end of a hide acts only if the
    // number is still the one it started with.
    int serial = 0;
    bool hiding = false;
};
// Keyed by the board's instance id; an entry appears on first access with serial 0 and no hide
// running. PlayBoard keeps a reference to its entry while it starts an animation, which holds
// because a std::map does not move its elements when others are inserted.
std::map<int, BoardState>& BoardStates() {
    static std::map<int, BoardState> states;
    return states;
}

}  // namespace

// ---- Small parts ------------------------------------------------------------------------------

void UIBuild::Prepare() {
    // A second call changes nothing once the window is loaded.
    if (!UIWindowManager::Instance() || UIWindowManager::HasLoad<UIBuild>()) return;
    // The resource bar's template is required as well, because OnCreate fetches that panel.
    if (!GameBundleManager::GetTemplate(kClassName) || !GameBundleManager::GetTemplate(UIResPanel::kClassName)) {
        GameDebug::LogError(kTag, "the build window's templates are not loaded; the map has no build window");
        return;
    }
    UIWindowManager::Create<UIBuild>();
}

// Tells whether a reward slot is followed by an add flag: not after the fourth of a row and not
// after the last reward. With 6 rewards, positions 0, 1, 2 and 4 get it, while 3 (end of row) and
// 5 (last) do not. For positions past the count the result has no effect, since Refresh hides
// those slots first.
bool UIBuild::ShowAddFlag(int i, int count) { return (i + 1) % 4 != 0 && i + 1 != count; }

FlowManager* UIBuild::Flows() {
    App* app = App::Instance();
    return app ? app->GlobalFlowManager() : nullptr;
}

// Wraps a member step for the flow, which may run it after the window is gone. The weak pointer is
// checked at call time; if the window no longer exists, the step is skipped and the flow moves on
// instead of waiting for it.
std::function<void()> UIBuild::Step(void (UIBuild::*step)()) {
    return [self = std::weak_ptr<UIBuild*>(m_self), step] {
        if (auto window = self.lock()) ((*window)->*step)();
        else GoToNextFlow();
    };
}

void UIBuild::GoToNextFlow() {
    if (FlowManager* flows = Flows()) flows->GoToNextFlow();
}

// Without a user the result is 0, which cannot be told apart from room index 0, so callers that
// care must check the user themselves.
int UIBuild::ReachedRoom() {
    const LocalUser* user = LocalUser::Current();
    return user ? user->AvailableRoomIndex : 0;
}

// The viewed room can differ from the reached one. Building, the reward tip and the real progress
// apply only when both are the same; without a user the answer is false.
bool UIBuild::ViewingReachedRoom() {
    const LocalUser* user = LocalUser::Current();
    return user && user->CurrentViewRoomIndex == user->AvailableRoomIndex;
}

// Dresses one icon for its state and keeps the furniture pointer for the click. Only the Build
// state shows a price and an effect; the others, and a Build state without furniture, take the
// short path with a plain sprite and everything else off.
void UIBuild::BuildIcon::SetValue(BuildIconState iconState, const FurnitureData* furniture) {
    state = iconState;
    furData = furniture;
    if (state != BuildIconState::Build || !furniture) {
        SetSpriteNative(img.get(), state == BuildIconState::Select ? "c_build_replace" : "c_build_locking");
        SetShown(effect.get(), false);
        SetShown(effectCircle.get(), false);
        SetShown(flag.get(), false);
        return;
    }
    SetSpriteNative(img.get(), furniture->iconResName);
    const RoomData* reached = RoomManager::GetRoomByIndex(ReachedRoom());
    // The reached room's data picks which of the two effects may glow; the other is switched off,
    // so both are not visible together after the icon is reused.
    const bool circle = reached && reached->useCircleParticle;
    // The same price formula is used by OnClickIcon when it charges the coins. Both must change
    // together, or the label would differ from what is paid.
    const int price = furniture->GetGold(RoomManager::GetRoomLevel(-1));
    const LocalUser* user = LocalUser::Current();
    // Compared as long long so that the coin count is not narrowed to int. Having exactly the
    // price is enough: 500 coins for a price of 500 lights the effect. The flag with the price
    // shows whether or not the piece is affordable.
    const bool affordable = user && static_cast<long long>(user->Coins) >= price;
    SetShown(circle ? effectCircle.get() : effect.get(), affordable);
    SetShown(circle ? effect.get() : effectCircle.get(), false);
    SetShown(flag.get(), true);
    if (cost) cost->text = std::to_string(price);
}

void UIBuild::FurnitureItem::Show(const std::string& viewResName, int variantId, int currentId) {
    if (transform) transform->gameObject()->SetActive(true);
    // The caller passes the picked variant's id as currentId, so the selected frame follows the
    // player's taps and not the variant that is recorded.
    AppExtensions::SetSprite(bg.get(), variantId == currentId ? "c_furniture_frame_selected" : "c_furniture_frame");
    std::string mini = viewResName;
    // Every "p_" is cut out, not just a leading one, and the search restarts after each cut.
    // "p_room1_p_sofa" becomes "room1_p_sofa", then "room1_sofa", and the sprite looked up is
    // "room1_sofa_mini".
    for (auto at = mini.find("p_"); at != std::string::npos; at = mini.find("p_")) mini.erase(at, 2);
    AppExtensions::SetSprite(icon.get(), mini + "_mini");
}

void UIBuild::FurnitureItem::Hide() {
    if (transform) transform->gameObject()->SetActive(false);
}

// A null reward hides the slot, which is how slots left over from a longer list disappear. A count
// of exactly 1 shows the icon without a number.
void UIBuild::RewardItem::Refresh(const CommonReward* reward, bool showAddFlag) {
    if (!transform) return;
    if (!reward) {
        transform->gameObject()->SetActive(false);
        return;
    }
    transform->gameObject()->SetActive(true);
    AppExtensions::SetSprite(imageIcon.get(), GetIconStr(*reward, false));
    SetShown(textCount.get(), reward->count != 1);
    if (textCount && reward->count != 1) textCount->text = GetCountStr(*reward);
    SetShown(addFlag.get(), showAddFlag);
}

// Finds an icon by the name RefreshAllBuildIcon gives it. Inactive icons are skipped because they
// keep the name from an earlier refresh and could match a piece of another room. Null means no
// visible icon has that id.
UIBuild::BuildIcon* UIBuild::IconOf(int furnitureId) {
    const std::string name = "build_flag" + std::to_string(furnitureId);
    for (BuildIcon& icon : buildIcons)
        if (icon.trans && icon.trans->gameObject()->activeSelf() && icon.trans->gameObject()->name() == name) return &icon;
    return nullptr;
}

// ---- Creation and showing ---------------------------------------------------------------------

void UIBuild::OnCreate() {
    engine::Transform* root = transform();
    // A missing part is logged and returned as null, and creation goes on; the code that uses the
    // part has to cope with null.
    auto find = [this](const char* name) -> engine::Transform* {
        engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), name) : nullptr;
        if (!t) LogError(std::string("the window has no \"") + name + "\"");
        return t;
    };
    // 1. The selector.
    selectorBoard = find("FurnitureSelector");
    // The children are named from 1 and the array counts from 0: "Item1" fills slot 0, and its
    // click passes 0 to OnClickItem.
    for (int n = 0; n < kItemCount; ++n) {
        FurnitureItem& item = furnitureItems[static_cast<std::size_t>(n)];
        engine::Transform* t = find(("Item" + std::to_string(n + 1)).c_str());
        item.transform = t;
        item.button = Component<engine::Button>(t);
        item.bg = GetChildComponent<engine::Image>("ImageBG", t);
        item.icon = GetChildComponent<engine::Image>("ImageIcon", t);
        if (item.button) AddClickEvent(item.button.get(), [this, n] { OnClickItem(n); });
    }
    if (auto* select = Component<engine::Button>(find("ButtonSelect"))) AddClickEvent(select, [this] { OnClickSelect(); });
    // 2. The progress board, its reward tip and the task button.
    m_progressBoard = find("ProgressBoard");
    m_progress = Component<engine::Image>(find("Progress"));
    m_progressText = Component<engine::Text>(find("ProgressText"));
    // The package and the bar's background both open the reward tip. The package is also the place
    // the build particles fly to, so without it StepBuildEndEffect fills the bar with no
    // particles.
    engine::Transform* package = find("Package");
    m_package = package ? package->gameObject() : nullptr;
    for (engine::Transform* t : {package, find("ProgressBg")})
        if (auto* b = Component<engine::Button>(t)) AddClickEvent(b, [this] { ShowAreaRewards(); });
    engine::Transform* head = find("Head");
    m_head = head ? head->gameObject() : nullptr;
    m_tipBoard = find("TipBoard");
    if (m_tipBoard) {
        m_tipContent = AppExtensions::FindTransform(m_tipBoard.get(), "TipContent");
        m_textRewardTip = GetChildComponent<engine::Text>("TextRewardTip", m_tipBoard.get());
        if (auto* close = GetChildComponent<engine::Button>("ButtonCloseTip", m_tipBoard.get()))
            AddClickEvent(close, [this] { HideAreaRewards(); });
        for (int n = 0; n < kRewardCount; ++n) {
            RewardItem& slot = rewardItems[static_cast<std::size_t>(n)];
            engine::Transform* t = AppExtensions::FindTransform(m_tipBoard.get(), "RewardItem" + std::to_string(n + 1));
            slot.transform = t;
            slot.imageIcon = GetChildComponent<engine::Image>("RewardIcon", t);
            slot.textCount = GetChildComponent<engine::Text>("RewardCount", t);
            engine::Transform* add = t ? AppExtensions::FindTransform(t, "ImageAdd") : nullptr;
            slot.addFlag = add ? add->gameObject() : nullptr;
        }
    }
    if (TaskButtonProject()) {
        engine::Transform* task = find("TaskBtn");
        m_taskBtn = task ? task->gameObject() : nullptr;
        if (auto* b = Component<engine::Button>(task))
            AddClickEvent(b, [this] {
                // Set before the other window opens, because OnPreHide reads it to decide whether
                // the HUD comes back. OnPreShow clears it again.
                m_blockHUD = true;
                UIAcceptRoom::ShowTaskView();
            });
    }
    // 3. The area board.
    areaBoard = find("AreaBoard");
    if (auto* back = Component<engine::Button>(find("ButtonBack"))) AddClickEvent(back, [] { UIWindowManager::ClosePop(); });
    if (auto* area = Component<engine::Button>(find("ButtonShowArea")))
        AddClickEvent(area, [this] {
            m_blockHUD = true;
            UIWindowManager* manager = UIWindowManager::Instance();
            UIWindow* list = manager ? manager->TryGetWindow(kRoomListWindow) : nullptr;
            if (!list) {
                LogError(std::string("no window \"") + kRoomListWindow + "\" to open");
                return;
            }
            UIWindowManager::Pop<UIWindow>(list);
        });
    // 4. The icons: the template stays hidden and is copied beside itself.
    m_iconsBoard = find("FurnitureIcons");
    // All copies are made once here and reused for each room; RefreshAllBuildIcon places and
    // activates as many as the room needs. The click captures the index and not the furniture, so
    // it acts on whatever the icon stands for at that moment.
    if (engine::Transform* icon = find("DefaultIcon")) {
        icon->gameObject()->SetActive(false);
        for (int i = 0; i < kIconCount; ++i) {
            engine::GameObject* copy = engine::GameObject::Instantiate(icon->gameObject(), icon->parent());
            copy->SetActive(false);
            BuildIcon& b = buildIcons[static_cast<std::size_t>(i)];
            b.trans = copy->transform();
            engine::Transform* press = AppExtensions::FindTransform(copy->transform(), "Icon");
            b.btn = Component<engine::Button>(press);
            b.img = Component<engine::Image>(press);
            engine::Transform* flag = AppExtensions::FindTransform(copy->transform(), "BuildFlag");
            b.flag = flag ? flag->gameObject() : nullptr;
            b.cost = GetChildComponent<engine::Text>("CoinCount", copy->transform());
            engine::Transform* effect = AppExtensions::FindTransform(copy->transform(), "Effect_UIBuild_Icon");
            engine::Transform* circle = AppExtensions::FindTransform(copy->transform(), "Effect_UIBuild_Icon_Circle");
            b.effect = effect ? effect->gameObject() : nullptr;
            b.effectCircle = circle ? circle->gameObject() : nullptr;
            if (b.btn) AddClickEvent(b.btn.get(), [this, i] { OnClickIcon(buildIcons[static_cast<std::size_t>(i)]); });
        }
    }
    // 5. The area behind the boards, the resource bar and the sort parents.
    if (auto* under = Component<engine::Button>(find("UnderBtn"))) AddClickEvent(under, [this] { OnBackKey(); });
    // The window can do without the resource bar: a failed fetch is logged, the pointer stays
    // null, and StepFlyCoin then skips the coin flight.
    try {
        uiResPanel = UIWindowManager::Get<UIResPanel>();
    } catch (const std::exception& e) {
        LogError(std::string("no resource bar: ") + e.what());
        uiResPanel = nullptr;
    }
    for (int n = 0; n < 3; ++n) m_sortItem[static_cast<std::size_t>(n)] = find(("Parent" + std::to_string(n + 1)).c_str());
    // Looked up without the logging helper, since OnPreShow falls back to the progress board when
    // this parent is absent.
    m_topInfoParent = root ? AppExtensions::FindTransform(root, "TopInfoParent") : nullptr;
}

void UIBuild::OnPreShow() {
    // 1.
    for (engine::Transform* board : {areaBoard.get(), m_iconsBoard.get(), selectorBoard.get(), m_progressBoard.get()}) {
        if (!board) continue;
        BoardState& record = BoardStates()[board->gameObject()->GetInstanceID()];
        // A hide from the last time the window was open may still be playing. Raising the serial
        // makes its end find a newer number and leave the board alone, so it cannot switch off a
        // board that Preview is about to show.
        ++record.serial;
        record.hiding = false;
        board->gameObject()->SetActive(false);
    }
    // 2.
    m_curState = BuildState::None;
    // ChangeState refuses a state it is already in, so the reset to None just above is what lets
    // Preview run in full when the window closed in Preview last time.
    ChangeState(BuildState::Preview);
    RefreshProgress();
    if (m_tipBoard) m_tipBoard->gameObject()->SetActive(false);
    // 3.
    HomeHudLink::SetCoinButtonActive(false);
    HomeHudLink::Hide(nullptr);
    // 4.
    if (uiResPanel) {
        engine::Transform* parent = m_topInfoParent ? m_topInfoParent.get() : m_progressBoard.get();
        uiResPanel->ShowPanel(false, false, true, false, parent);
        // OnPreHide animates the bar's root out when another window takes over. If it is still
        // inactive now, it has to be brought back in.
        if (uiResPanel->transform() && !uiResPanel->transform()->gameObject()->activeSelf())
            SetTopActive(uiResPanel->transform(), true);
    }
    // 5.
    m_blockHUD = false;
}

void UIBuild::OnPreHide() {
    if (uiResPanel && uiResPanel->Activite()) uiResPanel->HidePanel();
    // The HUD returns only when the window really closes. When it makes way for one it opened
    // itself, m_blockHUD is set and the HUD stays hidden.
    if (!HomeHudLink::IsAcitve() && !m_blockHUD) HomeHudLink::Show(nullptr);
    if (m_blockHUD && uiResPanel) SetTopActive(uiResPanel->transform(), false);
    // The icons are switched off one by one besides their board's fade, so IconOf finds none from
    // here until the next refresh.
    for (BuildIcon& icon : buildIcons)
        if (icon.trans) icon.trans->gameObject()->SetActive(false);
    SetActiveWithAlpha(m_iconsBoard.get(), false);
    SetTopActive(m_progressBoard.get(), false);
    SetBottomActive(areaBoard.get(), false);
    SetBottomActive(selectorBoard.get(), false);
}

// Counterpart of the call in OnPreShow, held back until the hide has ended.
void UIBuild::OnHideOver() { HomeHudLink::SetCoinButtonActive(true); }

// What back means depends on the mode, and it is ignored while events are locked. In Preview it
// does nothing; closing is left to ButtonBack.
void UIBuild::OnBackKey() {
    if (IsEventLocked()) return;
    switch (m_curState) {
        case BuildState::Preview: return;
        case BuildState::Select:
            OnClickCancle();
            // OnClickCancle runs the stored finish without the return to Preview that
            // OnClickSelect adds, so the mode is changed here. The check avoids asking ChangeState
            // for the mode it is already in.
            if (m_curState != BuildState::Preview) ChangeState(BuildState::Preview);
            return;
        // In BuildSelect the piece is already paid for and recorded, so there is nothing to
        // cancel: back confirms the highlighted variant.
        case BuildState::BuildSelect: OnClickSelect(); return;
        default: ChangeState(BuildState::Preview); return;
    }
}

// ---- Boards -----------------------------------------------------------------------------------

void UIBuild::PlayBoard(engine::Transform* trans, bool active, const char* showAgile, const char* hideAgile) {
    // Plays a board in or out and ignores a request that matches what the board already shows or
    // is heading for. The object must be active before its show animation starts, and it is
    // switched off only after the hide animation ends.
    if (!trans) return;
    engine::GameObject* board = trans->gameObject();
    BoardState& record = BoardStates()[board->GetInstanceID()];
    // A board whose hide animation still plays counts as hidden already.
    const bool shown = board->activeSelf() && !record.hiding;
    if (active == shown) return;
    // Example: a hide takes serial 5 and a show follows before it ends, taking 6. When the hide
    // completes, it compares 5 with 6 and leaves the board on.
    const int serial = ++record.serial;
    if (active) {
        record.hiding = false;
        board->SetActive(true);
        AgileManager::Mode2(showAgile, board).Play();
        return;
    }
    record.hiding = true;
    // The board can be destroyed while its hide plays, so the callback holds a Ref and checks it
    // instead of keeping a raw pointer.
    const engine::Ref<engine::GameObject> target(board);
    AgileManager::Mode2(hideAgile, board)
        .OnAllComplete([target, serial] {
            engine::GameObject* b = target.get();
            if (!b) return;
            BoardState& now = BoardStates()[b->GetInstanceID()];
            // A later show or hide of the board decides instead.
            if (now.serial != serial) return;
            now.hiding = false;
            b->SetActive(false);
        })
        .Play();
}

void UIBuild::SetTopActive(engine::Transform* trans, bool active) { PlayBoard(trans, active, "UIBuild_TopShow", "UIBuild_TopHide"); }

void UIBuild::SetBottomActive(engine::Transform* trans, bool active) {
    PlayBoard(trans, active, "UIBuild_BottomShow", "UIBuild_BottomHide");
}

void UIBuild::SetActiveWithAlpha(engine::Transform* trans, bool active) { PlayBoard(trans, active, "UIBuild_Show", "UIBuild_Hide"); }

// Layers run from 0 to 2. Any other number, or a layer whose parent was not found, leaves the
// board where it is.
void UIBuild::SetLayer(engine::Transform* trans, int layer) {
    if (!trans || layer < 0 || layer >= 3 || !m_sortItem[static_cast<std::size_t>(layer)]) return;
    trans->SetParent(m_sortItem[static_cast<std::size_t>(layer)].get(), false);
}

// ---- Modes ------------------------------------------------------------------------------------

void UIBuild::ChangeState(BuildState state) {
    // Asking for the current mode is refused and logged. Code that wants Preview drawn again sets
    // m_curState to None first, as OnPreShow and StepNotFinish do.
    if (state == m_curState) {
        GameDebug::LogError(kStateTag, "Can't change same state twice!");
        return;
    }
    m_curState = state;
    switch (state) {
        case BuildState::Preview:
            // The icons are refreshed before their board fades in, so it appears with the states
            // and prices of the moment.
            RefreshAllBuildIcon();
            SetLayer(m_iconsBoard.get(), 2);
            SetActiveWithAlpha(m_iconsBoard.get(), true);
            SetTopActive(m_progressBoard.get(), true);
            SetLayer(areaBoard.get(), 2);
            SetBottomActive(areaBoard.get(), true);
            SetBottomActive(selectorBoard.get(), false);
            break;
        case BuildState::BuildSelect:
        case BuildState::Select: {
            if (state == BuildState::BuildSelect) {
                // A piece just bought starts with variant 1 highlighted.
                currentId = 1;
            } else {
                const LocalUser* user = LocalUser::Current();
                // When changing a piece, the selector starts from the variant recorded in the
                // viewed room, which may be an earlier room than the reached one. Without a record
                // it falls back to 1.
                const UserRoomManager::FurnitureInfo* built =
                    Rooms() && furnitureData && user ? Rooms()->GetFurniture(user->CurrentViewRoomIndex, furnitureData->id) : nullptr;
                currentId = built ? built->currentObjId : 1;
            }
            SetLayer(selectorBoard.get(), 2);
            SetBottomActive(selectorBoard.get(), true);
            SetBottomActive(areaBoard.get(), false);
            SetActiveWithAlpha(m_iconsBoard.get(), false);
            RefreshFurnitureItems();
            // Variant ids count from 1 and positions from 0, so id 3 highlights position 2; this
            // relies on the ids running 1, 2, 3 in list order. The call takes effect because
            // selectIndex was set back to -1 when the last choice ended, otherwise it could be
            // dropped as a repeated tap.
            OnClickItem(currentId - 1);
            SetTopActive(m_progressBoard.get(), true);
            break;
        }
        default: break;
    }
}

void UIBuild::BackState() {
    if (m_curState != BuildState::Preview) ChangeState(BuildState::Preview);
}

// Stores what follows the choice, then opens the selector. m_isUnlock, set by OnClickIcon after
// payment, separates the first choice for a new piece from a change to an existing one. The finish
// is run later by OnClickSelect or OnClickCancle.
void UIBuild::ShowSelecter(std::function<void()> finish) {
    onFinish = std::move(finish);
    ChangeState(m_isUnlock ? BuildState::BuildSelect : BuildState::Select);
}

// ---- Icons, progress and rewards --------------------------------------------------------------

void UIBuild::RefreshAllBuildIcon() {
    // Rooms differ in how many pieces they have, so all icons go off first and only those needed
    // come back. Without a user or room manager they stay off.
    for (BuildIcon& icon : buildIcons)
        if (icon.trans) icon.trans->gameObject()->SetActive(false);
    const LocalUser* user = LocalUser::Current();
    UserRoomManager* rooms = Rooms();
    if (!user || !rooms) return;
    const bool reached = ViewingReachedRoom();
    // The buildable ids matter only in the reached room. In an earlier room each piece gets the
    // Select state below, and the list is not consulted.
    if (reached) m_canBuildInt = rooms->GetCanBuildFurnituresId(user->AvailableRoomIndex);
    const RoomData* room = RoomManager::GetRoomByIndex(user->CurrentViewRoomIndex);
    if (!room) return;
    const int count = std::min<int>(static_cast<int>(room->furnitures.size()), kIconCount);
    for (int i = 0; i < count; ++i) {
        const FurnitureData& furniture = room->furnitures[static_cast<std::size_t>(i)];
        BuildIcon& icon = buildIcons[static_cast<std::size_t>(i)];
        if (!icon.trans) continue;
        icon.trans->gameObject()->SetActive(true);
        // A build position of exactly 0, 0, 0 counts as not set, and the icon then sits at the
        // position of the furniture's base view.
        const bool zero = furniture.buildPos.x == 0.0f && furniture.buildPos.y == 0.0f && furniture.buildPos.z == 0.0f;
        PlaceLocal(icon.trans.get(), zero ? furniture.baseView.pos : furniture.buildPos);
        // IconOf searches for this name, so both must build it in the same way.
        icon.trans->gameObject()->SetName("build_flag" + std::to_string(furniture.id));
        BuildIcon::BuildIconState state = BuildIcon::BuildIconState::Lock;
        // In an earlier room each piece can be changed. In the reached room a recorded piece can
        // be changed, one in the buildable list can be bought, and the rest stay locked.
        if (!reached || rooms->GetFurniture(user->AvailableRoomIndex, furniture.id)) {
            state = BuildIcon::BuildIconState::Select;
        } else if (std::find(m_canBuildInt.begin(), m_canBuildInt.end(), furniture.id) != m_canBuildInt.end()) {
            state = BuildIcon::BuildIconState::Build;
        }
        // The icon keeps a pointer into the room's furniture list, and a click copies it to
        // furnitureData. The list must therefore stay in place while the window uses it.
        icon.SetValue(state, &furniture);
    }
}

void UIBuild::SetBar(float value) {
    engine::Image* bar = m_progress.get();
    if (!bar) return;
    if (bar->type == engine::ImageType::Filled) {
        bar->fillAmount = value;
    } else if (auto* rt = dynamic_cast<engine::RectTransform*>(bar->transform())) {
        rt->sizeDelta = engine::Vector2(value * m_progressWidth, kProgressHeight);
    }
}

// The unit depends on the image: a fraction for a filled one, a width otherwise. ProgressDoWidth
// converts its target to the same unit before animating.
float UIBuild::BarValue() const {
    const engine::Image* bar = m_progress.get();
    if (!bar) return 0.0f;
    if (bar->type == engine::ImageType::Filled) return bar->fillAmount;
    const auto* rt = dynamic_cast<const engine::RectTransform*>(bar->transform());
    return rt ? rt->sizeDelta.x : 0.0f;
}

void UIBuild::RefreshProgress() {
    const LocalUser* user = LocalUser::Current();
    // An earlier room, or a game with all rooms finished, has nothing left to build: the bar is
    // full, the head replaces the package, and the task button goes away.
    if (!ViewingReachedRoom() || (user && user->FinishAllRoom())) {
        SetShown(m_package.get(), false);
        SetShown(m_head.get(), true);
        SetShown(m_taskBtn.get(), false);
        SetBar(1.0f);
        if (m_progressText) m_progressText->text = LocalizationManager::GetLocalizationStr("UIWorldMap_Tip_Complete");
        return;
    }
    SetShown(m_package.get(), true);
    SetShown(m_head.get(), false);
    const int room = ReachedRoom();
    if (m_taskBtn) {
        const ModuleSwitch& switches = ModuleSwitch::InstanceOrDefault();
        // Two conditions must both hold: the first switch is on or the user counts as a room B
        // user, and the second switch is on or the reached room is index 0.
        m_taskBtn->SetActive((switches.OpenAUserAcceptRoom.IsActive() || GlobalVars::IsRoomBUser()) &&
                             (switches.OpenAcceptRoom.IsActive() || room == 0));
    }
    UserRoomManager* rooms = Rooms();
    SetBar(rooms ? rooms->GetCurrentBuildPercent(room) : 0.0f);
    if (m_progressText) m_progressText->text = rooms ? rooms->GetCurrentBuildProgressStr(room) : std::string();
}

void UIBuild::ShowAreaRewards() {
    if (!ViewingReachedRoom()) return;
    UserRoomManager* rooms = Rooms();
    const int room = ReachedRoom();
    const RoomData* data = RoomManager::GetRoomByIndex(room);
    const UserRoomManager::UserRoom* record = rooms ? rooms->GetUserRoom(room) : nullptr;
    // A room with 8 pieces and 3 recorded ones leaves 5. A room without a record counts as having
    // none built.
    const int left = (data ? static_cast<int>(data->furnitures.size()) : 0) - (record ? static_cast<int>(record->furnitures.size()) : 0);
    if (m_textRewardTip)
        m_textRewardTip->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_BuildRewardTip"), std::to_string(left));
    const std::vector<CommonReward> rewards = rooms ? rooms->GetRoomReward(room) : std::vector<CommonReward>{};
    const int count = static_cast<int>(rewards.size());
    // Slots past the end of the list get null and hide, so nothing from an earlier, longer list
    // stays visible.
    for (int i = 0; i < kRewardCount; ++i)
        rewardItems[static_cast<std::size_t>(i)].Refresh(i < count ? &rewards[static_cast<std::size_t>(i)] : nullptr, ShowAddFlag(i, count));
    // The text and the number of visible slots have just changed, so the layout is worked out
    // again before the tip shows.
    if (m_tipContent) AppExtensions::ForceRebuildLayout(m_tipContent.get());
    if (m_tipBoard) m_tipBoard->gameObject()->SetActive(true);
}

void UIBuild::HideAreaRewards() {
    if (m_tipBoard) m_tipBoard->gameObject()->SetActive(false);
}

// ---- Variants ---------------------------------------------------------------------------------

void UIBuild::RefreshFurnitureItems() {
    // Without furniture the count is 0, which hides all the slots.
    const int variants = furnitureData ? static_cast<int>(furnitureData->iconDatas.size()) : 0;
    for (int i = 0; i < kItemCount; ++i) {
        FurnitureItem& item = furnitureItems[static_cast<std::size_t>(i)];
        if (i < variants) {
            const FurnitureData::Item& variant = furnitureData->iconDatas[static_cast<std::size_t>(i)];
            item.Show(variant.view.resName, variant.id, selectId);
        } else {
            item.Hide();
        }
    }
}

// Previews a variant in the room without recording it; OnClickSelect makes the choice permanent
// and OnClickCancle puts the recorded look back. A tap on the variant already highlighted does
// nothing.
void UIBuild::OnClickItem(int index) {
    if (index == selectIndex || !furnitureData) return;
    if (index < 0 || index >= static_cast<int>(furnitureData->iconDatas.size())) {
        LogError("no variant at position " + std::to_string(index) + " of furniture " + std::to_string(furnitureData->id));
        return;
    }
    selectIndex = index;
    const FurnitureData::Item& variant = furnitureData->iconDatas[static_cast<std::size_t>(index)];
    selectId = variant.id;
    RefreshFurnitureItems();
    ShowView(*furnitureData, variant.view, false, false, false);
}

// Confirms the highlighted variant for both a new piece and a change. Events are locked here and
// opened again by what follows: the wrapped finish for a change, later flow steps for a new piece.
void UIBuild::OnClickSelect() {
    LockEvent();
    if (!m_isUnlock) {
        // A variant change ends in Preview with the events unlocked, after whatever the flow does.
        auto previous = std::move(onFinish);
        onFinish = [this, previous = std::move(previous)] {
            if (previous) previous();
            ChangeState(BuildState::Preview);
            UnLockEvent();
        };
        // The player kept the variant that was there, so nothing is recorded and no effect plays.
        // The board closes and the finish runs straight away.
        if (currentId == selectId) {
            // The finish is moved out of the member before it runs, so a new finish stored during
            // the call is not wiped afterwards.
            auto finish = std::move(onFinish);
            onFinish = nullptr;
            SetBottomActive(selectorBoard.get(), false);
            currentId = selectId = selectIndex = -1;
            m_isUnlock = false;
            if (finish) finish();
            return;
        }
    }
    const LocalUser* user = LocalUser::Current();
    const FurnitureData* furniture = furnitureData;
    if (furniture && user && Rooms()) {
        Rooms()->ChangeFurniture(user->CurrentViewRoomIndex, furniture->id, selectId);
        // Some pieces keep their old look beneath the new one while it animates in. For a new
        // piece that is the base view, for a change the variant shown before, so the base is
        // redrawn with it first.
        if (furniture->baseObj && furniture->keepBaseBeforeAgile) {
            const FurnitureData::Item* previous = furniture->GetItem(currentId);
            if (m_isUnlock) ShowView(*furniture, furniture->baseView, true, false, false);
            else if (previous) ShowView(*furniture, previous->view, true, false, false);
        }
        const FurnitureData::Item* picked = furniture->GetItem(selectId);
        // The effect ends after this method has returned, so the callback carries its own copy of
        // the finish instead of reading the member later.
        auto finish = onFinish;
        if (picked) {
            // The flow waits for the effect: the finish runs from its callback. If the picked id
            // has no variant, it runs at once so that the flow does not stall.
            ShowView(*furniture, picked->view, false, true, true, [finish] {
                if (finish) finish();
            });
        } else if (finish) {
            finish();
        }
    }
    SetBottomActive(selectorBoard.get(), false);
    // The -1 marks that nothing is highlighted, so the next opening can highlight position 0
    // without it looking like a repeated tap. selectId is cleared only after its last use above.
    currentId = selectId = selectIndex = -1;
    m_isUnlock = false;
}

void UIBuild::OnClickCancle() {
    if (furnitureData) {
        // Taps in the selector have changed the look in the room, so the variant recorded when it
        // opened is drawn again, without effects.
        if (const FurnitureData::Item* built = furnitureData->GetItem(currentId)) ShowView(*furnitureData, built->view, true, false, false);
    }
    auto finish = std::move(onFinish);
    onFinish = nullptr;
    if (finish) finish();
    currentId = selectId = selectIndex = -1;
    m_isUnlock = false;
}

// ---- Building ---------------------------------------------------------------------------------

void UIBuild::OnClickIcon(BuildIcon& icon) {
    // An icon that has not been filled by a refresh has no furniture and ignores the click.
    if (!icon.furData) return;
    switch (icon.state) {
        case BuildIcon::BuildIconState::Lock: {
            if (!UIWindowManager::Instance()) return;
            const std::string name = LocalizationManager::GetLocalizationStr(icon.furData->nickName);
            if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>())
                tips->ShowTextTips(StringHelper::Format(LocalizationManager::GetLocalizationStr("UIPreview_NotUnlockTip"), name), 1.0f);
            return;
        }
        case BuildIcon::BuildIconState::Select:
            // Set before the call because PlayChangeEffect reads furnitureData.
            furnitureData = icon.furData;
            PlayChangeEffect();
            return;
        case BuildIcon::BuildIconState::Build: break;
    }
    furnitureData = icon.furData;
    const int cost = furnitureData->GetGold(RoomManager::GetRoomLevel(-1));
    LocalUser* user = LocalUser::Current();
    UserRoomManager* rooms = Rooms();
    if (!user || !rooms) return;
    // 1.
    if (!user->UseCoin(cost, "BuildFurniture")) {
        // The coins could not be taken, so nothing is recorded. The flag keeps the HUD away while
        // the coin window comes up.
        m_blockHUD = true;
        UIWindowManager::PopSub<UINotEnoughCoins>();
        return;
    }
    // 2.
    const int room = ReachedRoom();
    // The piece is recorded as soon as it is paid for, before any effect. The steps that follow
    // only show it and let the player pick a variant, so an interrupted effect does not undo the
    // purchase.
    rooms->UnlockFurniture(room, furnitureData->id);
    // Makes the selector open in BuildSelect instead of Select. It is cleared once the variant is
    // settled.
    m_isUnlock = true;
    // 3.
    const bool finishRoom = rooms->IsFinishedRoom(room);
    // Checked after the piece is recorded, since that piece may be the one that completes the
    // room.
    if (finishRoom) {
        rooms->FinishCurrentRoom(room);
        if (AchievementPointManager* points = AchievementPointManager::Instance()) points->OnRoomFinish();
    }
    // 4.
    m_coinToPos = icon.flag ? icon.flag->transform()->position() : icon.trans->position();
    // Place and price are kept in members because StepFlyCoin runs later from the flow, when the
    // icon is no longer at hand.
    m_cost = cost;
    // 5.
    PlayUnlockEffect(finishRoom);
    // 6.
    VerovArozizizAnalytics::Track_decor_room(cost);
}

std::string UIBuild::RecordedViewName() const {
    if (!furnitureData) return {};
    UserRoomManager* rooms = Rooms();
    const UserRoomManager::FurnitureInfo* built = rooms ? rooms->GetFurniture(ReachedRoom(), furnitureData->id) : nullptr;
    const FurnitureData::Item* item = furnitureData->GetItem(built ? built->currentObjId : 1);
    return item ? item->view.resName : std::string();
}

void UIBuild::PlayUnlockEffect(bool finishRoom) {
    FlowManager* flows = Flows();
    // Without a flow manager the purchase stands, and the window goes straight back to Preview
    // with its events open.
    if (!flows) {
        LogError("no global flow manager; the build is recorded without its effects");
        UnLockEvent();
        BackState();
        return;
    }
    // The steps are queued in the order they play. The first three belong to each build. After
    // them an unfinished room takes NotFinishFlow, while a finished one goes through the reward,
    // the completion effect and the window for finishing all rooms.
    flows->Begin(kBuildFlow, FlowManager::ContextPriority::High);
    flows->Charge("FlyCoin").Then(Step(&UIBuild::StepFlyCoin));
    flows->Charge("BuildEffect").Then(Step(&UIBuild::StepBuildEffect));
    flows->Charge("BuildEndEffect").Then(Step(&UIBuild::StepBuildEndEffect));
    flows->Charge("NotFinishFlow").If([finishRoom] { return !finishRoom; }).Then(Step(&UIBuild::StepNotFinish));
    flows->Charge("RewardEffect").If([finishRoom] { return finishRoom; }).Then(Step(&UIBuild::StepReward));
    // Loads the bundle named for the room, and is needed only if the room is finished and that
    // bundle is not loaded yet.
    flows->Charge("PreFinishEffect")
        .If([finishRoom] {
            const RoomData* room = RoomManager::GetRoomByIndex(ReachedRoom());
            return finishRoom && room && !GameBundleManager::HasLoaded(RoomManager::InitialBundle(room->id));
        })
        .Then(Step(&UIBuild::StepPreFinish));
    flows->Charge("FinishEffect").If([finishRoom] { return finishRoom; }).Then(Step(&UIBuild::StepFinish));
    flows->Charge("PopFinishAllRoom").If([finishRoom] { return finishRoom; }).Then(Step(&UIBuild::StepPopFinishAllRoom));
    flows->End();
}

void UIBuild::StepReward() { PlayRewardEffect(&UIBuild::GoToNextFlow); }

void UIBuild::StepFlyCoin() {
    const int cost = m_cost;
    // A furniture that costs nothing flies no coins.
    if (cost < 1 || !uiResPanel) {
        GoToNextFlow();
        return;
    }
    // The lock outlasts this step. StepBuildEffect opens the events when the player must choose a
    // variant, and otherwise a later step does.
    LockEvent();
    uiResPanel->PlayUseCoin(m_coinToPos.x, m_coinToPos.y, m_coinToPos.z, cost, &UIBuild::GoToNextFlow);
}

void UIBuild::StepBuildEffect() {
    SetActiveWithAlpha(m_iconsBoard.get(), false);
    // The callback runs after the camera has moved, so it keeps the piece it was started for
    // instead of reading furnitureData again.
    const FurnitureData* furniture = furnitureData;
    if (!furniture) {
        GoToNextFlow();
        return;
    }
    FocusBuildingCamera::FocusFurniture(*furniture, 0.0f, [this, furniture] {
        // With more than one variant the player chooses, and the step ends when the selector's
        // finish runs. With a single one there is nothing to choose, so the recorded variant is
        // animated in directly.
        if (furniture->iconDatas.size() > 1) {
            UnLockEvent();
            ShowSelecter([] { GoToNextFlow(); });
            return;
        }
        UserRoomManager* rooms = Rooms();
        const UserRoomManager::FurnitureInfo* built = rooms ? rooms->GetFurniture(ReachedRoom(), furniture->id) : nullptr;
        const FurnitureData::Item* item = furniture->GetItem(built ? built->currentObjId : 1);
        if (!item) {
            LogError("furniture " + std::to_string(furniture->id) + " has no recorded variant to show");
            // OnClickSelect normally clears this flag, but the selector is not opened on this
            // path, so it is cleared here before the flow goes on.
            m_isUnlock = false;
            GoToNextFlow();
            return;
        }
        ShowView(*furniture, item->view, false, true, true, [this] {
            m_isUnlock = false;
            GoToNextFlow();
        });
    });
}

void UIBuild::StepBuildEndEffect() {
    const FurnitureData* furniture = furnitureData;
    // The camera returns to the room's centre first, so the particles start from where the sprites
    // are once it has arrived.
    FocusBuildingCamera::FocusRoomCenter([this, furniture] {
        UserRoomManager* rooms = Rooms();
        engine::GameObject* placed = rooms && furniture ? rooms->GetFurnitureObject(*furniture) : nullptr;
        if (!placed) {
            GameDebug::LogError(kTag, "no furniture object " + RecordedViewName() + " in its room place");
            // No bar animation without the object; the bar still shows the new progress.
            RefreshProgress();
            GoToNextFlow();
            return;
        }
        const int room = ReachedRoom();
        // Runs the bar to the new share in 0.2 seconds, then RefreshProgress sets the exact value
        // and the text before the flow moves on.
        auto fill = [this, room] {
            UserRoomManager* r = Rooms();
            ProgressDoWidth(r ? r->GetCurrentBuildPercent(room) : 0.0f, 0.2f, [this] {
                RefreshProgress();
                GoToNextFlow();
            });
        };
        std::vector<engine::SpriteRenderer*> renderers = placed->GetComponentsInChildren<engine::SpriteRenderer>(true);
        if (renderers.empty() || !m_package) {
            // Without a sprite no particle flies: the bar fills at once.
            fill();
            return;
        }
        const engine::Vector3 to = m_package->transform()->position();
        // Each sprite of the piece sends its own particle, but the bar must fill and the flow
        // advance just once. The particles share this flag: with 5 sprites the first arrival
        // clears it and the other 4 do nothing. Without it the flow would be pushed on 5 times.
        auto first = std::make_shared<bool>(true);
        for (engine::SpriteRenderer* renderer : renderers) {
            AgileManager::Mode1("BuildParticle_Fly")
                .MoveFromTo(renderer->transform()->position(), to)
                .OnAllComplete([first, fill] {
                    if (!*first) return;
                    *first = false;
                    fill();
                })
                .Play();
        }
    });
}

void UIBuild::StepNotFinish() {
    UserRoomManager* rooms = Rooms();
    if (!rooms || rooms->GetCanBuildCount(ReachedRoom()) < 1) {
        // Nothing more is affordable: the window closes.
        if (UIWindowManager::CurrentPop() == this) UIWindowManager::ClosePop();
        GoToNextFlow();
        return;
    }
    UnLockEvent();
    // A piece with a single variant does not open the selector, so the mode is still Preview here.
    // Going through None makes ChangeState accept it and redraw the icons with their new states.
    if (m_curState == BuildState::Preview) m_curState = BuildState::None;
    ChangeState(BuildState::Preview);
    GoToNextFlow();
}

void UIBuild::PlayRewardEffect(std::function<void()> finish) {
    LockEvent();
    HomeHudLink::Hide([this, finish = std::move(finish)] {
        if (m_progressText) m_progressText->text = LocalizationManager::GetLocalizationStr("UIWorldMap_Tip_Complete");
        // The completion text stays up for half a second before the rewards come. The finish is
        // copied into the timer, which outlives this callback.
        Timer::AddDelayFunc(0.5f, [this, finish] {
            UnLockEvent();
            GameRewardManager* rewards = GameRewardManager::Instance();
            if (!rewards) {
                LogError("no reward builder; the room's rewards are granted without a window");
                // Without the reward manager the flow still goes on.
                if (finish) finish();
                return;
            }
            // The reward window replaces this one; with nothing to show the builder calls back at
            // once and this window closes here.
            if (!rewards->HasReward() && UIWindowManager::CurrentPop() == this) UIWindowManager::ClosePop();
            // The finish is handed to the builder, so the flow waits until the rewards are done.
            rewards->OnAllComplete(finish).BoxId(11).BoxType(1).Show(UIWindowManager::WindowMode::Pop);
        });
    });
}

void UIBuild::StepPreFinish() {
    const RoomData* room = RoomManager::GetRoomByIndex(ReachedRoom());
    if (!room) {
        GoToNextFlow();
        return;
    }
    const std::string bundle = RoomManager::InitialBundle(room->id);
    const std::string atlas = RoomManager::RoomAtlas(room->id) + "_initial";
    // The request's callback and the timer below can both reach the finish. The shared flag lets
    // the first one through and turns the second into a no-op.
    auto done = std::make_shared<bool>(false);
    auto finish = [bundle, atlas, done] {
        if (*done) return;
        *done = true;
        // The finish also runs after a failed load or a time-out, so the bundle is checked again.
        // Without it the room completes without its atlas.
        if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::LoadBundleSpriteAtlas(bundle, atlas);
        else GameDebug::LogError(kTag, "the bundle " + bundle + " did not load; the room completes without its atlas");
        GoToNextFlow();
    };
    // The bundle may have loaded since the step was queued; then there is nothing to wait for.
    if (GameBundleManager::HasLoaded(bundle)) {
        finish();
        return;
    }
    // A bundle already queued answers with a request that never completes: the flow also goes on
    // once the bundle shows as loaded, and gives up after the bundle time-out.
    auto request = GameBundleManager::LoadBundle(bundle, false);
    if (request) {
        request->OnComplete([finish](GameBundleManager::IBundleRequestState&) { finish(); });
        request->Start();
    }
    const float giveUp = Timer::s_currentTime + static_cast<float>(GameBundleManager::BundleTimeoutSeconds);
    // Polls until one of three things is true: the finish has already run, the bundle shows as
    // loaded, or the time limit has passed. In the first case the finish returns at once.
    Timer::AddDelayFunc([bundle, done, giveUp] { return *done || GameBundleManager::HasLoaded(bundle) || Timer::s_currentTime > giveUp; },
                        finish);
}

void UIBuild::StepFinish() {
    const int room = ReachedRoom();
    // The single pieces are hidden before the completion effect plays.
    if (UserRoomManager* rooms = Rooms()) rooms->HideAllFurniture(room);
    // The callbacks nest to keep the order: the HUD hides, the completion effect plays, the HUD
    // comes back, and only then does the flow move on. Without a room manager the effect is
    // skipped and the rest still happens.
    HomeHudLink::Hide([room] {
        UserRoomManager* rooms = Rooms();
        auto end = [] { HomeHudLink::Show([] { GoToNextFlow(); }); };
        if (rooms) rooms->PlayNewCompleteEffect(room, end);
        else end();
    });
}

void UIBuild::StepPopFinishAllRoom() {
    const LocalUser* user = LocalUser::Current();
    if (!user || !user->FinishAllRoom()) {
        GoToNextFlow();
        return;
    }
    UIWindowManager* manager = UIWindowManager::Instance();
    UIWindow* finishAll = manager ? manager->TryGetWindow(kFinishAllRoomWindow) : nullptr;
    if (!finishAll) {
        GameDebug::LogError(kTag, std::string("no window \"") + kFinishAllRoomWindow + "\" to open");
        GoToNextFlow();
        return;
    }
    // The flow is released when the window is about to show, not when it closes. The callback has
    // to be set before the pop, or the moment would be missed.
    finishAll->SetOnPreShow([] { GoToNextFlow(); });
    UIWindowManager::Pop<UIWindow>(finishAll);
}

// Queues the change of a built piece: focus and selector first, then the camera's return. The
// first step ends when the player confirms or cancels, as both run the finish given to
// ShowSelecter.
void UIBuild::PlayChangeEffect() {
    FlowManager* flows = Flows();
    if (!flows || !furnitureData) {
        if (!flows) LogError("no global flow manager; no variant can be changed");
        return;
    }
    // Taps are blocked while the camera moves and allowed again once the selector opens.
    LockEvent();
    const FurnitureData* furniture = furnitureData;
    flows->Begin(kChangeFlow, FlowManager::ContextPriority::High);
    flows->Charge("ChangeEffect").Then([this, self = std::weak_ptr<UIBuild*>(m_self), furniture] {
        // The window may be gone by the time the flow reaches this step; then it is passed over
        // without touching any member.
        if (self.expired()) {
            GoToNextFlow();
            return;
        }
        SetActiveWithAlpha(m_iconsBoard.get(), false);
        FocusBuildingCamera::FocusFurniture(*furniture, 0.0f, [this] {
            UnLockEvent();
            ShowSelecter([] { GoToNextFlow(); });
        });
    });
    flows->Charge("ChangeEndEffect").Then([self = std::weak_ptr<UIBuild*>(m_self)] {
        FocusBuildingCamera::FocusRoomCenter([self] {
            // Opens the events only if the window still exists; the flow moves on either way.
            if (auto window = self.lock()) (*window)->UnLockEvent();
            GoToNextFlow();
        });
    });
    flows->End();
}

// ---- The bar's animation ----------------------------------------------------------------------

void UIBuild::ProgressDoWidth(float toPercent, float time, std::function<void()> finish) {
    // Starts from what the bar shows now, in the image's own unit. With a width of 400, going from
    // a quarter to a half animates from 100 to 200; a filled image goes from 0.25 to 0.5.
    m_startTime = Timer::s_currentTime;
    const bool filled = m_progress && m_progress->type == engine::ImageType::Filled;
    m_fromWidth = BarValue();
    m_toWidth = filled ? toPercent : toPercent * m_progressWidth;
    m_duration = time;
    m_onDoWidthFinish = std::move(finish);
    // Must be set before OnUpdate, which returns early without it. The direct call draws the first
    // frame now, and with a duration of 0 it also ends the animation and runs the finish within
    // this call.
    m_startDoWidth = true;
    OnUpdate();
}

void UIBuild::OnUpdate() {
    if (!m_startDoWidth) return;
    const bool filled = m_progress && m_progress->type == engine::ImageType::Filled;
    // A duration of 0 or less gives 2, which counts as past the end and avoids dividing by zero.
    const float u = m_duration > 0.0f ? (Timer::s_currentTime - m_startTime) / m_duration : 2.0f;
    // Going from 100 to 200 in 0.2 seconds, after 0.05 seconds u is 0.25 and the value 125. Past
    // the end the exact target is used, so a late frame does not overshoot.
    const float value = u <= 1.0f ? m_fromWidth + u * (m_toWidth - m_fromWidth) : m_toWidth;
    // For a filled image the value is a fraction and SetBar takes it. Otherwise it is already a
    // width and is written directly, because SetBar would multiply it by the full width again.
    if (filled) {
        SetBar(value);
    } else if (m_progress) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(m_progress->transform()))
            rt->sizeDelta = engine::Vector2(value, kProgressHeight);
    }
    if (u <= 1.0f) return;
    m_startDoWidth = false;
    // The running flag and the stored callback are cleared before the call, so a finish that
    // starts a new animation does not have it wiped out here.
    auto finish = std::move(m_onDoWidthFinish);
    m_onDoWidthFinish = nullptr;
    if (finish) finish();
}
