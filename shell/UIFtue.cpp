/*
 * Runs the tutorial overlay one step at a time, driven by FtueManager through the adapter methods.
 * A step passes through ShowFtue, ShowDialog, ShowFtueText and ShowHighLigtAndFinger, and then
 * waits for an object event that GoOn turns into the next step or the end. m_currentIndex picks
 * the step inside the copied record, m_dialogIndex the text line inside the step, and m_uiflow
 * decides what an incoming event means. Animation and tween callbacks carry the value of m_serial
 * from when they were made, so those of an earlier phase do nothing. HideFtue and Reset give
 * borrowed scene objects back before the index moves on.
 */
#include "shell/UIFtue.h"

#include <algorithm>

#include "board/BoardGeometry.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TextTween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "home/RoomManager.h"
#include "hud/HudManager.h"
#include "match/GameLogic.h"
#include "presentation/agile/AgileManager.h"
#include "shell/FtuePressReceiver.h"
#include "player/GlobalVars.h"

namespace {

// True for an empty string as well as one of nothing but spaces, tabs and line ends, so a path of
// two spaces counts as no path.
bool Blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The overlay child under which a dialog is placed, by anchor.
const char* AnchorName(FtueData::FTUE::ViewAnchor anchor) {
    // Indexed by the numeric value of the enum, so the order of the names has to follow the order
    // of the enum's values.
    static constexpr const char* kNames[] = {"Center", "Top",        "Bottom",     "Left",       "Right",
                                             "TopLeft", "TopRight", "BottomLeft", "BottomRight"};
    const int i = static_cast<int>(anchor);
    // A value outside 0 to 8, such as one from a bad record, falls back to the centre instead of
    // reading past the table.
    return i >= 0 && i < 9 ? kNames[i] : "Center";
}

// A null root gives null, so a lookup below a root that may be absent needs no test of its own.
engine::Transform* Child(engine::Transform* root, std::string_view name) { return root ? root->Find(name) : nullptr; }

void SetActive(engine::Transform* t, bool on) {
    if (t) t->gameObject()->SetActive(on);
}

// Local z given to a control while it sits in the light panel; Reset writes 0 back when the
// control returns to its parent.
constexpr float kLiftedZ = -10.0f;

// A control that has not been laid out yet (it was never active) takes its place from its
// anchored position at its first layout; laying it out first keeps a position written now.
void Settle(engine::Transform* t) {
    // The cast leaves null and plain transforms alone, since a layout exists just for rect
    // transforms.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->ApplyLayout();
}

}  // namespace

// Guarded callbacks test this flag before they touch a member, so one that fires late does
// nothing.
UIFtue::~UIFtue() { *m_alive = false; }

// Makes the overlay and registers it as the manager's adapter. Without a window manager, or when
// creation throws a standard exception, it logs and returns null with no adapter set, so the game
// goes on without tutorials.
UIFtue* UIFtue::Install() {
    if (!UIWindowManager::Instance()) {
        GameDebug::LogError(kClassName, "no window manager; tutorials have no overlay");
        return nullptr;
    }
    try {
        UIFtue* overlay = UIWindowManager::Create<UIFtue>(std::string());
        FtueManager::SetFtue(overlay);
        return overlay;
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the overlay cannot be made: ") + e.what());
        return nullptr;
    }
}

// Keeps length and order, one output per reference, because the drag test in IsFtueObj compares
// objects by position.
std::vector<engine::GameObject*> UIFtue::Raw(const std::vector<engine::Ref<engine::GameObject>>& list) {
    std::vector<engine::GameObject*> out;
    out.reserve(list.size());
    for (const auto& r : list) out.push_back(r.get());
    return out;
}

// ---- Window hooks ------------------------------------------------------------------------------

void UIFtue::OnCreate() {
    // The lookups below fill the members that the step methods use. A missing child is logged and
    // creation goes on, so those methods test their pointers before use.
    UIWindow::OnCreate();
    ui_maskArea = dynamic_cast<engine::RectTransform*>(Child(transform(), "Mask1"));
    ui_maskAll = GetChildComponent<engine::Image>("Mask2");
    ftueDialog = dynamic_cast<engine::RectTransform*>(Child(transform(), "FtueDialog"));
    content = GetChildComponent<engine::Text>("Content");
    m_lightPanel = Child(transform(), "LightPanel");
    finger = dynamic_cast<engine::RectTransform*>(Child(transform(), "FingerPoint"));
    fingerClick = Child(transform(), "FingerClick");
    fingerDrag = Child(transform(), "FingerDrag");
    arrowClick = Child(transform(), "ArrowClick");
    buttonSkip = GetChildComponent<engine::Button>("ButtonSkip");
    for (const char* name : {"Mask1", "FtueDialog", "LightPanel", "FingerPoint", "FingerClick", "FingerDrag", "ArrowClick"})
        if (!Child(transform(), name)) LogError(std::string("the overlay has no ") + name);
    // The board mask and the room mask live in the scene, not in the window.
    if (engine::Transform* mask = Child(GlobalVars::matchRoot, "Mask")) {
        // This mask belongs to the scene and is held as a reference; its parent's canvas is kept
        // so that ShowDialog can raise its sorting order for board steps.
        game_Mask = mask;
        if (engine::Transform* parent = mask->parent()) maskCanvas = parent->gameObject()->GetComponent<engine::Canvas>();
    } else {
        LogError("the scene has no board mask \"Mask\" below the match root");
    }
    map_Mask = GlobalVars::sceneRoot ? GlobalVars::sceneRoot->transform()->Find("Room/Mask") : nullptr;
    if (!map_Mask) LogError("the scene has no room mask \"Room/Mask\"");
    if (ui_maskArea) ui_maskArea->gameObject()->SetActive(false);
    if (ui_maskAll) {
        ui_maskAll->gameObject()->SetActive(false);
        // The designed alpha is remembered because a step without light sets the colour's alpha to
        // 0; ShowFtue writes this value back for the other light modes.
        m_maskAllAlpha = ui_maskAll->color.a;
    }
    // The mask animations fade a sprite's own alpha up to 1, so the room mask keeps its
    // translucency in its material colour.
    if (map_Mask) {
        if (auto* sprite = map_Mask->gameObject()->GetComponent<engine::SpriteRenderer>()) {
            // The scene is built before any bundle; the plain panel comes with the common one.
            if (!sprite->sprite) sprite->sprite = GameBundleManager::GetSprite("panel_plain");
            // The order matters: the material takes the sprite's alpha before that is set to 1. A
            // sprite alpha of 0.6 ends as material 0.6 and sprite 1; the other way round the
            // material would get 1 and the translucency would be lost.
            sprite->materialColor.a = sprite->color.a;
            sprite->color.a = 1.0f;
        }
    }
    if (auto* skipText = GetChildComponent<engine::Text>("SkipText")) skipText->text = LocalizationManager::GetLocalizationStr("UIFtue_Skip");
    // A ClickFinger step is a press on the finger: it carries a receiver for the press test and
    // its collider is on only during such a step.
    if (finger) {
        FtuePressReceiver::Add(finger->gameObject());
        if (auto* collider = finger->gameObject()->GetComponent<engine::BoxCollider2D>()) collider->SetEnabled(false);
    }
    if (buttonSkip) {
        AddClickEvent(buttonSkip, [this] {
            // Skip counts while the manager waits for the player, and once per showing of the
            // window. A second press during the closing animation would otherwise end the tutorial
            // twice.
            if (FtueManager::GetState() != FtueManager::FtueState::WaitingAction || m_clickedSkip) return;
            m_clickedSkip = true;
            // False marks an end before the last step was done; GoOn passes true after the last
            // one.
            FtueManager::End(false);
        });
    }
}

