/*
 * Runs the quit confirmation as a short walk over boards. A show resets QuitTool and puts up the
 * heart board; a press of the sure button asks RefreshMidBoard for the next activity, and once
 * there is none the window closes and FailLevel fails the level. Confirm reaches the same
 * FailLevel without walking the boards. GameLogic::HasPopUI is raised before the show and dropped
 * once the hide is over. Sprites and colours follow the stage's difficulty and the project code.
 */
#include "ui/level/UIGiveUp.h"

#include "economy/GameRewardManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "events/collectelement/CollectElementManager.h"
#include "events/settingsail/SettingSailManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"

namespace {

// One look per difficulty. SkinOf picks an entry and Skin applies it; bg and heartBoard are used
// in every project, the other fields only in projects 109 and 1092.
struct GiveUpSkin {
    const char* bg;
    const char* heartBoard;
    const char* close;
    const char* title;
    const char* sure;
    engine::Color tip;
    const char* eventBoard;
    // Suffix of the title's font material.
    const char* font;
};

// The difficulty's number is the index into the table. A value outside 0 to 2 gets entry 0, so
// there is an entry for whatever comes in; the reference points into a static table and can be
// kept.
const GiveUpSkin& SkinOf(StageData::StageDifficuty d) {
    static const GiveUpSkin skins[] = {
        {"c_board1_1", "c_bar4", "c_close_btn1", "c_boardbanner1", "c_btn_red_blue", {35 / 255.0f, 118 / 255.0f, 170 / 255.0f, 1}, "g_bar5_1", "-blue"},
        {"c_board1_2", "c_bar4_1", "c_close_btn2", "c_boardbanner2", "c_btn_red_red", {204 / 255.0f, 39 / 255.0f, 69 / 255.0f, 1}, "g_bar5_2", "-red"},
        {"c_board1_3", "c_bar4_2", "c_close_btn3", "c_boardbanner3", "c_btn_red_purple", {153 / 255.0f, 41 / 255.0f, 205 / 255.0f, 1}, "g_bar5_3", "-purple"}};
    const int i = static_cast<int>(d);
    return skins[i >= 0 && i < 3 ? i : 0];
}

}  // namespace

void UIGiveUp::Pop() {
    // The record is written even when no window can be shown, so a run without a window manager
    // still has the pop-up noted.
    UIWindows::Pop(kClassName);
    if (UIWindowManager::Instance() && (UIWindowManager::HasLoad<UIGiveUp>() || LevelWindowSupport::HasTemplate(kClassName)))
        UIWindowManager::Pop<UIGiveUp>();
}

bool UIGiveUp::Confirm() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic) return false;
    UIWindows::Close(kClassName);
    // Confirm may run while only the record has the window, so ClosePop is called only if this
    // window is really up; otherwise it could close a different one.
    if (UIWindowManager::IsActive<UIGiveUp>()) UIWindowManager::ClosePop();
    FailLevel();
    return true;
}

void UIGiveUp::FailLevel() {
    GameLogic* logic = GameLogic::Instance();
    if (!logic) return;
    // The reason is set before the fail runs, so that GameReallyFail finds it in place.
    logic->SetFailReason(TGameFailReason::QuitBySelf);
    logic->GameReallyFail();
    GameAudioManager::Pause(false);
    GameAudioManager::PlaySound("sound_gamefaild");
    // The lambda captures nothing, so it can run three seconds later, when the window is already
    // gone.
    Timer::AddDelayFunc(3.0f, [] { GameAudioManager::UnPause(0.5f); });
}

void UIGiveUp::OnCreate() {
    m_heartBoard = AppExtensions::FindTransform(transform(), "HeartBoard");
    m_mergeBoard = AppExtensions::FindTransform(transform(), "CollectElementAndSettingSailBoard");
    m_passBoard = AppExtensions::FindTransform(transform(), "BattlePassBoard");
    AddClickEvent("ButtonSure", [this] { OnClickSure(); });
    AddClickEvent("UnderBtn", [this] { OnBackKey(); });
    AddClickEvent("ButtonClose", [this] { OnBackKey(); });
}

void UIGiveUp::OnPreShow() {
    // Starts the walk over the activities afresh; without it a second show would go on from where
    // the last one stopped.
    QuitTool.Reset();
    RefreshMidBoard(true);
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
    Skin();
}

void UIGiveUp::Skin() {
    const GiveUpSkin& skin = SkinOf(GameLogic::GetStageDifficuty());
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("ImageBG"), skin.bg);
    if (m_heartBoard) AppExtensions::SetSprite(m_heartBoard->gameObject()->GetComponent<engine::Image>(), skin.heartBoard);
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const int code = project ? project->code : 0;
    if (code != 109 && code != 1092) return;
    LevelWindowSupport::SetFontMaterial(GetChildComponent<engine::Text>("TextTitle"), skin.font);
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("ButtonClose"), skin.close);
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("ImageTitle"), skin.title);
    AppExtensions::SetSprite(GetChildComponent<engine::Image>("ButtonSure"), skin.sure);
    for (const char* tip : {"TipHeart", "MergeTip", "BPTip"})
        if (auto* text = GetChildComponent<engine::Text>(tip)) text->color = skin.tip;
    for (engine::Transform* board : {m_mergeBoard.get(), m_passBoard.get()})
        if (board) AppExtensions::SetSprite(board->gameObject()->GetComponent<engine::Image>(), skin.eventBoard);
}

