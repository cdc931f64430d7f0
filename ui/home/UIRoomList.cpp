/*
 * Fills a recycling list with one row for each released room and lets the player move the map to a
 * reached one. The list asks for cells by position; OnRoomObjCellScroll binds a RoomItem to each
 * new cell object, and RefreshView redraws it from LocalUser and RoomManager. Rows keep no
 * progress of their own, so a change of state appears at the next redraw. The fonts and colours
 * are static, and the two glow objects belong to the window and move from row to row. OnPreShow
 * decides whether the number of rows has changed, the next OnUpdate applies it, and OnShowOver
 * redraws the cells.
 */
#include "ui/home/UIRoomList.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/HollowtopSettingData.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "home/RoomManager.h"
#include "home/UserRoomManager.h"
#include "player/LocalUser.h"
#include "ui/common/UIGameTips.h"
#include "ui/home/RoomWindowSupport.h"

namespace {

constexpr const char* kTag = "UIRoomList";
constexpr const char* kListenerName = "UIRoomList.RefreshMaterial";

// Without a current project the code is 0, which matches none of the build variants tested here,
// so the default look applies.
std::int64_t ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

// A material that is not loaded gives a null font, which callers assign as it is.
std::shared_ptr<const engine::FontMaterial> FontByName(const std::string& name) {
    std::shared_ptr<engine::Material> material = GameBundleManager::GetMaterial(name);
    if (!material) return nullptr;
    return material->AsFontMaterial();
}

int Released() { return HollowtopSettingData::InstanceOrDefault().maxRoomCount(); }

void SetShown(engine::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
// Switches the whole game object that carries the component, so its children go with it.
void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Moves a glow under a row's object and shows it.
void PlaceGlow(engine::Transform* glow, engine::Transform* under) {
    if (!glow || !under) return;
    glow->SetParent(under, false);
    // First under it, so the object's own labels draw over the glow.
    glow->SetAsFirstSibling();
    // Zero is measured in the new parent's space, so the glow sits on that object's origin
    // wherever the previous row had left it.
    glow->localPosition = engine::Vector3::zero();
    glow->gameObject()->SetActive(true);
}

// A null material takes the grey off again. While imageGrey is not loaded both cases assign null,
// so locked rows then differ only by their lock, text and hidden buttons.
void SetGrey(engine::Image* image, bool grey) {
    if (!image) return;
    image->material = grey ? UIRoomList::imageGrey : nullptr;
}

}  // namespace

// ---- Class-wide look -------------------------------------------------------------------------

void UIRoomList::RefreshMaterial() {
    // The font names are put together from the language's font and a suffix. With "Font_Normal",
    // codes 109 and 1092 look up "Font_Normal-blue"; other codes, 0 included, look up
    // "Font_Normal-orange". So fontBlue and colorBlue stand for the unlocked look and need not be
    // blue. Only the shared values change here: a row already drawn keeps its old font until
    // RefreshView runs on it.
    const std::string font = LocalizationManager::GetLanguageFont();
    const std::int64_t code = ProjectCode();
    const bool blueVariant = code == 109 || code == 1092;
    fontBlue = FontByName(font + (blueVariant ? "-blue" : "-orange"));
    colorBlue = blueVariant ? engine::Color{35.0f / 255.0f, 118.0f / 255.0f, 170.0f / 255.0f, 1.0f}
                            : engine::Color{58.0f / 255.0f, 64.0f / 255.0f, 156.0f / 255.0f, 1.0f};
    fontGrey = FontByName(font + "-grey");
    fontPurple = FontByName(font + "-purple");
    std::shared_ptr<engine::Material> grey = GameBundleManager::GetMaterial("image_grey_mat");
    imageGrey = grey ? grey->AsImageMaterial() : nullptr;
}

// ---- Window ----------------------------------------------------------------------------------

UIRoomList::~UIRoomList() {
    // OnCreate sets the flag, so a window destroyed before its creation ran removes nothing. The
    // listener is named by its owner and kListenerName, hence the null callback; both must match
    // the ones given in OnCreate.
    if (m_listening)
        MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE, MessageCenter::MessageNoParam(this, kListenerName, nullptr));
}