void UIFtue::OnPreShow() {
    UIWindow::OnPreShow();
    // Cleared per showing of the window, not per step: ShowWindow returns early while the overlay
    // is already up, so the flag holds from step to step.
    m_clickedSkip = false;
}

void UIFtue::OnDestroy() {
    // The manager must not call an overlay that is gone.
    if (FtueManager::GetAdapter() == this) FtueManager::SetFtue(nullptr);
    // The typing tween would otherwise go on after the window is gone.
    m_dialogTween.Kill();
    *m_alive = false;
}

// Drives the repeating finger animation. m_fingerPlay is -1 with no finger, 1 when a round may
// start and 0 while one runs; a round's completion puts it back to 1, so the next update starts
// another.
void UIFtue::OnUpdate() {
    const FTUE::Item* item = CurrentItem();
    if (!item || !finger || FtueManager::GetState() != FtueManager::FtueState::WaitingAction) return;
    const FingerType kind = item->action.fingerTo;
    // No finger this step, or none could be placed.
    if (kind == FingerType::None || m_fingerPlay < 0) return;
    // PlaceFinger gives the finger a position but leaves it hidden; it becomes visible here, on
    // the first update after the step starts waiting.
    if (!finger->gameObject()->activeSelf()) finger->gameObject()->SetActive(true);
    if (kind == FingerType::PathMove && m_fingerPlay >= 1) {
        // Set before the animation starts, so the next update does not start a second round on top
        // of this one.
        m_fingerPlay = 0;
        // Each round starts from the path's first point.
        finger->SetPosition(m_fingerFrom);
        auto& play = AgileManager::Mode2("FtueFingerMove", finger->gameObject());
        // A path with a single point moves from that point to itself, which keeps the round and
        // its completion working without a special case.
        play.MoveFromTo(m_fingerFrom, m_fingerTos.empty() ? m_fingerFrom : m_fingerTos.front());
        for (std::size_t i = 1; i < m_fingerTos.size(); ++i) play.ThenMoveTo(m_fingerTos[i]);
        const unsigned serial = m_serial;
        std::weak_ptr<bool> alive = m_alive;
        play.OnAllComplete([this, alive, serial] {
            // The serial changes when a step is shown or hidden, so a round left over from an
            // earlier phase cannot restart the finger. The lifetime test comes first because
            // m_serial is a member.
            if (alive.expired() || serial != m_serial) return;
            // Reset may have set -1 meanwhile; that value must survive, or a finger that was
            // switched off would start again.
            if (m_fingerPlay >= 0) m_fingerPlay = 1;
        });
        play.Play();
    } else if ((kind == FingerType::Obj || kind == FingerType::Area) && m_fingerPlay > 0) {
        m_fingerPlay = 0;
        const unsigned serial = m_serial;
        std::weak_ptr<bool> alive = m_alive;
        AgileManager::Mode2("FtueFingerOnceClick", finger->gameObject())
            .OnAllComplete([this, alive, serial] {
                if (alive.expired() || serial != m_serial) return;
                if (m_fingerPlay >= 0) m_fingerPlay = 1;
            })
            .Play();
    }
}

// ---- The adapter -------------------------------------------------------------------------------

void UIFtue::SetData(const FTUE& data) {
    // The record is copied. CurrentItem hands out pointers into this copy, so none of them may be
    // kept across another SetData.
    m_data = data;
    m_hasData = true;
}

void UIFtue::Start() {
    // Needs SetData first: without a record CurrentItem gives null, and ShowFtue ends the tutorial
    // at once.
    m_currentIndex = 0;
    ShowFtue();
}

// Unlocks the other windows at once, but hides the window in the callback, because the dialog's
// closing animation needs the window still up.
void UIFtue::End() {
    LockOthers(false);
    HideFtue([this] { HideWindow(); });
}

