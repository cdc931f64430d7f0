/*
 * Draws the stage race as a board of lanes with cars, a claim flow for the player's reward, and
 * the tip and help windows beside it. StageRaceManager holds the standings; RefreshView reads
 * them, works out which ranks finished or moved up, and then has each lane redraw itself against
 * those shared marks. A lane goes from waiting to racing, plays its finish once, and comes to rest
 * on a reward box for the first three ranks. Prepare makes the windows, OnCreate binds the
 * controls and resets the board, and the show hooks decide whether a draw comes before or after
 * the window opens.
 */
#include "ui/events/UIMergeRace.h"

#include <algorithm>

#include "economy/GameRewardManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/stagerace/StageRaceManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/FilterWord.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "player/LocalUser.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/UIWindows.h"
#include "ui/common/UIGameTips.h"
#include "ui/events/UIMergeRaceName.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

// The car clip plays on the car's own animation; the tag and face clips share the animation on the
// lane's root.
constexpr const char* kCarClip = "AniUIMergeRace_Car";
constexpr const char* kTagClip = "AniUIMergeRace_Tag";
constexpr const char* kFaceClip = "AniUIMergeRace_Face";
// The highest portrait number of each type, inclusive; numbers start at 1.
constexpr int kNormalPortraits = 44;
constexpr int kSocialPortraits = 62;

// The manager is looked up again at each use and can be null, so callers test it rather than keep
// it.
StageRaceManager* Race() { return StageRaceManager::Instance(); }

int TotalStages() {
    const StageRaceSettingData* setting = StageRaceSettingData::Instance();
    return setting ? setting->m_totalStages : 0;
}