void UIRoomList::OnCreate() {
    UIWindow::OnCreate();
    buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    if (buttonClose) AddClickEvent(buttonClose, [this] { OnBackKey(); });
    m_roomScroll = GetChildComponent<engine::RecyclingListView>("RoomScroll");
    // The list calls back for every cell it fills, which is the one way rows are made and redrawn.
    // Without the list the window still opens and closes, since each later use of m_roomScroll
    // tests it.
    if (m_roomScroll)
        m_roomScroll->onFillCell = [this](engine::Transform* cell, int row) { OnRoomObjCellScroll(cell, row); };
    else
        LogError("the template has no recycling list \"RoomScroll\"");
    // Loaded before the list is first filled, because RefreshView reads the shared fonts and
    // colours.
    RefreshMaterial();
    colorGrey = engine::Color{0.2655f, 0.3285f, 0.3679f, 1.0f};
    colorPurple = engine::Color{153.0f / 255.0f, 41.0f / 255.0f, 205.0f / 255.0f, 1.0f};
    effect_Progress = AppExtensions::FindTransform(transform(), "UIEffect_RoomList_Progress");
    effect_Select = AppExtensions::FindTransform(transform(), "UIEffect_RoomList_Select");
    // The callback touches static data alone; the window is passed as the owner so that its
    // destructor can take the listener out.
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE,
                               MessageCenter::MessageNoParam(this, kListenerName, [] { RefreshMaterial(); }));
    m_listening = true;
}

// The coming-soon row counts as one more item: 10 released rooms give 10 rows, or 11 with it. The
// flag is the one stored by OnPreShow, so finishing the last room while the window is open does
// not add a row until the next show.
int UIRoomList::ItemCount() const { return Released() + (m_addFinishItem ? 1 : 0); }

void UIRoomList::OnPreShow() {
    UIWindow::OnPreShow();
    // Requested before any row is drawn in this show, since the rows set their sprites by name.
    GameBundleManager::LoadBundleSpriteAtlas(kPictureBundle);
    if (m_roomScroll) m_roomScroll->SetEnabled(true);
    m_addFinishItem = LocalUser::Current()->FinishAllRoom();
    // m_addFinishItem must be up to date before this comparison, because ItemCount reads it. With
    // an unchanged count the list is not refilled, and OnShowOver's redraw is enough.
    if (m_roomScroll && m_roomScroll->totalCount() != ItemCount()) m_needRefreshNextFrame = true;
    // The glows may still sit under the rows of the last show. They stay hidden until RefreshView
    // places them again.
    HideGlows();
}

void UIRoomList::OnShowOver() {
    UIWindow::OnShowOver();
    if (m_roomScroll) m_roomScroll->RefreshCells();
}

void UIRoomList::OnPreHide() {
    UIWindow::OnPreHide();
    HideGlows();
}

void UIRoomList::OnHideOver() {
    UIWindow::OnHideOver();
    if (m_roomScroll) m_roomScroll->SetEnabled(false);
}

void UIRoomList::HideGlows() {
    if (effect_Progress) effect_Progress->gameObject()->SetActive(false);
    if (effect_Select) effect_Select->gameObject()->SetActive(false);
}

void UIRoomList::OnUpdate() {
    UIWindow::OnUpdate();
    // A start of 0 means nothing is pending. A view begun at 12.0 is given up at the first update
    // after 17.0; setting the start back to 0 keeps the unlock and the tip from running again on
    // the next frame.
    if (loadingTime > 0.0f && engine::Time::time() - loadingTime > kLoadingTimeout) {
        UnLockEvent();
        loadingTime = 0.0f;
        if (loadingItem) loadingItem->HideLoading();
        loadingItem = nullptr;
        if (UIWindowManager::Instance())
            if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowLocalizationTips("UI_ViewRoomFail", 2.0f);
    }
    if (m_needRefreshNextFrame && m_roomScroll) {
        // Cleared first, so the refill runs once for each request.
        m_needRefreshNextFrame = false;
        const int count = ItemCount();
        m_roomScroll->SetTotalCount(count);
        m_roomScroll->RefreshCells();
        const int view = LocalUser::Current()->CurrentViewRoomIndex;
        // The upper bound is held at 0 or more because std::clamp needs its low bound not to
        // exceed the high one; an empty list would otherwise pass -1.
        m_roomScroll->RefillCells(std::clamp(view, 0, std::max(0, count - 1)));
    }
}

UIRoomList::RoomItem* UIRoomList::ItemOf(engine::Transform* cell) {
    auto it = m_roomItems.find(cell);
    return it == m_roomItems.end() ? nullptr : it->second.get();
}