void UIFtue::OnEventTrigger(const FtueManager::Objects& objects) { ContinueFtueWithObjectEvent(objects); }

// Shows the step at m_currentIndex. After a board swap GoOn has already moved the index forward,
// so this brings up the following step and not the one just done.
void UIFtue::ContinuePauseFtue() { ShowFtue(); }

bool UIFtue::IsAction(ContinueType action) {
    const FTUE::Item* item = CurrentItem();
    // ShowFtue sets that flow value while it is still arranging the step; until ShowDialog
    // replaces it, no action matches.
    return item && m_uiflow != FtueUIFlow::ShowFtue && action == item->action.continueType;
}

// Decides whether the objects of an event satisfy the current step. An empty list, a null among
// the objects or a paused manager rejects the event even for a step that accepts any click.
bool UIFtue::IsFtueObj(const FtueManager::Objects& objects) {
    if (objects.empty()) return false;
    for (const engine::GameObject* o : objects)
        if (!o) return false;
    if (FtueManager::GetState() == FtueManager::FtueState::Pause) return false;
    const FTUE::Item* item = CurrentItem();
    if (!item) return false;
    const std::vector<engine::GameObject*> clicks = Raw(m_clickObjs);
    switch (item->action.continueType) {
        case ContinueType::ClickAny: return true;
        case ContinueType::ClickFinger: return finger && objects.front() == finger->gameObject();
        case ContinueType::ClickObj: {
            std::size_t count = 0;
            // Adds up how often each pressed object occurs among the step's targets. With target
            // A, a press on A gives 1 of 1 and passes, while A together with a stranger gives 1 of
            // 2 and fails.
            for (const engine::GameObject* o : objects) count += static_cast<std::size_t>(std::count(clicks.begin(), clicks.end(), o));
            return count >= objects.size();
        }
        case ContinueType::DragObj: {
            std::size_t count = 0;
            // A drag has to match by position. With targets A, B the event A, B counts 2 and
            // passes; B, A counts 0 and A alone counts 1, so both fail. The test for more than 0
            // rejects a step that has no targets.
            for (std::size_t i = 0; i < objects.size() && i < clicks.size(); ++i) count += objects[i] == clicks[i] ? 1 : 0;
            return count > 0 && count >= clicks.size();
        }
    }
    return false;
}

// Returns the first camera that projects the point inside the screen, edges included. When none
// does it falls back to the first camera, so null means that there are no cameras at all.
engine::Camera* UIFtue::GetWorkingCamera(engine::Vector3 world) {
    const std::vector<engine::Camera*> cameras = engine::Camera::allCameras();
    if (cameras.empty()) return nullptr;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    for (engine::Camera* camera : cameras) {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        if (p.x >= 0.0f && p.x <= w && p.y >= 0.0f && p.y <= h) return camera;
    }
    return cameras.front();
}

// ---- Steps -------------------------------------------------------------------------------------

const UIFtue::FTUE::Item* UIFtue::CurrentItem() const {
    // Null before SetData and for an index outside the record; callers take that as nothing to do.
    if (!m_hasData || m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_data.items.size())) return nullptr;
    return &m_data.items[static_cast<std::size_t>(m_currentIndex)];
}

// A drag step in a tutorial triggered by the start of a game is the swap of two board pieces; GoOn
// treats it apart because the board needs time to settle.
bool UIFtue::IsSwapStep() const {
    const FTUE::Item* item = CurrentItem();
    return item && m_data.condition.type == FTUE::TriggerType::GameStart &&
           item->action.continueType == ContinueType::DragObj;
}

// Sets up the step at m_currentIndex from a clean slate: lock, window, per-step state, masks,
// dialog position, and last the dialog's animation. The masks are laid out but left inactive here;
// ShowDialog brings in the one held by current_mask.
void UIFtue::ShowFtue() {
    const FTUE::Item* item = CurrentItem();
    if (!item) {
        // A record without the step asked for has nothing to show; it ends rather than leave the
        // game locked behind an empty overlay.
        LogError("tutorial " + std::to_string(m_data.id) + " has no step " + std::to_string(m_currentIndex));
        FtueManager::End(false);
        return;
    }
    // Raised before any animation of this step starts, so the callbacks made below carry the new
    // number and older ones fall silent.
    ++m_serial;
    // 1.
    m_uiflow = FtueUIFlow::ShowFtue;
    // Other windows and the HUD stay locked while the dialog and its text play;
    // ShowHighLigtAndFinger unlocks them when the player may act.
    LockOthers(true);
    // 2.
    m_isDialogShow = true;
    ShowWindow();
    // 3.
    m_dialogIndex = 0;
    // The lists are emptied without giving anything back, because HideFtue has already run Reset
    // for the step before.
    m_lightParents.clear();
    m_lightObjs.clear();
    m_receivers.clear();
    m_clickObjs.clear();
    m_fingerTos.clear();
    m_fingerPlay = -1;
    m_fingerFrom = engine::Vector3::zero();
    // Stops the typing of an earlier text, which would otherwise go on writing into the label
    // cleared below.
    m_dialogTween.Kill();
    m_dialogTween = engine::Tween();
    current_mask = nullptr;
    if (content) content->text.clear();
    // 4.
    SetActive(finger, false);
    // Chosen from the dialog's place for now; UiPoint and PlaceFinger replace it once the finger
    // has a target.
    m_pointCamera = GetWorkingCamera(ftueDialog ? ftueDialog->position() : engine::Vector3::zero());
    // 5. A step without light leaves the full mask as an invisible blocker; the others show it.
    const FTUE::Action& action = item->action;
    if (ui_maskAll && action.lightMode != LightType::None) ui_maskAll->color.a = m_maskAllAlpha;
    switch (action.lightMode) {
        case LightType::None:
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            SetMask(ui_maskArea, false);
            SetMask(game_Mask.get(), false);
            SetMask(map_Mask.get(), false);
            break;
        case LightType::Area:
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            SetMask(game_Mask.get(), false);
            SetMask(map_Mask.get(), false);
            // SetAreaLayout also switches the area mask and the full mask off, which is why this
            // case does not switch off the area mask itself.
            SetAreaLayout(action.lightArea.x, action.lightArea.y);
            if (ui_maskArea) ui_maskArea->localPosition = action.lightPos.ToVector();
            current_mask = ui_maskArea;
            break;
        case LightType::Full:
            SetMask(ui_maskArea, false);
            SetMask(game_Mask.get(), false);
            SetMask(map_Mask.get(), false);
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            current_mask = ui_maskAll ? ui_maskAll->transform() : nullptr;
            break;
        case LightType::Game:
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            SetBoardLayout();
            // The board mask is not the current one: ShowDialog animates it separately, and the
            // area mask is the one whose animation the text waits for.
            current_mask = ui_maskArea;
            break;
        case LightType::Room:
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            SetMask(ui_maskArea, false);
            SetMask(game_Mask.get(), false);
            current_mask = map_Mask;
            break;
    }
    // 6.
    if (ftueDialog) {
        ftueDialog->gameObject()->SetActive(true);
        // Placed before ShowDialog, so the opening animation starts from the record's position and
        // scale.
        LoadViewData(item->view);
    }
    // 7.
    ShowDialog();
}

