/*
 * Draws the day cells and claim buttons from SevenDayRewardManager's state and passes the player's
 * claim on to it. OnCreate fills the references, which later methods test for null because a
 * template child may be absent. OnPreShow redraws everything through Refresh, and DrawCell leaves
 * in each cell the today mark by which OnShowOver picks the cell to animate, so drawing must come
 * first. A claim runs from OnClickGet to the manager, the reward window, a new detection and the
 * HUD, in that order.
 */
#include "ui/events/UISevenDayReward.h"

#include "economy/GameRewardManager.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/sevendayreward/SevenDayRewardManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/HudLink.h"
#include "presentation/windows/UIWindows.h"
#include "ui/common/UIGameTips.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

// Without a current project the code is 0, which PlainSkin rejects, so the cells are then drawn
// like those of 113 and 1132.
int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

// The plain skins of projects 109 and 1092; the others (113, 1132) mark a claimed cell with its
// reward's icon and a picture of their own.
bool PlainSkin(int code) { return code == 109 || code == 1092; }

SevenDayRewardManager* Manager() { return SevenDayRewardManager::Instance(); }

void SetActive(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

}  // namespace

UISevenDayReward* UISevenDayReward::Prepare() {
    if (!UIWindowManager::Instance() || !LevelWindowSupport::HasTemplate(kClassName)) return nullptr;
    UISevenDayReward* window = UIWindowManager::Create<UISevenDayReward>();
    // The HUD's button opens it by class name.
    UIWindows::RegisterOpener(kClassName, [] {
        // The window is looked up at each press instead of being captured, so the opener holds no
        // pointer that could outlive it; without a manager or window the press does nothing.
        UIWindowManager* manager = UIWindowManager::Instance();
        if (UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(kClassName) : nullptr)
            UIWindowManager::Pop<UIWindowManager::UIWindow>(w);
    });
    return window;
}

void UISevenDayReward::OnCreate() {
    // Both ways out go through OnBackKey, so an open claim blocks them just as it blocks the key.
    for (const char* name : {"UnderBtn", "ButtonClose"}) AddClickEvent(name, [this] { OnBackKey(); });
    // The window's fixed labels, in the player's language.
    const auto label = [this](const char* path, const std::string& text) {
        // These labels are found by their full path, while the objects below are found by name
        // alone. A missing label is logged and the others are still filled.
        engine::Transform* t = transform()->Find(path);
        if (engine::Text* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr) label->text = text;
        else LogError(std::string("the template has no label ") + path);
    };
    label("Board/Title", LocalizationManager::GetLocalizationStr("UISevenDayReward_Title"));
    // The seventh day has no DayItem, so its number is written here as kCells + 1, that is 7.
    label("Board/MidBg/Day7Text",
          StringHelper::Format(LocalizationManager::GetLocalizationStr("UIDailyReward_DayText"), std::to_string(kCells + 1)));
    label("Board/MidBg/Day7Tip", LocalizationManager::GetLocalizationStr("UISevenDayReward_Day7Tip"));
    label("Board/ButtonGet/Label", LocalizationManager::GetLocalizationStr("UI_Btn_Claim"));
    label("Board/ButtonGrey/Label", LocalizationManager::GetLocalizationStr("UISevenDayReward_Tomorrow"));
    AddClickEvent("ButtonGet", [this] { OnClickGet(); });
    AddClickEvent("ButtonGrey", [this] { OnClickGrey(); });
    AddClickEvent("DevBtn", [this] { OnClickDev(); });
    // The required flag decides only whether a miss is logged; the result is null either way, and
    // the code that uses it checks for that.
    const auto object = [this](engine::Transform* under, const std::string& name, bool required) -> engine::GameObject* {
        engine::Transform* t = AppExtensions::FindTransform(under, name);
        if (!t && required) LogError("the template has no " + name);
        return t ? t->gameObject() : nullptr;
    };
    m_buttonGet = object(transform(), "ButtonGet", true);
    m_buttonGrey = object(transform(), "ButtonGrey", true);
    m_buttonClose = object(transform(), "ButtonClose", true);
    m_devBtn = object(transform(), "DevBtn", true);
    m_idleEffect = object(transform(), kIdleEffect, true);
    m_showEffect = object(transform(), kShowEffect, true);
    if (engine::GameObject* mid = object(transform(), "MidBg", true)) {
        m_midBg = mid->GetComponent<engine::Animation>();
        if (!m_midBg) LogError("MidBg has no animation");
    }
    for (int d = 1; d <= kCells; ++d) {
        // Days count from 1 and slots from 0: "Day3" is kept in m_cells[2].
        DayItem& cell = m_cells[static_cast<std::size_t>(d - 1)];
        cell.day = d;
        engine::GameObject* root = object(transform(), "Day" + std::to_string(d), true);
        // A cell without a root keeps its day number but is skipped by DrawCell, so its today mark
        // stays false and OnShowOver passes it by as well.
        if (!root) continue;
        cell.root = root;
        cell.image = root->GetComponent<engine::Image>();
        cell.anim = root->GetComponent<engine::Animation>();
        const auto text = [&](const char* name) -> engine::Text* {
            engine::GameObject* o = object(root->transform(), name, true);
            return o ? o->GetComponent<engine::Text>() : nullptr;
        };
        cell.dayText = text("DayText");
        cell.dayText1 = text("DayText1");
        cell.itemCount = text("ItemCount");
        cell.bgToday = object(root->transform(), "BgToday", true);
        cell.collected = object(root->transform(), "Collected", true);
        cell.item = object(root->transform(), "Item", true);
        // Only the skins of projects 113 and 1132 have the selection frame.
        cell.imageSelect = object(root->transform(), "ImageSelect", false);
    }
}