void UIRoomList::OnRoomObjCellScroll(engine::Transform* cell, int index) {
    const int count = ItemCount();
    // Positions outside the current count are ignored, so a fill that comes after the list has
    // shrunk draws nothing.
    if (!cell || index < 0 || index >= count) return;
    RoomItem* item = ItemOf(cell);
    if (!item) {
        // The row is made once for a cell object and then reused. The map owns it through a
        // unique_ptr, so the raw pointer captured by the click handler stays valid while the map
        // grows.
        auto made = std::make_unique<RoomItem>();
        item = made.get();
        item->owner = this;
        item->Init(cell);
        if (item->btn)
            AddClickEvent(item->btn, [this, item] {
                // The room is read at the click, not when the handler is added, so a reused cell
                // acts on the room it shows now. A refused change skips the redraw; an accepted
                // one redraws the rows so that the marker moves.
                if (OnRoomChange(item->roomIndex) && m_roomScroll) m_roomScroll->RefreshCells();
            });
        if (item->selectedBtn) AddClickEvent(item->selectedBtn, [] { PopBuild(); });
        m_roomItems.emplace(cell, std::move(made));
    }
    // The list runs from the latest room down. With 10 released rooms and the extra row, count is
    // 11: position 0 is the coming-soon row, position 1 gives 11 - 1 - 1 = 9, the last room, and
    // position 10 gives room 0.
    const bool comingSoon = index == 0 && m_addFinishItem;
    item->RefreshView(count - 1 - index, comingSoon);
    // Named after what it shows, so a row can be told from the others by name (the develop
    // script's clicks, tests).
    cell->gameObject()->SetName(comingSoon ? std::string("RoomRowSoon") : "RoomRow" + std::to_string(count - 1 - index));
}

bool UIRoomList::OnRoomChange(int roomIndex) {
    // Tested before anything changes, so a refusal leaves the viewed room and the window as they
    // were.
    if (room_windows::IsRoomDownloading(roomIndex)) {
        room_windows::ShowTip("Tips_RoomPreLoading");
        return false;
    }
    // The viewed index is stored first, so that the build button and the room manager, told
    // afterwards, can already read the new room.
    LocalUser::Current()->SetCurrentViewRoomIndex(roomIndex);
    UIWindowManager::ClosePop();
    room_windows::RefreshBuildButton();
    if (UserRoomManager* rooms = UserRoomManager::Instance()) rooms->OnRoomChange(roomIndex);
    return true;
}

// Releases the same things as the timeout in OnUpdate, but without the failure tip. Clearing the
// start also keeps that timeout from firing later.
void UIRoomList::OnLoadFinish() {
    UnLockEvent();
    loadingTime = 0.0f;
    if (loadingItem) loadingItem->HideLoading();
    loadingItem = nullptr;
}

// The close button comes here too, so both ways out lead back to the build window.
void UIRoomList::OnBackKey() {
    UIWindow::OnBackKey();
    PopBuild();
}

void UIRoomList::PopBuild() { room_windows::PopBuildWindow(); }

// ---- One row ---------------------------------------------------------------------------------

void UIRoomList::RoomItem::Init(engine::Transform* cell) {
    transform = cell;
    // A missing child is logged and leaves its member null. The lookups below share this, so a
    // template that lacks a part still gives a row, drawn without it.
    const auto find = [cell](const char* name) -> engine::Transform* {
        engine::Transform* t = AppExtensions::FindTransform(cell, name);
        if (!t) GameDebug::LogError(kTag, std::string("a row has no ") + name);
        return t;
    };
    const auto image = [&](const char* name) -> engine::Image* {
        engine::Transform* t = find(name);
        return t ? t->GetComponent<engine::Image>() : nullptr;
    };
    const auto text = [&](const char* name) -> engine::Text* {
        engine::Transform* t = find(name);
        return t ? t->GetComponent<engine::Text>() : nullptr;
    };
    const auto button = [&](const char* name) -> engine::Button* {
        engine::Transform* t = find(name);
        return t ? t->GetComponent<engine::Button>() : nullptr;
    };
    const auto object = [&](const char* name) -> engine::GameObject* {
        engine::Transform* t = find(name);
        return t ? t->gameObject() : nullptr;
    };
    boardBottom = image("BoardBottom");
    boardUp = image("BoardUp");
    roomImg = image("RoomImg");
    roomName = text("RoomName");
    roomId = text("RoomId");
    progress = image("Progress");
    progressText = text("ProgressText");
    btn = button("ViewBtn");
    progressTrans = object("ProgressBg");
    completeTrans = object("CompleteTrans");
    lockTrans = image("LockImg");
    loading = object("Loading");
    selectedBtn = button("Selected");
}