void UIFtue::LoadViewData(const FTUE::ViewData& view) {
    if (engine::Transform* anchor = Child(transform(), AnchorName(view.anchor))) {
        // Keeping local values instead of the world position makes the record's position count
        // from the anchor. With a missing anchor the dialog stays under its present parent and
        // still gets the record's values.
        ftueDialog->SetParent(anchor, false);
    } else {
        LogError(std::string("the overlay has no anchor ") + AnchorName(view.anchor));
    }
    Settle(ftueDialog);
    ftueDialog->localPosition = view.pos.ToVector();
    ftueDialog->localScale = view.scale.ToVector();
    ftueDialog->SetLocalEulerAngles(view.rotation.ToVector());
    // Sibling indices compare only below one parent, so this applies when the dialog and the light
    // panel share theirs. The dialog then takes the panel's place in the drawing order.
    if (m_lightPanel && ftueDialog->parent() == m_lightPanel->parent()) ftueDialog->SetSiblingIndex(m_lightPanel->GetSiblingIndex());
}

// Shapes the area mask around an opening of w by h. The vertical part gets the negated height and
// the horizontal part the negated width, while the two side pieces take the opening's height and
// keep their own width.
void UIFtue::SetAreaLayout(float w, float h) {
    SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
    SetMask(ui_maskArea, false);
    if (!ui_maskArea) return;
    if (auto* y = dynamic_cast<engine::RectTransform*>(Child(ui_maskArea, "Mask_Y"))) {
        y->sizeDelta = {0.0f, -h};
        y->localPosition = {0.0f, -100.0f, 0.0f};
    }
    if (auto* x = dynamic_cast<engine::RectTransform*>(Child(ui_maskArea, "Mask_X"))) {
        x->sizeDelta = {-w, 0.0f};
        x->localPosition = {0.0f, -100.0f, 0.0f};
        for (const char* side : {"MaskLeft", "MaskRight"}) {
            if (auto* s = dynamic_cast<engine::RectTransform*>(Child(x, side))) s->sizeDelta = {s->sizeDelta.x, h};
        }
    }
}

void UIFtue::SetBoardLayout() {
    // The opening is the board's size in cells times the size of a cell, so it follows the
    // geometry constants.
    float w = BoardGeometry::BLOCKWIDTH * static_cast<float>(BoardGeometry::BlockAreaWidth);
    float h = BoardGeometry::BLOCKHEIGHT * static_cast<float>(BoardGeometry::BlockAreaHeight);
    const ScreenAdaption* screen = ScreenAdaption::Instance();
    if (screen && screen->Aspect < screen->DefaultAspect) {
        // A narrower screen than the design shows one more cell's margin around the board.
        w = BoardGeometry::BLOCKWIDTH * static_cast<float>(BoardGeometry::BlockAreaWidth + 1);
        h = BoardGeometry::BLOCKHEIGHT * static_cast<float>(BoardGeometry::BlockAreaHeight + 1);
    }
    SetAreaLayout(w, h);
    if (!game_Mask) return;
    // The board mask and its collider get the same size as the opening, so what is drawn and what
    // takes presses agree.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(game_Mask.get())) rect->sizeDelta = {w, h};
    game_Mask->localPosition = {0.0f, -100.0f, 0.0f};
    auto* collider = game_Mask->gameObject()->GetComponent<engine::BoxCollider2D>();
    // The collider is added on first use and reused by later board steps, so a second one does not
    // pile up.
    if (!collider) collider = game_Mask->gameObject()->AddComponent<engine::BoxCollider2D>();
    if (collider) collider->size = {w, h};
}