void UISevenDayReward::OnPreShow() {
    Refresh();
    SetActive(m_devBtn.get(), App::DevelopMode());
    // The effects wait for OnShowOver, so they do not play over the window while it is still
    // appearing.
    SetEffects(false);
}

// Plays the entry clip on today's cell and, with a claim open, moves the one show effect onto it.
// When no cell is today's, as on the seventh day, whose board is not a cell, just the idle effect
// starts.
void UISevenDayReward::OnShowOver() {
    const bool open = SevenDayRewardManager::CanCollect();
    for (DayItem& cell : m_cells) {
        if (!cell.today) continue;
        if (cell.anim) cell.anim->Play(kShowClip);
        if (open && cell.root) {
            if (engine::GameObject* show = m_showEffect.get()) {
                // The effect is shared by all cells. Its local position is cleared after the
                // change of parent, so an offset from an earlier place does not carry over.
                show->transform()->SetParent(cell.root->transform(), false);
                show->transform()->localPosition = engine::Vector3::zero();
                show->SetActive(true);
            }
        }
        break;
    }
    SetActive(m_idleEffect.get(), true);
}

void UISevenDayReward::OnPreHide() { SetEffects(false); }

void UISevenDayReward::SetEffects(bool on) {
    SetActive(m_idleEffect.get(), on);
    SetActive(m_showEffect.get(), on);
}

// Reads the state anew and sets every button both ways, so it can be called again at any time. The
// claim button excludes the grey and close buttons, which appear together when nothing can be
// claimed.
void UISevenDayReward::Refresh() {
    const int code = ProjectCode();
    for (DayItem& cell : m_cells) DrawCell(cell, code);
    const bool open = SevenDayRewardManager::CanCollect();
    SetActive(m_buttonGet.get(), open);
    SetActive(m_buttonGrey.get(), !open);
    SetActive(m_buttonClose.get(), !open);
    // The clip name is kept before playing, so MidClip reports the chosen clip even when the
    // animation is missing or lacks it.
    m_midClip = SevenDayRewardManager::IsToday(SevenDayRewardManager::kDays) ? kDay7Clip : kIdleClip;
    if (m_midBg && !m_midBg->Play(m_midClip)) LogError("MidBg has no clip " + m_midClip);
}