void UIRoomList::RoomItem::ShowLoading() { SetShown(loading.get(), true); }
void UIRoomList::RoomItem::HideLoading() { SetShown(loading.get(), false); }

void UIRoomList::RoomItem::RefreshView(int index, bool finishObj) {
    if (finishObj) {
        // The cell may have shown a locked room before, so its grey has to be taken off.
        for (engine::Image* i : {boardUp, boardBottom, roomImg}) SetGrey(i, false);
        AppExtensions::SetSprite(boardUp, "c_boardbanner3");
        AppExtensions::SetSprite(boardBottom, "c_board1_3");
        AppExtensions::SetSprite(roomImg, "staytuned_bg2");
        if (roomName) {
            roomName->text = LocalizationManager::GetLocalizationStr("UIMyHome_CommingSoon");
            roomName->fontMaterial = fontPurple;
        }
        if (roomId) {
            roomId->text = LocalizationManager::GetLocalizationStr("UIRoomList_InProgress");
            roomId->color = colorPurple;
        }
        // Everything that belongs to a real room is hidden, as any of it may be left on from the
        // cell's last use. With the view button hidden, the roomIndex kept from that use cannot be
        // clicked.
        SetShown(progressTrans.get(), false);
        SetShown(completeTrans.get(), false);
        SetShown(lockTrans, false);
        SetShown(selectedBtn, false);
        SetShown(loading.get(), false);
        SetShown(btn, false);
        return;
    }
    roomIndex = index;
    AppExtensions::SetSprite(boardUp, "c_boardbanner1");
    AppExtensions::SetSprite(boardBottom, ProjectCode() == 1132 ? "c_board1_5" : "c_board1_1");
    const RoomManager::RoomData* room = RoomManager::GetRoomByIndex(index);
    // A room without data still gets an id for its picture, while its name is left empty.
    const int id = room ? room->id : room_windows::RoomId(index);
    AppExtensions::SetSprite(roomImg, "m_room" + std::to_string(id));
    if (roomName) roomName->text = room ? LocalizationManager::GetLocalizationStr(room->roomName) : std::string();
    // Rooms count from 0 inside and from 1 on screen: index 0 is shown as number 1.
    if (roomId) roomId->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("Area"), std::to_string(index + 1));
    const LocalUser* user = LocalUser::Current();
    const int reached = user->AvailableRoomIndex;
    const int viewed = user->CurrentViewRoomIndex;
    const bool allFinished = user->FinishAllRoom();
    bool locked = false;
    // With room 4 reached, room 5 is locked, room 3 is complete and room 4 shows its progress.
    // Once all rooms are finished, the reached room counts as complete as well.
    if (index > reached) {
        locked = true;
        SetShown(completeTrans.get(), false);
        SetShown(btn, false);
        SetShown(selectedBtn, false);
        SetShown(progressTrans.get(), false);
        SetShown(lockTrans, true);
    } else {
        if (index < reached || allFinished) {
            SetShown(completeTrans.get(), true);
            SetShown(progressTrans.get(), false);
            SetShown(lockTrans, false);
        } else {
            SetShown(completeTrans.get(), false);
            SetShown(lockTrans, false);
            SetShown(progressTrans.get(), true);
            const UserRoomManager* rooms = UserRoomManager::Instance();
            const float percent = rooms ? rooms->GetCurrentBuildPercent(reached) : 0.0f;
            if (progress) progress->fillAmount = percent;
            // Rounded down, so 0.999 reads 99% and the text does not claim 100% early. The bar
            // takes the fraction itself.
            if (progressText) progressText->text = std::to_string(static_cast<int>(std::floor(percent * 100.0f))) + "%";
            PlaceGlow(owner ? owner->effect_Progress.get() : nullptr, progressTrans ? progressTrans->transform() : nullptr);
        }
        // Reached rooms show either the marker or the view button, never both; a locked room has
        // neither.
        if (index == viewed) {
            PlaceGlow(owner ? owner->effect_Select.get() : nullptr, selectedBtn ? selectedBtn->transform() : nullptr);
            SetShown(selectedBtn, true);
            SetShown(btn, false);
        } else {
            SetShown(selectedBtn, false);
            SetShown(btn, true);
        }
    }
    // Run for unlocked rows as well, to clear the grey that a locked room may have left on a
    // reused cell.
    for (engine::Image* i : {boardUp, boardBottom, roomImg, lockTrans}) SetGrey(i, locked);
    if (roomName) roomName->fontMaterial = locked ? fontGrey : fontBlue;
    if (roomId) roomId->color = locked ? colorGrey : colorBlue;
    HideLoading();
}