// Starts by hiding the event boards and setting the heart board, so at most one of the three is up
// on return. With showHeart QuitTool is not touched; otherwise a call takes one step with
// FindNextActivity, so call it once per press. False means nothing is left and the boards stay
// hidden.
bool UIGiveUp::RefreshMidBoard(bool showHeart) {
    const auto show = [](engine::Transform* t, bool on) {
        if (t) t->gameObject()->SetActive(on);
    };
    show(m_mergeBoard.get(), false);
    show(m_passBoard.get(), false);
    show(m_heartBoard.get(), showHeart);
    if (showHeart) return true;
    using A = QuitUITool::LoseAcitvity;
    const A next = QuitTool.FindNextActivity();
    const auto setText = [this](const char* name, const std::string& value) {
        if (auto* text = GetChildComponent<engine::Text>(name)) text->text = value;
    };
    const auto setActive = [this](const char* name, bool on) {
        if (auto* t = AppExtensions::FindTransform(transform(), name)) t->gameObject()->SetActive(on);
    };
    const bool flyBomb = CollectElementManager::GetElement() == GameElements::FlyBomb;
    switch (next) {
        case A::BattlePass: {
            show(m_passBoard.get(), true);
            // The reward of the level one more win reaches: the free one unless the ticket is bought.
            const BattlePassManager* pass = BattlePassManager::Instance();
            const CommonRewards* reward =
                pass ? pass->GetRewardByLv(pass->CurrentData.level, !pass->IsPaidUser()) : nullptr;
            AppExtensions::SetSprite(GetChildComponent<engine::Image>("RewardIcon"), reward ? GetIconStr(*reward) : std::string());
            setText("RewardCount", reward ? GetCountStr(*reward) : std::string());
            // Both sides show the same number, a full bar: with 40 needed for the next level the
            // text is 40/40, and without a pass it is 0/0.
            const std::string exp = std::to_string(pass ? pass->GetNextLevelExp() : 0);
            setText("ProgressText", exp + "/" + exp);
            return true;
        }
        case A::SettingSail:
            show(m_mergeBoard.get(), true);
            setActive("SettingSailIcon", true);
            AppExtensions::SetSprite(GetChildComponent<engine::Image>("SettingSailIcon"),
                                     "a_sail" + std::to_string(SettingSailManager::TmpProgress));
            // The sail and element activities share one board, so each case sets both icons on or
            // off itself; otherwise an icon of an earlier step would stay up.
            setActive("ElementIcon", false);
            setActive("IconCount", false);
            setText("MergeTip", LocalizationManager::GetLocalizationStr("UIGiveUp_QuitTip_SettingSail"));
            return true;
        case A::CollectElement:
        case A::CollectElementAndSettingSail: {
            const bool both = next == A::CollectElementAndSettingSail;
            show(m_mergeBoard.get(), true);
            setActive("SettingSailIcon", both);
            if (both)
                AppExtensions::SetSprite(GetChildComponent<engine::Image>("SettingSailIcon"),
                                         "a_sail" + std::to_string(SettingSailManager::TmpProgress));
            setActive("ElementIcon", true);
            setActive("IconCount", true);
            AppExtensions::SetSprite(GetChildComponent<engine::Image>("ElementIcon"), CollectElementManager::GetElementStr());
            setText("IconCount", std::to_string(CollectElementManager::m_cacheCount));
            const char* key = both ? (flyBomb ? "UIGiveUp_QuitTip_CollectElementAndSettingSail_Flybomb"
                                              : "UIGiveUp_QuitTip_CollectElementAndSettingSai_PurpleBlock_B")
                                   : (flyBomb ? "UIGiveUp_QuitTip_CollectElement_Flybomb"
                                              : "UIGiveUp_QuitTip_CollectElement_PurpleBlock_B");
            setText("MergeTip", LocalizationManager::GetLocalizationStr(key));
            return true;
        }
        default: return false;
    }
}

void UIGiveUp::OnClickSure() {
    // If BattlePass is the one activity found, the first press swaps the heart board for the pass
    // board and stops here; the second finds nothing and goes on to the fail.
    if (RefreshMidBoard(false)) return;
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
    FailLevel();
}

void UIGiveUp::OnBackKey() {
    UIWindows::Close(kClassName);
    UIWindowManager::ClosePop();
}

void UIGiveUp::OnHideOver() {
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = false;
}