// Plays the dialog's opening, then the mask's, then starts the text. It runs again for each
// further line of the same step, with m_dialogIndex already advanced.
void UIFtue::ShowDialog() {
    m_uiflow = FtueUIFlow::ShowDialog;
    PlayOn("ShowFTUE", ftueDialog ? ftueDialog->gameObject() : nullptr, [this] {
        const FTUE::Item* item = CurrentItem();
        if (!item) return;
        const LightType mode = item->action.lightMode;
        // 1.
        if (mode == LightType::Game) {
            // Raises the canvas that holds the board mask for a board step, writing the order just
            // when it differs.
            if (maskCanvas && maskCanvas->sortingOrder != 100) maskCanvas->sortingOrder = 100;
            // Runs beside the area mask's animation without a callback, so the text does not wait
            // for it.
            if (game_Mask) PlayOn("Dialog_MaskShow", game_Mask->gameObject(), nullptr);
        }
        engine::GameObject* maskShow = mode != LightType::None && current_mask ? current_mask->gameObject() : nullptr;
        if (mode == LightType::None && ui_maskAll) {
            ui_maskAll->gameObject()->SetActive(true);
            ui_maskAll->color.a = 0.0f;
        }
        // 2.
        const auto& contents = item->contents;
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(m_dialogIndex), contents.size() - 1);
        if (content) {
            // A line with a typing time starts blank, since ShowFtueText types it; a line without
            // one appears whole together with the dialog.
            content->text = contents[i].txtDuration > 0.0f ? std::string() : LocalizationManager::GetLocalizationStr(contents[i].key);
        }
        // 3.
        if (maskShow) PlayOn("Dialog_MaskShow", maskShow, [this] { ShowFtueText(); });
        else ShowFtueText();
    });
}

// Starts the typing of the current line, or finishes it when called while the tween runs.
// ContinueFtueWithObjectEvent relies on that second use when the player presses early.
void UIFtue::ShowFtueText() {
    const FTUE::Item* item = CurrentItem();
    if (!item) return;
    m_uiflow = FtueUIFlow::ShowText;
    const auto& contents = item->contents;
    const auto& text = contents[std::min<std::size_t>(static_cast<std::size_t>(m_dialogIndex), contents.size() - 1)];
    // Without a typing time the line is already on screen, so it counts as complete at once.
    if (text.txtDuration <= 0.0f) {
        OnTextComplete();
        return;
    }
    const std::string localized = LocalizationManager::GetLocalizationStr(text.key);
    if (m_dialogTween.IsPlaying()) {
        // A press while the text is typed shows it whole at once.
        if (content) content->text = localized;
        // The member is emptied before the kill, so that whatever the kill runs finds no typing in
        // progress. The local copy keeps the tween reachable meanwhile.
        engine::Tween typing = m_dialogTween;
        m_dialogTween = engine::Tween();
        typing.Kill(true);
        return;
    }
    if (content) content->text.clear();
    // The setter captures a reference to the label and not this overlay, so a tick after the label
    // is gone writes nothing.
    engine::Ref<engine::Text> label = content;
    m_dialogTween = engine::Tweens::TypeText([label](const std::string& s) {
                                                 if (engine::Text* t = label.get()) t->text = s;
                                             },
                                             localized, text.txtDuration, true)
                        .OnComplete(Guard([this] { OnTextComplete(); }));
}

// Counts the finished line. With two lines the index goes 0 to 1 and the step waits for a press;
// after the second it is 2 and the targets are lit. A step that hides its dialog waits for one
// more press before that.
void UIFtue::OnTextComplete() {
    const FTUE::Item* item = CurrentItem();
    if (!item) return;
    const int count = static_cast<int>(item->contents.size());
    if (m_dialogIndex < count) ++m_dialogIndex;
    if (!item->action.hideDialog && m_dialogIndex == count) ShowHighLigtAndFinger();
}

// Opens the step to the player: the manager starts waiting, the locks go, the targets are lit and
// the finger is placed. PlaceFinger may replace the list of clickable objects, so press receivers
// are added after it.
void UIFtue::ShowHighLigtAndFinger() {
    const FTUE::Item* item = CurrentItem();
    if (!item) return;
    const FTUE::Action& action = item->action;
    // 1.
    m_uiflow = FtueUIFlow::WaitingAction;
    FtueManager::WaitingAction();
    LockOthers(false);
    // 2.
    m_fingerIndexs.clear();
    SetActive(fingerClick, false);
    SetActive(fingerDrag, false);
    SetActive(arrowClick, false);
    // 3.
    for (int order = 1; order <= 10; ++order) {
        // Collects the indices of the targets by finger order 1 to 10. Orders 2, 0, 1 give the
        // indices 2, 0: the entry of order 0 is left out, and of two entries with the same order
        // the first wins.
        for (std::size_t i = 0; i < action.lightObjPaths.size(); ++i) {
            if (static_cast<int>(action.lightObjPaths[i].fingerOrder) == order) {
                m_fingerIndexs.push_back(static_cast<int>(i));
                break;
            }
        }
    }
    // 4.
    switch (action.lightMode) {
        case LightType::Full:
            for (const LightObj& entry : action.lightObjPaths) {
                if (Blank(entry.uiObjPath)) continue;
                engine::GameObject* target = engine::GameObject::Find(entry.uiObjPath);
                if (!target) {
                    GameDebug::LogError(Name(), "could not found:" + entry.uiObjPath);
                    continue;
                }
                m_lightObjs.emplace_back(target);
                // Stored in step with m_lightObjs, index by index, and read before the move below,
                // so Reset can put each control back where it came from.
                m_lightParents.emplace_back(target->transform()->parent());
                // A running clip could go on writing the position that is set below.
                if (auto* clip = target->GetComponent<engine::Animation>(); clip && clip->isPlaying()) clip->Stop();
                // Keeps the world position, so the control stays where the player sees it while it
                // is drawn with the light panel.
                if (m_lightPanel) target->transform()->SetParent(m_lightPanel, true);
                const engine::Vector3 p = target->transform()->localPosition;
                target->transform()->localPosition = {p.x, p.y, kLiftedZ};
                m_clickObjs.emplace_back(target);
            }
            break;
        case LightType::Game:
            if (GameLogic* logic = GameLogic::Instance()) {
                for (const LightObj& entry : action.lightObjPaths) {
                    if (!entry.HasGameXY()) continue;
                    // A cell that yields no lit object is left out of both lists, and the
                    // remaining targets still work.
                    if (engine::GameObject* lit = logic->ShowFtueLight(static_cast<int>(entry.gameX), static_cast<int>(entry.gameY))) {
                        m_lightObjs.emplace_back(lit);
                        m_clickObjs.emplace_back(lit);
                    }
                }
            } else {
                LogError("a board step with no level in play");
            }
            break;
        case LightType::Room:
            for (const LightObj& entry : action.lightObjPaths) {
                if (entry.roomLayer == FTUE::RoomLayer::None) continue;
                if (engine::GameObject* layer = RoomManager::ShowFTUELight(static_cast<int>(entry.roomLayer))) {
                    m_lightObjs.emplace_back(layer);
                    m_clickObjs.emplace_back(layer);
                }
            }
            break;
        case LightType::Area:
        case LightType::None:
            break;
    }
    // 5.
    const bool fingerPlaced = PlaceFinger(*item);
    // 6.
    for (const auto& obj : m_clickObjs) {
        if (FtuePressReceiver* receiver = FtuePressReceiver::Add(obj.get())) m_receivers.emplace_back(receiver);
    }
    // 7.
    if (fingerPlaced) {
        // The finger's own collider takes presses just for a step that asks for a press on the
        // finger; on other steps it could cover the target below it.
        if (auto* collider = finger->gameObject()->GetComponent<engine::BoxCollider2D>())
            collider->SetEnabled(action.continueType == ContinueType::ClickFinger);
        // Lets OnUpdate show the finger and start its first round.
        m_fingerPlay = 1;
        // The placement wrote a world position, so the local depth is brought back to 0
        // afterwards.
        const engine::Vector3 p = finger->localPosition;
        finger->localPosition = {p.x, p.y, 0.0f};
    }
}