// Redraws one cell from the manager's answers for its day. The same cells are drawn at every
// showing, so what one state hides another must show again, and both branches below set the item's
// visibility.
void UISevenDayReward::DrawCell(DayItem& cell, int projectCode) {
    if (!cell.root) return;
    const int day = cell.day;
    const CommonRewards* rewards = SevenDayRewardManager::GetRewards(day);
    // A cell pictures just the first reward of its set; with no set, or an empty one, the sprite
    // name and the count are empty.
    const CommonReward* first = rewards && !rewards->commonReward.empty() ? &rewards->commonReward.front() : nullptr;
    const bool collected = SevenDayRewardManager::IsCollected(day);
    const bool today = SevenDayRewardManager::IsToday(day);
    const bool plain = PlainSkin(projectCode);
    cell.today = today;

    engine::Image* itemImage = cell.item ? cell.item->GetComponent<engine::Image>() : nullptr;
    cell.itemSprite = first ? GetIconStr(*first, false) : std::string();
    // A plain skin hides the icon of a claimed day, while the other skins keep it and swap the
    // cell's own picture further down.
    if (collected && plain) {
        SetActive(cell.item.get(), false);
    } else {
        SetActive(cell.item.get(), true);
        if (itemImage) AppExtensions::SetSprite(itemImage, cell.itemSprite);
    }
    if (engine::Text* count = cell.itemCount.get()) count->text = collected || !first ? std::string() : GetCountStr(*first);
    SetActive(cell.collected.get(), collected);

    std::string suffix;
    if (today) {
        cell.cellSprite = "a_sevenday_today";
        const std::string text = LocalizationManager::GetLocalizationStr("UISevenDayReward_Today");
        if (cell.dayText) cell.dayText->text = text;
        if (cell.dayText1) cell.dayText1->text = text;
        suffix = "-orange";
    } else {
        cell.cellSprite = "a_sevenday_day";
        if (cell.dayText)
            cell.dayText->text = StringHelper::Format(LocalizationManager::GetLocalizationStr("UIDailyReward_DayText"), std::to_string(day));
        suffix = plain ? "-blue" : "-pink";
    }
    // This runs after the choice by day, so a claimed picture replaces today's. With code 113 and
    // day 3 both today and collected, the cell shows "a_sevenday_claimed" but keeps the frame and
    // the "-orange" text.
    if (!plain) {
        if (collected) cell.cellSprite = "a_sevenday_claimed";
        SetActive(cell.imageSelect.get(), today);
        LevelWindowSupport::SetFontMaterial(cell.itemCount.get(), today ? "-orange" : "-pink");
    }
    LevelWindowSupport::SetFontMaterial(cell.dayText.get(), suffix);
    if (engine::GameObject* bg = cell.bgToday.get()) {
        // The picture is made invisible through its alpha; the object itself stays active.
        if (auto* image = bg->GetComponent<engine::Image>()) image->color.a = 0.0f;
    }
    if (engine::Image* image = cell.image.get()) {
        AppExtensions::SetSprite(image, cell.cellSprite);
        // The size is taken from the sprite, so this must follow the sprite change.
        image->SetNativeSize();
    }
}

// Nothing else happens unless the manager accepts the claim. After that a missing reward manager
// skips just the reward window: the event is still detected again, and the HUD is redrawn last so
// that it follows the new state.
void UISevenDayReward::OnClickGet() {
    SevenDayRewardManager* manager = Manager();
    if (!manager) {
        LogError("no SevenDayRewardManager; the claim is not taken");
        return;
    }
    if (!manager->Claim()) return;
    // The reward window takes this window's place.
    if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(UIWindowManager::WindowMode::Pop);
    manager->DetectActive();
    HudLink::RefreshSevenDayReward();
}

void UISevenDayReward::OnClickGrey() {
    if (!UIWindowManager::Instance()) return;
    if (UIGameTips* tips = UIWindowManager::Create<UIGameTips>()) tips->ShowLocalizationTips("UISevenDayReward_Tip", 2.0f);
}

void UISevenDayReward::OnClickDev() {
    // OnPreShow already hides the button outside develop mode; this check holds even if the click
    // arrives some other way.
    if (!App::DevelopMode()) return;
    SevenDayRewardManager::CanCollect(true);
    // Closes directly, because OnBackKey would refuse now that a claim has been opened.
    UIWindowManager::ClosePop();
}

void UISevenDayReward::OnBackKey() {
    if (SevenDayRewardManager::CanCollect()) return;
    UIWindowManager::ClosePop();
}