// Both overloads accept an empty reference, so a control the template lacks is passed over and the
// draw code need not test each one.
void SetActive(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
template <class C>
void SetActive(const engine::Ref<C>& c, bool on) {
    // A component is shown or hidden through the game object it sits on, which takes everything
    // else on that object with it.
    if (c) SetActive(c->gameObject(), on);
}
// Reads the object's own flag, so it can be true while a parent is off; UIMergeRace::Shown asks
// for the whole chain instead.
bool ActiveSelf(engine::GameObject* object) { return object && object->activeSelf(); }

engine::GameObject* Child(engine::Transform* under, const std::string& name) {
    // A null parent gives null, which lets lookups be chained without a test between them.
    engine::Transform* t = under ? AppExtensions::FindTransform(under, name) : nullptr;
    return t ? t->gameObject() : nullptr;
}
template <class T>
T* ChildComponent(engine::Transform* under, const std::string& name) {
    engine::GameObject* o = Child(under, name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Where a mark of the lane stands in its parent's space. A UI object takes its place from its
// anchors at the canvas's next layout, which a window drawn before it first shows has not had, so
// the place is worked out here.
engine::Vector3 Place(engine::GameObject* object) {
    if (!object) return engine::Vector3::zero();
    // The layout has to be applied before localPosition is read, or the mark would give a place
    // its anchors have not yet set.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(object->transform())) rect->ApplyLayout();
    return object->transform()->localPosition;
}

std::string Text(const char* key) { return LocalizationManager::GetLocalizationStr(key); }
std::string Formatted(const char* key, int value) { return StringHelper::Format(Text(key), std::to_string(value)); }

// Makes a window of the stage race from its template, once.
template <class T>
T* Made() {
    // A window already loaded is returned as it is, so calling Prepare again makes no second copy.
    // Null means that the template is absent.
    if (UIWindowManager::HasLoad<T>()) return static_cast<T*>(UIWindowManager::Instance()->TryGetWindow(T::kClassName));
    if (!LevelWindowSupport::HasTemplate(T::kClassName)) return nullptr;
    return UIWindowManager::Create<T>();
}

}  // namespace

// ---- UIMergeRace ---------------------------------------------------------------------------

UIMergeRace* UIMergeRace::Prepare() {
    // The tip and the help window are made along with the board but their results are not kept:
    // the board works without them, and its help button tests for the help window at each click.
    if (!UIWindowManager::Instance()) return nullptr;
    UIMergeRace* board = Made<UIMergeRace>();
    Made<UIMergeRaceTip>();
    Made<UIMergeRaceHelp>();
    // The HUD's race button opens the board by class name.
    if (board)
        UIWindows::RegisterOpener(kClassName, [] {
            // The window is looked up by name at each click instead of being captured, so the
            // opener does nothing once the manager or the window is gone.
            UIWindowManager* manager = UIWindowManager::Instance();
            if (UIWindowManager::UIWindow* w = manager ? manager->TryGetWindow(kClassName) : nullptr)
                UIWindowManager::Pop<UIWindowManager::UIWindow>(w);
        });
    return board;
}

std::string UIMergeRace::PortraitSprite(int type, int number) {
    // The underscore tells the two sprite families apart: type 1 with 7 gives "portrait_7", type 0
    // with 7 gives "portrait7". An unknown type or a number out of range, such as type 0 with 45,
    // falls back to "portrait1".
    if (type == 1 && number >= 1 && number <= kSocialPortraits) return "portrait_" + std::to_string(number);
    if (type == 0 && number >= 1 && number <= kNormalPortraits) return "portrait" + std::to_string(number);
    return "portrait1";
}

void UIMergeRace::OnCreate() {
    engine::Transform* root = transform();
    // All three buttons share one handler, which decides from the race's state whether the click
    // claims or closes.
    for (const char* name : {"ButtonClose", "ButtonClaim", "ButtonExit"}) AddClickEvent(name, [this] { OnClickToContinue(); });
    AddClickEvent("ButtonHelp", [] {
        if (UIWindowManager::HasLoad<UIMergeRaceHelp>()) UIWindowManager::PopSub<UIMergeRaceHelp>();
    });
    m_buttonClaim = Child(root, "ButtonClaim");
    m_buttonExit = Child(root, "ButtonExit");
    m_doubleFlag = Child(root, "DoubleFlag");
    m_title = ChildComponent<engine::Text>(root, "TextTitle");
    m_tip = ChildComponent<engine::Text>(root, "TextTip");
    m_time = ChildComponent<engine::Text>(root, "TimeText");
    m_totalScore = ChildComponent<engine::Text>(root, "TextTotalScore");
    m_winTimes = ChildComponent<engine::Text>(root, "TextWinTimes");
    for (const char* name : {"ButtonClaim", "ButtonExit", "TextTitle", "TextTip", "TimeText", "TextTotalScore"})
        if (!Child(root, name)) LogError(std::string("the template has no ") + name);
    for (int k = 1; k <= kBoxes; ++k) {
        const std::string n = std::to_string(k);
        const auto at = static_cast<std::size_t>(k - 1);
        m_boxButtons[at] = Child(root, "ButtonBox_" + n);
        if (engine::Button* box = ChildComponent<engine::Button>(root, "ButtonBox_" + n)) {
            // The lambda copies k, as the loop variable is gone by the time of a click. The
            // rewards are read at the click too, so the tip shows what the manager holds then;
            // without a manager the list is empty and the tip hides.
            AddClickEvent(box, [this, k] {
                engine::GameObject* button = m_boxButtons[static_cast<std::size_t>(k - 1)].get();
                const StageRaceManager* race = Race();
                m_rewardTip.Show(race ? race->GetRewardByRank(k) : std::vector<CommonReward>{},
                                 button ? button->transform() : nullptr);
            });
        } else {
            LogError("the template has no box button ButtonBox_" + n);
        }
    }
    m_boxesAnimRoot = Child(root, "BoxesAnim");
    if (m_boxesAnimRoot) {
        m_boxesAnim = m_boxesAnimRoot->GetComponent<engine::Animation>();
        for (int k = 1; k <= kBoxes; ++k) m_boxes[static_cast<std::size_t>(k - 1)] = Child(m_boxesAnimRoot->transform(), "Box" + std::to_string(k));
    }
    if (!m_boxesAnim) LogError("the template has no box animation BoxesAnim");
    for (int k = 1; k <= kLanes; ++k) {
        engine::GameObject* lane = Child(root, "Player_" + std::to_string(k));
        if (!lane) LogError("the template has no lane Player_" + std::to_string(k));
        // A lane is bound even when its root is missing, so that it still knows its owner and
        // index; its later draws then find no controls and change nothing.
        m_players[static_cast<std::size_t>(k - 1)].Bind(this, lane ? lane->transform() : nullptr, k - 1);
    }
    engine::GameObject* tip = Child(root, "RewardTip");
    m_rewardTip.Bind(this, tip ? tip->transform() : nullptr);
    if (tip) {
        if (engine::Button* close = ChildComponent<engine::Button>(tip->transform(), "ButtonCloseTip"))
            AddClickEvent(close, [this] { m_rewardTip.Hide(); });
    }
    engine::GameObject* panel = Child(root, "UIChangeName");
    m_changeName.Bind(this, panel ? panel->transform() : nullptr);
    if (panel) {
        if (engine::Button* ok = ChildComponent<engine::Button>(panel->transform(), "ButtonOK"))
            AddClickEvent(ok, [this] { m_changeName.OnClickOK(); });
    }
    // The fixed labels, in the player's language.
    const auto label = [root](const std::string& path, const char* key) {
        // A path is used here because the buttons share the child name "Label", which a search by
        // name alone could not tell apart.
        engine::Transform* t = root->Find(path);
        if (engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr) text->text = Text(key);
    };
    label("TitleBanner/TextTitle", "UIStageRace_Title");
    label("ButtonClaim/Label", "UI_Btn_Claim");
    label("ButtonExit/Label", "UI_Btn_OK");
    label("UIChangeName/TextNameTitle", "UIStageRace_Name_Title");
    label("UIChangeName/ButtonOK/Label", "UI_Btn_OK");
    for (int k = 1; k <= kLanes; ++k) label("Player_" + std::to_string(k) + "/TextWaiting", "UIStageRace_Waiting");
    m_rewardTip.Hide();
    m_changeName.Hide();
    SetActive(m_boxesAnimRoot.get(), false);
    // This comes last because it puts the lanes into their waiting state, which needs the controls
    // that Bind has found.
    ResetView();
}

void UIMergeRace::OnPreShow() {
    // A box clip left from an earlier show is put back before the first draw, since RefreshView
    // can start a new clip and store its name here. In the other order that new clip would be
    // reset at once.
    if (!m_boxAnimClip.empty() && m_boxesAnim) {
        AnimationExtensions::ResetAnimation(m_boxesAnim.get(), m_boxAnimClip);
        m_boxAnimClip.clear();
    }
    if (!m_hasShowed) RefreshView();
}

void UIMergeRace::OnShowOver() {
    // The first show drew before the window came up; later shows animate what changed since.
    if (m_hasShowed) RefreshView();
    else m_hasShowed = true;
}

void UIMergeRace::OnPreHide() {
    m_rewardTip.Hide();
    m_changeName.Hide();
}

void UIMergeRace::OnUpdate() {
    // The tip's countdown depends on this call, and the clock text is rewritten each frame;
    // without a race it goes empty.
    m_rewardTip.Tick(engine::Time::deltaTime());
    if (m_time) {
        const StageRaceManager* race = Race();
        m_time->text = race ? race->GetDeltaTime(true) : std::string();
    }
}

void UIMergeRace::ResetView() {
    m_rewardTip.Hide();
    m_changeName.Hide();
    SetActive(m_buttonClaim.get(), false);
    SetActive(m_buttonExit.get(), false);
    SetActive(m_boxesAnimRoot.get(), false);
    m_rewardRank = 0;
    m_passRank = 0;
    // Clearing this makes the next show draw before the window opens, as a first show does.
    m_hasShowed = false;
    for (auto& box : m_boxButtons) SetActive(box.get(), true);
    // Each lane also forgets its last rank here, so the first draw after a reset counts nobody as
    // having overtaken.
    for (UIPlayer& lane : m_players) lane.RefreshOnWaiting();
}

void UIMergeRace::RefreshView() {
    if (!Activite()) return;
    StageRaceManager* race = Race();
    // A player without a name or portrait gets the name panel and no draw. UIChangeName::OnClickOK
    // calls RefreshView again once a name is accepted, and that call goes on to draw the board.
    if (race && race->IsEmptyNameOrHead()) {
        m_changeName.Show();
        return;
    }
    SetActive(m_doubleFlag.get(), false);
    if (m_title) m_title->text = Text("UIStageRace_Title");
    const StageRaceUserData* player = race ? race->GetUserData(0) : nullptr;
    if (!race || !player) {
        // The race was closed (its reward taken): nothing is left to draw but the frame.
        SetActive(m_tip, false);
        SetActive(m_buttonClaim.get(), false);
        SetActive(m_buttonExit.get(), false);
        return;
    }
    const bool atEnd = player->stage == race->GetEndStage();
    const bool collected = race->CurrentData && race->CurrentData->hasGetReward;
    // The order of the cases matters. A collected reward is tested first, or a top-three finisher
    // who has already claimed would be offered the claim again. The last case takes both a player
    // still racing and one who finished fourth or lower.
    if (atEnd && collected) {
        if (m_tip) m_tip->text = Formatted("UIStageRace_Board_Title", TotalStages());
        SetActive(m_tip, true);
        SetActive(m_buttonClaim.get(), false);
        SetActive(m_buttonExit.get(), false);
    } else if (atEnd && race->GetUserRank(0) < 4) {
        SetActive(m_tip, false);
        SetActive(m_buttonClaim.get(), true);
        SetActive(m_buttonExit.get(), false);
        PlayBoxesAnim(0);
    } else {
        if (m_tip) m_tip->text = Formatted("UI_MergeRace_Tip", TotalStages());
        SetActive(m_tip, true);
        SetActive(m_buttonClaim.get(), false);
        SetActive(m_buttonExit.get(), false);
    }
    if (m_winTimes) m_winTimes->text.clear();
    if (m_totalScore) m_totalScore->text = "LV." + std::to_string(TotalStages());
    // The overtaking mark is worked out anew for each draw, while m_rewardRank keeps its value
    // between draws and just rises until ResetView clears it.
    m_passRank = 0;
    for (int i = 0; i < kLanes; ++i) {
        const int r = race->GetUserRank(i);
        const StageRaceUserData* racer = race->GetUserData(i);
        // Keeps the lowest place among the finishers: with ranks 1 and 2 at the end stage it
        // becomes 2, and the racer in rank 3 then gets the "emoji_bang" face.
        if (r >= 1 && r <= 3 && racer && racer->stage >= race->GetEndStage() && r > m_rewardRank) m_rewardRank = r;
        const int last = m_players[static_cast<std::size_t>(i)].GetLastRank();
        // A lane counts as having moved up when its new rank is smaller than its last one. If two
        // lanes swap ranks 2 and 3, the mark is 2. If lanes rise to ranks 1 and 3 in the same
        // draw, the larger number, 3, wins.
        if (r >= 1 && r <= 4 && r < last && r > m_passRank) m_passRank = r;
    }
    // This must be a second loop: Refresh overwrites a lane's last rank and picks its face from
    // the two marks, so both have to be final over all lanes before the first lane redraws.
    for (int i = 0; i < kLanes; ++i) m_players[static_cast<std::size_t>(i)].Refresh(i);
}

void UIMergeRace::PlayBoxesAnim(int type, std::function<void()> onComplete) {
    const StageRaceManager* race = Race();
    const int r = race ? race->GetUserRank(0) : 0;
    // With no rank that has a box, or no animation, the callback runs at once, inside this call. A
    // claim can therefore finish without the clip, and callers must be ready for an immediate
    // callback.
    if (r < 1 || r > kBoxes || !m_boxesAnim) {
        if (onComplete) onComplete();
        return;
    }
    // The still box of the player's rank gives way to the animated one, and of the animated boxes
    // just that rank's is left on.
    SetActive(m_boxButtons[static_cast<std::size_t>(r - 1)].get(), false);
    SetActive(m_boxesAnimRoot.get(), true);
    for (int k = 1; k <= kBoxes; ++k) SetActive(m_boxes[static_cast<std::size_t>(k - 1)].get(), k == r);
    // Type 1 opens the box and other types idle: rank 2 with type 1 plays
    // "AniUIMergeRace_box_Open_2". The name is kept so that OnPreShow can reset the clip later.
    m_boxAnimClip = std::string(type == 1 ? "AniUIMergeRace_box_Open_" : "AniUIMergeRace_box_Idle_") + std::to_string(r);
    // The callback of an earlier play is dropped first, so that it does not run on behalf of the
    // new clip.
    AnimationExtensions::ClearPlayCallback(m_boxesAnim.get());
    auto play = AnimationExtensions::CustomPlay(m_boxesAnim.get(), m_boxAnimClip);
    if (onComplete) play->OnComplete(std::move(onComplete));
    play->Start();
}

void UIMergeRace::OnClickToContinue() {
    StageRaceManager* race = Race();
    const StageRaceUserData* player = race ? race->GetUserData(0) : nullptr;
    // The player is null whenever the race is, so testing it first also guards the reads through
    // race.
    const bool due = player && race->CurrentData && player->stage == race->GetEndStage() && !race->CurrentData->hasGetReward &&
                     player->final_rank >= 1 && player->final_rank <= 3;
    // This test must come before the one on due. Once the reward is accepted, due is false, so a
    // second click during the opening clip would otherwise close the window under the running
    // animation.
    if (m_claiming) return;
    if (!due) {
        UIWindowManager::ClosePop();
        return;
    }
    // The rank is copied before the reward is accepted, as the callback needs it after the race's
    // data may have changed.
    const int rank = player->final_rank;
    race->AcceptReward();
    if (!race->CurrentData || !race->CurrentData->hasGetReward) {
        // The grant was refused (logged by the manager); the window stays as it was.
        return;
    }
    // Set before PlayBoxesAnim, which may call back at once and clear it. Set afterwards, it would
    // stay true in that case and every later click would be ignored.
    m_claiming = true;
    GameAudioManager::PlaySound("sound_mergerace_claimreward");
    PlayBoxesAnim(1, [this, rank] {
        m_claiming = false;
        // The race is told that the claim is finished before the reward window opens. The box id
        // follows the rank, so rank 2 asks for box 102.
        if (StageRaceManager* r = Race()) r->OnFinishAcceptReward();
        if (GameRewardManager* rewards = GameRewardManager::Instance())
            rewards->BoxType(0).BoxId(rank + 100).Show(UIWindowManager::WindowMode::Pop);
    });
}

// The back key claims a reward that is due, just as the buttons do, instead of leaving it behind.
void UIMergeRace::OnBackKey() { OnClickToContinue(); }

bool UIMergeRace::Shown(const std::string& child) {
    engine::GameObject* o = Child(transform(), child);
    return o && o->activeInHierarchy();
}

// ---- A lane ------------------------------------------------------------------------------------

void UIMergeRace::UIPlayer::Bind(UIMergeRace* owner, engine::Transform* root, int index) {
    // The owner and index are stored before the root is tested, because RefreshEmoji and
    // OnClickReward reach the board's shared state through the owner.
    m_owner = owner;
    m_index = index;
    if (!root) return;
    m_root = root->gameObject();
    m_rowAnim = root->gameObject()->GetComponent<engine::Animation>();
    engine::GameObject* carRoot = Child(root, "CarRoot");
    // A template without "CarRoot" may hold the car and its marks directly under the lane.
    engine::Transform* cars = carRoot ? carRoot->transform() : root;
    m_car = Child(cars, "Car");
    m_carStart = Child(cars, "CarStart");
    m_carEnd = Child(cars, "CarEnd");
    m_carHide = Child(cars, "CarHide");
    if (m_car) m_carAnim = m_car->GetComponent<engine::Animation>();
    m_scoreBG = Child(root, "ScoreBG");
    m_score = ChildComponent<engine::Text>(root, "TextScore");
    m_emojiBG = Child(root, "EmojiBG");
    m_emojiIcon = ChildComponent<engine::Image>(root, "EmojiIcon");
    m_rankBG = Child(root, "RankBG");
    m_rankText = ChildComponent<engine::Text>(root, "TextRank");
    m_head = ChildComponent<engine::Image>(root, "HeadIcon");
    m_name = ChildComponent<engine::Text>(root, "TextName");
    m_waiting = Child(root, "TextWaiting");
    m_levelBG = Child(root, "LevelBG");
    if (m_levelBG) m_levelImage = m_levelBG->GetComponent<engine::Image>();
    m_levelText = ChildComponent<engine::Text>(root, "TextLevel");
    m_reward = Child(root, "ButtonReward");
    m_rewardBox = ChildComponent<engine::Image>(root, "RewardBox");
    m_rewardRank = ChildComponent<engine::Image>(root, "RewardRank");
    m_rewardRankText = ChildComponent<engine::Text>(root, "TextRewardRank");
    if (!m_car || !m_carStart || !m_carEnd || !m_carHide || !m_reward)
        owner->LogError("lane " + root->gameObject()->name() + " lacks its car, its marks or its reward button");
    // The click handler keeps a pointer to this lane, so the lane must stay at the same address
    // for as long as the button can be clicked.
    if (engine::Button* button = m_reward ? m_reward->GetComponent<engine::Button>() : nullptr)
        owner->AddClickEvent(button, [this] { OnClickReward(); });
}

bool UIMergeRace::UIPlayer::CarShown() const { return ActiveSelf(m_car.get()); }
bool UIMergeRace::UIPlayer::RankShown() const { return ActiveSelf(m_rankBG.get()); }
bool UIMergeRace::UIPlayer::RewardShown() const { return ActiveSelf(m_reward.get()); }
bool UIMergeRace::UIPlayer::WaitingShown() const { return ActiveSelf(m_waiting.get()); }
// This is the car's x in its parent's space at this moment, which differs from m_carTarget while a
// tween runs; without a car it is 0.
float UIMergeRace::UIPlayer::CarX() const { return m_car ? m_car->transform()->localPosition.x : 0.0f; }

namespace {
// The car stands where it was last put or moved; a car not yet laid out takes its template place.
engine::Transform* PlacedCar(engine::GameObject* car) {
    if (!car) return nullptr;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(car->transform())) rect->ApplyLayout();
    return car->transform();
}
}  // namespace

void UIMergeRace::UIPlayer::Refresh(int index) {
    const StageRaceManager* race = Race();
    const StageRaceUserData* racer = race ? race->GetUserData(index) : nullptr;
    if (!racer || !m_root) return;
    SetActive(m_root.get(), true);
    if (m_head) AppExtensions::SetSprite(m_head.get(), PortraitSprite(racer->portrait_type, racer->portrait));
    if (m_name) m_name->text = racer->name;
    // The car's bob runs on game time, so every lane's car keeps the same beat.
    if (m_carAnim && CarShown() && !m_carAnim->IsPlaying(kCarClip)) m_carAnim->Play(kCarClip);
    const int r = race->GetUserRank(index);
    if (m_lastRank == 0) m_lastRank = r;
    // A draw below the end stage arms the finish. A racer first seen already at the end, after a
    // reset, was never armed and so goes straight to the resting state without the drive.
    if (racer->stage < race->GetEndStage()) {
        RefreshOnRacing(r);
        m_needPlayFinish = true;
    } else if (m_needPlayFinish) {
        PlayFinish(r);
    } else {
        RefreshOnFinish(r);
    }
    RefreshEmoji(r);
    // Stored last, so that the next RefreshView compares against the rank shown by this draw.
    m_lastRank = r;
}

void UIMergeRace::UIPlayer::RefreshOnRacing(int rank) {
    const StageRaceManager* race = Race();
    const StageRaceUserData* racer = race ? race->GetUserData(m_index) : nullptr;
    SetActive(m_car.get(), true);
    if (m_carAnim) m_carAnim->Play(kCarClip);
    if (m_car && m_carStart && m_carEnd && racer) {
        const engine::Vector3 start = Place(m_carStart.get());
        const float endX = Place(m_carEnd.get()).x;
        // Progress is mapped linearly between the marks: from -200 to 300, a progress of 0.4 puts
        // the target at -200 + 500 * 0.4 = 0.
        m_carTarget = start.x + (endX - start.x) * race->GetProgress(racer->stage);
        engine::Transform* car = PlacedCar(m_car.get());
        if (car->localPosition.x != m_carTarget) {
            // A running tween is ended before a new one starts, or both would move the same x. The
            // tween moves x alone, so y and z are set directly from the start mark.
            if (m_carTween.IsActive()) m_carTween.Kill();
            car->localPosition.y = start.y;
            car->localPosition.z = start.z;
            m_carTween = engine::Tweens::LocalMoveX(car, m_carTarget, 0.3f).SetEase(engine::Ease::Flash).SetLink(m_car.get());
        }
    }
    SetActive(m_waiting.get(), false);
    SetActive(m_rankBG.get(), true);
    if (m_rankText) m_rankText->text = std::to_string(rank);
    // The level badge is for the first three ranks; from the fourth on, just the plain rank text
    // is left.
    if (rank >= 1 && rank <= 3) {
        SetActive(m_levelBG.get(), true);
        if (m_levelImage) AppExtensions::SetSprite(m_levelImage.get(), "paiming_" + std::to_string(rank));
        if (m_levelText) m_levelText->text = std::to_string(rank);
    } else {
        SetActive(m_levelBG.get(), false);
    }
    SetActive(m_reward.get(), false);
}

void UIMergeRace::UIPlayer::PlayFinish(int rank) {
    // Disarmed at once, so that the next refresh does not start the finish a second time.
    m_needPlayFinish = false;
    m_finishPlaying = true;
    SetActive(m_waiting.get(), false);
    SetActive(m_rankBG.get(), false);
    SetActive(m_reward.get(), false);
    SetActive(m_car.get(), true);
    if (m_carAnim) m_carAnim->Play(kCarClip);
    // The racing tween could still be moving the car towards its old target, so it ends before the
    // drive to the hide mark starts.
    if (m_carTween.IsActive()) m_carTween.Kill();
    if (m_car && m_carHide) {
        m_carTarget = Place(m_carHide.get()).x;
        engine::Ref<engine::Animation> row = m_rowAnim;
        // The car waits 0.5 s and drives for 0.5 s, so it reaches the hide mark after about 1 s;
        // then the tag clip plays, and after it the reward box appears. The rank is copied now, so
        // the box shown at the end is that of the finish itself.
        m_carTween = engine::Tweens::LocalMoveX(PlacedCar(m_car.get()), m_carTarget, 0.5f)
                         .SetDelay(0.5f)
                         .SetEase(engine::Ease::Flash)
                         .SetLink(m_car.get())
                         .OnComplete([this, row, rank] {
                             const auto finish = [this, rank] {
                                 m_finishPlaying = false;
                                 RefreshOnFinish(rank);
                             };
                             // The row's reference is tested again because it was taken before the
                             // tween began. Without an animation the final state is drawn straight
                             // away.
                             if (row) AnimationExtensions::CustomPlay(row.get(), kTagClip)->OnComplete(finish).Start();
                             else finish();
                         });
    } else {
        m_finishPlaying = false;
        RefreshOnFinish(rank);
    }
    engine::Ref<engine::GameObject> level = m_levelBG;
    // At 0.8 s the car is 0.3 s into its drive, so the badge goes while it is still moving. The
    // timer holds its own reference to the badge and tests it, and so does not depend on the lane.
    Timer::AddDelayFunc(0.8f, [level] {
        if (level) level->SetActive(false);
    });
    if (rank <= 3) GameAudioManager::PlaySound("sound_mergerace_rush");
}

void UIMergeRace::UIPlayer::RefreshOnFinish(int rank) {
    SetActive(m_car.get(), false);
    SetActive(m_levelBG.get(), false);
    SetActive(m_waiting.get(), false);
    // Ranks past the third, and a rank of 0 or less, have no box sprite, so the lane ends with no
    // reward button.
    if (rank > 3 || rank < 1) {
        SetActive(m_reward.get(), false);
        return;
    }
    SetActive(m_reward.get(), true);
    m_boxSprite = "mergeracebox" + std::to_string(rank) + "_close";
    if (m_rewardBox) AppExtensions::SetSprite(m_rewardBox.get(), m_boxSprite);
    if (m_rewardRank) AppExtensions::SetSprite(m_rewardRank.get(), "paiming_" + std::to_string(rank));
    if (m_rewardRankText) m_rewardRankText->text = std::to_string(rank);
}

void UIMergeRace::UIPlayer::RefreshOnWaiting() {
    // The tween has to end before the car is put back, or it would carry the car off the start
    // mark again.
    if (m_carTween.IsActive()) m_carTween.Kill();
    SetActive(m_car.get(), false);
    if (m_car && m_carStart) PlacedCar(m_car.get())->localPosition = Place(m_carStart.get());
    SetActive(m_rankBG.get(), false);
    SetActive(m_levelBG.get(), false);
    SetActive(m_reward.get(), false);
    SetActive(m_waiting.get(), true);
    // With the finish disarmed and the last rank at 0, the next draw starts afresh, with no finish
    // drive and no overtaking left from before.
    m_needPlayFinish = false;
    m_lastRank = 0;
    m_emoji.clear();
}

void UIMergeRace::UIPlayer::RefreshEmoji(int rank) {
    std::string emoji;
    // This is a reference into the board, so a change made here is seen by the lanes that draw
    // after this one and by later refreshes.
    int& rewardRank = m_owner->m_rewardRank;
    const int passRank = m_owner->m_passRank;
    // The first match wins: rank 5 is sad whatever else happened, then comes the racer behind the
    // lowest finisher, and last the overtaking pair. With a passRank of 2, rank 2 gets
    // "emoji_deyi" and rank 3 "emoji_angry".
    if (rank == 5) {
        emoji = "emoji_sad";
    } else if (rewardRank > 0 && rank == rewardRank + 1) {
        emoji = "emoji_bang";
        // The racer right behind the third finisher cheers once per reset.
        if (rewardRank == 3) rewardRank = 5;
    } else if (passRank > 0) {
        if (rank == passRank) emoji = "emoji_deyi";
        else if (rank == passRank + 1) emoji = "emoji_angry";
    }
    m_emoji = emoji;
    const StageRaceManager* race = Race();
    const StageRaceUserData* racer = race ? race->GetUserData(m_index) : nullptr;
    const auto showStage = [this, racer] {
        SetActive(m_emojiBG.get(), false);
        SetActive(m_scoreBG.get(), true);
        if (m_score && racer) m_score->text = "LV." + std::to_string(racer->stage);
    };
    if (emoji.empty()) {
        showStage();
        return;
    }
    SetActive(m_scoreBG.get(), false);
    SetActive(m_emojiBG.get(), true);
    if (m_emojiIcon) AppExtensions::SetSprite(m_emojiIcon.get(), emoji);
    // Without an animation nothing ends the face, so it stays up until a later draw of this lane
    // picks no emoji.
    if (!m_rowAnim) return;
    // The stage label comes back when the face has played; the label's text is read then.
    engine::Ref<engine::GameObject> emojiBG = m_emojiBG, scoreBG = m_scoreBG;
    engine::Ref<engine::Text> score = m_score;
    // The stage number is copied when the face starts, so the callback needs neither the lane nor
    // the racer's record, and it tests each control before use.
    const int stage = racer ? racer->stage : 0;
    AnimationExtensions::CustomPlay(m_rowAnim.get(), kFaceClip)
        ->OnComplete([emojiBG, scoreBG, score, stage] {
            if (emojiBG) emojiBG->SetActive(false);
            if (scoreBG) scoreBG->SetActive(true);
            if (score) score->text = "LV." + std::to_string(stage);
        })
        .Start();
}

void UIMergeRace::UIPlayer::OnClickReward() {
    const StageRaceManager* race = Race();
    if (!race) return;
    // The rank is read at the click, not at the last draw, and a rank without rewards gives an
    // empty list, which hides an open tip.
    m_owner->m_rewardTip.Show(race->GetRewardByRank(race->GetUserRank(m_index)), m_reward ? m_reward->transform() : nullptr);
}

// ---- The reward tip ----------------------------------------------------------------------------

void UIMergeRace::UIRewardTip::Bind(UIMergeRace* owner, engine::Transform* root) {
    if (!root) {
        owner->LogError("the template has no RewardTip");
        return;
    }
    m_root = root->gameObject();
    for (int k = 1; k <= 3; ++k) m_items[static_cast<std::size_t>(k - 1)] = Child(root, "Reward_" + std::to_string(k));
}

bool UIMergeRace::UIRewardTip::Shown() const { return ActiveSelf(m_root.get()); }

void UIMergeRace::UIRewardTip::Show(const std::vector<CommonReward>& rewards, engine::Transform* at) {
    // An empty list also closes a tip that is already open, so it cannot go on showing another
    // box's rewards.
    if (rewards.empty() || !m_root) {
        Hide();
        return;
    }
    // Each call starts the countdown again, so a second click keeps the tip up for the full time.
    m_showDuration = kTipSeconds;
    m_root->SetActive(true);
    engine::Transform* tip = m_root->transform();
    // Without an anchor the tip opens where it last stood.
    if (at && tip->parent()) {
        // The box's place in the tip parent's space; the tip sits 150 units above it.
        engine::Vector3 local = tip->parent()->InverseTransformPoint(at->position());
        local.y += 150.0f;
        local.z = 0.0f;
        tip->localPosition = local;
    }
    for (std::size_t k = 0; k < m_items.size(); ++k) {
        engine::GameObject* item = m_items[k].get();
        if (!item) continue;
        // Slots past the end of the list are hidden: one reward leaves the second and third off.
        // Rewards beyond the number of slots are not drawn.
        if (k >= rewards.size()) {
            item->SetActive(false);
            continue;
        }
        item->SetActive(true);
        if (auto* icon = ChildComponent<engine::Image>(item->transform(), "RewardIcon"))
            AppExtensions::SetSprite(icon, GetIconStr(rewards[k], false));
        if (auto* count = ChildComponent<engine::Text>(item->transform(), "RewardCount")) count->text = GetCountStr(rewards[k]);
    }
}

void UIMergeRace::UIRewardTip::Hide() {
    // The countdown is cleared along with the object, so no time is left over from the last show.
    m_showDuration = 0.0f;
    SetActive(m_root.get(), false);
}

void UIMergeRace::UIRewardTip::Tick(float dt) {
    // The countdown runs just while the tip's own flag is on, and Hide is called on the first
    // frame that brings it to 0 or below.
    if (!Shown()) return;
    m_showDuration -= dt;
    if (m_showDuration <= 0.0f) Hide();
}

// ---- The name panel ----------------------------------------------------------------------------

void UIMergeRace::UIChangeName::Bind(UIMergeRace* owner, engine::Transform* root) {
    m_owner = owner;
    if (!root) {
        owner->LogError("the template has no UIChangeName");
        return;
    }
    m_root = root->gameObject();
    m_input = ChildComponent<engine::InputField>(root, "InputName");
    m_list = ChildComponent<engine::RecyclingListView>(root, "HeadListView");
    if (!m_input || !m_list) owner->LogError("the name panel lacks its input or its portrait list");
    // The list calls back into this panel through a stored pointer, so the panel must not move or
    // go away before the list does.
    if (m_list) m_list->onFillCell = [this](engine::Transform* cell, int row) { OnScrollHeadCell(cell, row); };
}

bool UIMergeRace::UIChangeName::Shown() const { return ActiveSelf(m_root.get()); }
engine::InputField* UIMergeRace::UIChangeName::Input() const { return m_input.get(); }

void UIMergeRace::UIChangeName::Show() {
    if (!m_root) return;
    m_root->SetActive(true);
    const LocalUser* user = LocalUser::Current();
    if (m_input) m_input->SetTextWithoutNotify(user ? user->NickName : std::string());
    // The selection goes back to the first portrait before the cells are filled, because
    // OnScrollHeadCell compares each row with it to draw the select marks.
    m_selectIndex = 0;
    if (m_list) {
        m_list->SetTotalCount(kHeadCells);
        m_list->RefillCells(0);
    }
}

void UIMergeRace::UIChangeName::Hide() { SetActive(m_root.get(), false); }

void UIMergeRace::UIChangeName::SetSelectIndex(int index) {
    // The index is held between 0 and the last cell, and the visible cells are then redrawn so
    // that the old mark goes and the new one appears.
    m_selectIndex = std::clamp(index, 0, kHeadCells - 1);
    if (m_list) m_list->RefreshCells();
}

void UIMergeRace::UIChangeName::OnScrollHeadCell(engine::Transform* cell, int index) {
    if (!cell) return;
    engine::GameObject* head = Child(cell, "HeadIcon");
    if (head) {
        // Rows count from 0 and portraits from 1, so row 0 shows "portrait1". OnClickOK adds the
        // same 1 when it stores the choice.
        if (auto* image = head->GetComponent<engine::Image>()) AppExtensions::SetSprite(image, "portrait" + std::to_string(index + 1));
        if (auto* button = head->GetComponent<engine::Button>()) {
            // A recycled cell takes the click of its new row.
            button->onClick.RemoveAllListeners();
            m_owner->AddClickEvent(button, [this, index] { SetSelectIndex(index); });
        }
    }
    // Both marks are set on each fill, on or off, as a reused cell may still carry those of the
    // row it showed before.
    SetActive(Child(cell, "SelectBG"), index == m_selectIndex);
    SetActive(Child(cell, "Select"), index == m_selectIndex);
}

std::string UIMergeRace::UIChangeName::OnClickOK() {
    const std::string name = m_input ? m_input->text() : std::string();
    // The refusal is a localization key, and an empty one means that the name is accepted. The key
    // is also the return value, so a caller can tell why the panel stayed open.
    std::string refusal = UIMergeRaceNameRule::Refusal(name, FilterWord::Instance());
    if (!refusal.empty()) {
        // A toast that cannot be made is logged and goes no further, so the refusal is still
        // returned and the player can try another name.
        try {
            if (UIGameTips* tips = UIWindowManager::Instance() ? UIWindowManager::Create<UIGameTips>() : nullptr)
                tips->ShowTextTips(Text(refusal.c_str()), kTipSeconds);
        } catch (const std::exception& error) {
            m_owner->LogError(std::string("no toast for ") + refusal + ": " + error.what());
        }
        return refusal;
    }
    if (StageRaceManager* race = Race()) race->SetPlayerNameAndHead(name, m_selectIndex + 1);
    // The panel is hidden before the redraw because RefreshView shows it again if the manager
    // still lacks a name or portrait; in the other order that panel would be hidden at once.
    Hide();
    m_owner->RefreshView();
    return {};
}

// ---- UIMergeRaceTip ----------------------------------------------------------------------------

void UIMergeRaceTip::OnCreate() {
    m_time = GetChildComponent<engine::Text>("TimeText");
    m_tip = GetChildComponent<engine::Text>("TextTip");
    m_play = GetChildComponent<engine::Text>("TextPlay");
    m_doubleFlag = Child(transform(), "DoubleFlag");
    AddClickEvent("ButtonPlay", [] {
        // The board is popped when it is loaded or its template is present; with neither, the
        // click does nothing.
        if (UIWindowManager::HasLoad<UIMergeRace>() || LevelWindowSupport::HasTemplate(UIMergeRace::kClassName))
            UIWindowManager::Pop<UIMergeRace>();
    });
    AddClickEvent("ButtonClose", [] { UIWindowManager::ClosePop(); });
    if (engine::Text* title = GetChildComponent<engine::Text>("TextTitle")) title->text = Text("UIStageRace_Title");
}

void UIMergeRaceTip::RefreshView() {
    SetActive(m_doubleFlag.get(), false);
    // The tip text takes the race's total number of stages, which is 0 when the settings are
    // absent.
    if (m_tip) m_tip->text = Formatted("UI_MergeRace_Tip", TotalStages());
    if (m_play) m_play->text = Text("UI_Btn_Play");
}

void UIMergeRaceTip::OnUpdate() {
    if (!m_time) return;
    const StageRaceManager* race = Race();
    // The time left is read again on each update, and the text goes empty when there is no race.
    m_time->text = race ? race->GetDeltaTime(true) : std::string();
}

void UIMergeRaceTip::OnBackKey() { UIWindowManager::ClosePop(); }

// ---- UIMergeRaceHelp ---------------------------------------------------------------------------

void UIMergeRaceHelp::OnCreate() {
    // The help window closes on a click on its mask; a missing title or body text is passed over.
    AddClickEvent("ButtonMask", [] { UIWindowManager::ClosePop(); });
    if (engine::Text* title = GetChildComponent<engine::Text>("TextTitle")) title->text = Text("UIStageRace_Help_Title");
    if (engine::Text* body = GetChildComponent<engine::Text>("TextHelp")) body->text = Text("UIStageRace_Help");
}

void UIMergeRaceHelp::OnBackKey() { UIWindowManager::ClosePop(); }