// Resolves a record entry to a scene object. A UI path comes before a board cell, and a cell
// before a room layer; null means that the entry names nothing, or that its object or level is not
// there.
engine::GameObject* UIFtue::TargetOf(const LightObj& entry, std::size_t index) const {
    if (!Blank(entry.uiObjPath)) {
        // A control moved below the light panel may no longer be reachable by its path, so the lit
        // list is tried before the search.
        if (!m_lightObjs.empty() && index < m_lightObjs.size() && m_lightObjs[index]) return m_lightObjs[index].get();
        return engine::GameObject::Find(entry.uiObjPath);
    }
    if (entry.HasGameXY()) {
        GameLogic* logic = GameLogic::Instance();
        return logic ? logic->GetFtueObj(static_cast<int>(entry.gameX), static_cast<int>(entry.gameY)) : nullptr;
    }
    engine::Transform* layer = entry.roomLayer == FTUE::RoomLayer::None
                                   ? nullptr
                                   : RoomManager::GetDepthLayer(static_cast<int>(entry.roomLayer), false);
    return layer ? layer->gameObject() : nullptr;
}

// Turns the target's world position into one for the overlay: onto the screen through the camera
// that sees the target, then back into the world through the overlay's own camera. The target must
// not be null; without a camera the position comes back unchanged.
engine::Vector3 UIFtue::UiPoint(engine::GameObject* target) {
    const engine::Vector3 world = target->transform()->position();
    engine::Camera* camera = GetWorkingCamera(world);
    m_pointCamera = camera;
    engine::Camera* own = uiCamera() ? uiCamera() : camera;
    if (!camera || !own) return world;
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    const engine::Vector3 p = own->ScreenToWorldPoint({screen.x, screen.y, screen.z});
    return {p.x, p.y, 0.0f};
}

engine::Vector3 UIFtue::OffsetVector(const FtueVector3& offset) const {
    engine::Transform* parent = finger ? finger->parent() : nullptr;
    if (!parent) return offset.ToVector();
    // Converts an offset in the finger parent's units to a world difference. Subtracting the
    // transformed origin drops the parent's position: with scale 0.01 and the parent at x 5, an
    // offset of 100 gives 6 - 5 = 1.
    return parent->TransformPoint(offset.ToVector()) - parent->TransformPoint(engine::Vector3::zero());
}

// Returns true when the finger has a position for this step; the caller then arms the animation.
// On false the finger stays hidden, while the step itself goes on.
bool UIFtue::PlaceFinger(const FTUE::Item& item) {
    const FTUE::Action& action = item.action;
    if (action.fingerTo == FingerType::None || !finger) return false;
    if (m_fingerIndexs.empty()) {
        // Nothing to point at: the step shows no finger rather than a finger at a stale place.
        LogError("tutorial " + std::to_string(m_data.id) + " step " + std::to_string(m_currentIndex) +
                 " asks for a finger but no target has a finger order");
        m_fingerPlay = -1;
        SetActive(finger, false);
        return false;
    }
    const auto entryAt = [&](int k) -> const LightObj& { return action.lightObjPaths[static_cast<std::size_t>(k)]; };
    const int first = m_fingerIndexs.front();
    switch (action.fingerTo) {
        case FingerType::Area:
            Settle(finger);
            // Here the offset is the position itself, in the finger parent's units, as there is no
            // object to measure it from.
            finger->localPosition = entryAt(first).fingerOffset.ToVector();
            m_pointCamera = GetWorkingCamera(finger->position());
            break;
        case FingerType::Obj:
        case FingerType::ArrowToObj: {
            // The finger's target becomes the one clickable object, even if the step lit several.
            m_clickObjs.clear();
            engine::GameObject* target = TargetOf(entryAt(first), static_cast<std::size_t>(first));
            if (!target) {
                LogError("tutorial " + std::to_string(m_data.id) + ": the finger's target is missing");
                SetActive(finger, false);
                return false;
            }
            const engine::Vector3 p = UiPoint(target);
            Settle(finger);
            // The target's point and the offset are both world values by now, so they can be
            // added.
            finger->SetPosition(p + OffsetVector(entryAt(first).fingerOffset));
            m_clickObjs.emplace_back(target);
            SetActive(action.fingerTo == FingerType::Obj ? fingerClick : arrowClick, true);
            break;
        }
        case FingerType::PathMove: {
            m_clickObjs.clear();
            bool placed = false;
            // Missing targets are skipped and the path closes up. For indices 2, 0, 1 with the
            // target of 2 missing, it starts at 0 and goes on to 1. The clickable objects end in
            // the same order, which a drag event has to match.
            for (const int k : m_fingerIndexs) {
                engine::GameObject* target = TargetOf(entryAt(k), static_cast<std::size_t>(k));
                if (!target) {
                    LogError("tutorial " + std::to_string(m_data.id) + ": a finger path target is missing");
                    continue;
                }
                const engine::Vector3 p = UiPoint(target) + OffsetVector(entryAt(k).fingerOffset);
                if (!placed) {
                    m_fingerFrom = p;
                    Settle(finger);
                    finger->SetPosition(p);
                    placed = true;
                } else {
                    m_fingerTos.push_back(p);
                }
                m_clickObjs.emplace_back(target);
            }
            if (!placed) {
                SetActive(finger, false);
                return false;
            }
            SetActive(fingerDrag, true);
            break;
        }
        case FingerType::None: break;
    }
    return true;
}

// ---- Events ------------------------------------------------------------------------------------

void UIFtue::ContinueFtueWithObjectEvent(const FtueManager::Objects& objects) {
    // An event counts in two phases: while waiting it may complete the step, and while text shows
    // it moves the dialog on. In the other phases, such as a running animation, it is dropped.
    const FTUE::Item* item = CurrentItem();
    if (!item) return;
    const float now = engine::Time::time();
    switch (m_uiflow) {
        case FtueUIFlow::WaitingAction: {
            // Clicks that come too soon after the last accepted one are dropped, so a double press
            // does not run through two steps. Drags are exempt.
            if (item->action.continueType != ContinueType::DragObj && now - m_lastClickTime < kClickSpace) return;
            if (!IsFtueObj(objects)) return;
            engine::GameObject* first = objects.front();
            // The lit button's click is raised here, while the step is still current, because GoOn
            // starts the hide that puts the lit controls back.
            if (!m_lightObjs.empty() && first->layer == engine::Layers::NameToLayer("UI")) {
                if (auto* button = first->GetComponent<engine::Button>(); button && button->onClick.listenerCount() > 0)
                    button->onClick.Invoke();
            }
            m_lastClickTime = now;
            GoOn();
            break;
        }
        case FtueUIFlow::ShowText: {
            const int count = static_cast<int>(item->contents.size());
            // Three cases in order: a line still being typed is completed, a remaining line is
            // shown, and after the last line a dialog marked for hiding closes.
            if (m_dialogTween.IsPlaying()) {
                ShowFtueText();
            } else if (m_dialogIndex < count) {
                ShowDialog();
            } else if (item->action.hideDialog && ftueDialog && ftueDialog->gameObject()->activeSelf()) {
                engine::GameObject* dialog = ftueDialog->gameObject();
                PlayOn("HideFTUE", dialog, [dialog] { dialog->SetActive(false); });
                // The targets are lit without waiting for the closing animation. Its callback is
                // guarded, so it cannot switch off the dialog of a later step.
                if (m_dialogIndex == count) ShowHighLigtAndFinger();
            }
            break;
        }
        default: break;
    }
}

// Completes the current step. The manager is paused first, so IsFtueObj rejects further events
// during the change.
void UIFtue::GoOn() {
    // 1.
    FtueManager::Pause();
    // 2.
    const bool swap = IsSwapStep();
    // 3.
    if (m_currentIndex >= static_cast<int>(m_data.items.size()) - 1) {
        FtueManager::End(true);
        return;
    }
    if (!swap) {
        // 4.
        if (m_isDialogShow) {
            // The index moves in the callback, not before: HideFtue and Reset read the current
            // step to know which mask and lights to take back.
            HideFtue([this] {
                ++m_currentIndex;
                ShowFtue();
            });
        } else {
            ++m_currentIndex;
            ShowFtue();
        }
        return;
    }
    // 5. The next step comes when the board has settled after the swap.
    HideFtue(nullptr);
    // HideFtue has read the old step by the time it returns, so the index may move now. The step
    // is then shown through ContinuePauseFtue.
    ++m_currentIndex;
}

// Takes the step off the screen: mask, lights, finger and dialog. The callback runs after the
// dialog's closing animation, or at once when the dialog is not visible.
void UIFtue::HideFtue(std::function<void()> callback) {
    GameDebug::DebugTrace(Name(), "HideFtue");
    m_isDialogShow = false;
    m_uiflow = FtueUIFlow::HideDialog;
    m_dialogTween.Kill();
    const FTUE::Item* item = CurrentItem();
    const LightType mode = item ? item->action.lightMode : LightType::None;
    // Copies of the references are captured instead of this overlay, so the mask callbacks still
    // switch the scene's masks off when a new phase has begun or the overlay is gone.
    engine::Ref<engine::Transform> room = map_Mask;
    engine::Ref<engine::Transform> board = game_Mask;
    const auto roomOff = [room] {
        if (engine::Transform* t = room.get()) t->gameObject()->SetActive(false);
    };
    switch (mode) {
        case LightType::None:
            SetMask(ui_maskAll ? ui_maskAll->transform() : nullptr, false);
            SetMask(ui_maskArea, false);
            break;
        case LightType::Area:
            if (ui_maskArea) AgileManager::Mode2("Dialog_MaskHide", ui_maskArea->gameObject()).OnAllComplete(roomOff).Play();
            break;
        case LightType::Full:
            if (ui_maskAll) AgileManager::Mode2("Dialog_MaskHide", ui_maskAll->gameObject()).OnAllComplete(roomOff).Play();
            break;
        case LightType::Game:
            if (board)
                AgileManager::Mode2("Dialog_MaskHide", board->gameObject())
                    .OnAllComplete([board] {
                        if (engine::Transform* t = board.get()) t->gameObject()->SetActive(false);
                    })
                    .Play();
            if (ui_maskArea) AgileManager::Mode2("Dialog_MaskHide", ui_maskArea->gameObject()).OnAllComplete(roomOff).Play();
            break;
        case LightType::Room:
            if (room) AgileManager::Mode2("Dialog_MaskHide", room->gameObject()).OnAllComplete(roomOff).Play();
            break;
    }
    // Gives the lit objects back at once, without waiting for the masks to fade, and while the
    // index still names their step.
    Reset();
    // The hide is a new phase: callbacks of the step's showing no longer apply.
    ++m_serial;
    if (ftueDialog && ftueDialog->gameObject()->activeInHierarchy()) {
        // PlayOn takes the serial at the moment of the call, so it has to come after the increase;
        // made earlier, the callback would count as stale and the next step would not appear.
        PlayOn("HideFTUE", ftueDialog->gameObject(), std::move(callback));
    } else if (callback) {
        callback();
    }
}

// Undoes what ShowHighLigtAndFinger did to the scene, according to the light mode of the current
// step. It must run before the index changes.
void UIFtue::Reset() {
    m_pointCamera = nullptr;
    SetActive(finger, false);
    m_fingerPlay = -1;
    const FTUE::Item* item = CurrentItem();
    const LightType mode = item ? item->action.lightMode : LightType::None;
    if (mode == LightType::Room) {
        RoomManager::HideFTUELight();
    } else if (mode == LightType::Full) {
        for (std::size_t i = 0; i < m_lightObjs.size(); ++i) {
            engine::GameObject* obj = m_lightObjs[i].get();
            if (!obj) continue;
            engine::Transform* parent = i < m_lightParents.size() ? m_lightParents[i].get() : nullptr;
            // Puts the control back under its parent without moving it on the screen; a control
            // that had no parent returns to the scene root.
            obj->transform()->SetParent(parent, true);
            const engine::Vector3 p = obj->transform()->localPosition;
            obj->transform()->localPosition = {p.x, p.y, 0.0f};
        }
        // Emptied, so a second Reset for the same step does not move the controls again.
        m_lightObjs.clear();
        m_lightParents.clear();
    } else if (mode == LightType::Game) {
        if (GameLogic* logic = GameLogic::Instance()) {
            // Goes by the cells in the record and not by the lit objects.
            for (const LightObj& entry : item->action.lightObjPaths)
                if (entry.HasGameXY()) logic->HideHightLight(static_cast<int>(entry.gameX), static_cast<int>(entry.gameY));
        }
    }
    // Each receiver added for this step is released, so the objects stop reporting presses to the
    // tutorial.
    for (const auto& receiver : m_receivers) FtuePressReceiver::Release(receiver.get());
    m_receivers.clear();
    if (finger) {
        if (auto* collider = finger->gameObject()->GetComponent<engine::BoxCollider2D>()) collider->SetEnabled(false);
    }
}

// ---- Helpers -----------------------------------------------------------------------------------

void UIFtue::LockOthers(bool lock) {
    // The HUD is handled apart from the window list, and just while it is active.
    if (HudManager::IsAcitve()) {
        if (lock) HudManager::LockEvent();
        else HudManager::UnLockEvent();
    }
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return;
    for (const auto& window : manager->GetUIWindows()) {
        // The overlay skips itself, as it has to take presses while the others are locked.
        // Inactive windows are left as they are.
        if (!window || window.get() == this || !window->Activite()) continue;
        if (lock) window->LockEvent();
        else window->UnLockEvent();
    }
}

void UIFtue::ShowWindow() {
    if (Activite()) {
        // A window opened since the last step (by a step's own button) stays under the overlay.
        if (transform()) transform()->SetAsLastSibling();
        return;
    }
    ::State* state = App::Instance() ? App::Instance()->CurentState() : nullptr;
    // With a current state that has companions, the window is shown through that state's own set;
    // otherwise it goes straight to the window manager. HideWindow makes the same choice.
    if (StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr) {
        companions->UI.Show<UIWindowManager, UIFtue>(this);
    } else {
        UIWindowManager::Show<UIFtue>(this);
    }
}

void UIFtue::HideWindow() {
    // Hiding twice is harmless, since an inactive window returns here.
    if (!Activite()) return;
    ::State* state = App::Instance() ? App::Instance()->CurentState() : nullptr;
    if (StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr) {
        companions->UI.Hide<UIWindowManager, UIFtue>(this);
    } else {
        UIWindowManager::Hide<UIFtue>(this);
    }
}

void UIFtue::SetMask(engine::Transform* mask, bool on) {
    if (mask) mask->gameObject()->SetActive(on);
}

// Wraps a callback so that it runs only while the overlay lives and the phase it was made in still
// lasts. The serial is taken now, so m_serial must be raised before the wrap, not after.
std::function<void()> UIFtue::Guard(std::function<void()> action) {
    std::weak_ptr<bool> alive = m_alive;
    const unsigned serial = m_serial;
    return [this, alive, serial, action = std::move(action)] {
        // The lifetime tests stand first because m_serial is a member and must not be read once
        // the overlay is gone.
        if (alive.expired() || !*alive.lock() || serial != m_serial || !action) return;
        action();
    };
}

void UIFtue::PlayOn(const std::string& agile, engine::GameObject* target, std::function<void()> done) {
    if (!target) {
        // With no target there is no animation to wait for, so the callback runs at once and the
        // chain of phases does not stall.
        if (done) done();
        return;
    }
    auto& play = AgileManager::Mode2(agile, target);
    if (done) play.OnAllComplete(Guard(std::move(done)));
    play.Play();
}
