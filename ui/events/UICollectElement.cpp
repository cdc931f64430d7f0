/*
 * Drives three windows of the collect event: a title bar that plays the gains of a level, a board
 * with one row per reward level, and a rules page. They read their numbers from the shared
 * CollectElementManager, but the title draws the last shown progress while the other two draw the
 * current one. The title's show is first queued as named steps on the app's global flow, and each
 * step must call Next() when it ends or the steps behind it never run. Steps pass state on through
 * the title: the gathering step leaves its object and its held flight there for the step that
 * carries them to the bar. Callbacks that can outlive a window hold references to its objects and
 * test them before use.
 */
#include "ui/events/UICollectElement.h"

#include <algorithm>
#include <climits>
#include <string>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/ModuleSwitch.h"
#include "framework/settings/WFProject.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "framework/tools/time/Timer.h"
#include "engine/core/Layers.h"
#include "engine/render/RenderSystem.h"
#include "framework/bundles/SceneObjectPool.h"
#include "player/GlobalVars.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/EffectManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/effects/GameAudioManager.h"
#include "ui/economy/UINewItem.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/UIStage.h"

namespace {

CollectElementManager* Collect() { return CollectElementManager::Instance(); }

// A null parent and a missing child both come out as null, so lookups can be written in one line
// and the test left to the final user.
engine::GameObject* Obj(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Null covers three cases alike: no parent, no such child, or a child without the wanted
// component.
template <class T>
T* Comp(engine::Transform* parent, std::string_view name) {
    engine::GameObject* o = Obj(parent, name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Places a bubble over a control: a rectangle keeps its place by its anchored position, so the
// control's point is given in the bubble's parent's space.
void MoveOver(engine::Transform* bubble, engine::Transform* target) {
    engine::Transform* parent = bubble->parent();
    auto* rect = dynamic_cast<engine::RectTransform*>(bubble);
    // With no parent or no rectangle there is no anchored position to work out, so the bubble
    // takes the control's world position directly.
    if (!parent || !rect) {
        bubble->SetPosition(target->position());
        return;
    }
    const engine::Vector3 local = parent->InverseTransformPoint(target->position());
    rect->anchoredPosition = {local.x, local.y};
}

// Accepts null, so a layout that lacks an optional child needs no test at the call.
void Shown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(engine::Text* t, const std::string& value) {
    if (t) t->text = value;
}

std::string Text(const char* key) { return LocalizationManager::GetLocalizationStr(key); }

// Codes 109 and 1092 share one look. Without a current project the code counts as 0, which gives
// the general look.
bool Project109() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    const int code = project ? project->code : 0;
    return code == 109 || code == 1092;
}

// Without a manager this is false, so skins and texts fall back to the variant for the other kind
// of piece.
bool FlyBombKind() {
    const CollectElementManager* c = Collect();
    return c && c->GetCurrentID() == static_cast<int>(CollectElementManager::EType::CollectFlyBomb);
}

FlowManager* Flows() {
    App* app = App::Instance();
    return app ? app->GlobalFlowManager() : nullptr;
}

// Ends the running step of the flow. Every way through a queued step has to come here once: a
// missed call stalls the queue, and a second one would skip a step. Without an app or flow manager
// it does nothing.
void Next() {
    if (FlowManager* flows = Flows()) flows->GoToNextFlow();
}

// The developer's double switch counts only in develop mode.
bool DebugDouble() {
    const DebugSwitch* debug = DebugSwitch::Instance();
    return App::DevelopMode() && debug && debug->IsDebugDouble;
}

// Sums are built in 64 bits and cut to int only here, so an overflow stops at the top instead of
// wrapping: INT_MAX + 5 comes back as INT_MAX.
int Saturate(long long v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

// The reward window, made from its template the first time it is needed.
UINewItem* RewardWindow() {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return nullptr;
    if (auto* window = dynamic_cast<UINewItem*>(manager->TryGetWindow(UINewItem::kClassName))) return window;
    // The template is checked before creation, so callers get null and can go on without the
    // window: the reward step logs it and the flow still moves.
    if (!LevelWindowSupport::HasTemplate(UINewItem::kClassName)) return nullptr;
    return UIWindowManager::Create<UINewItem>();
}

// A type whose template is absent is passed over quietly, so one missing window does not keep the
// others from being made.
template <class T>
void MakeWhenLoaded() {
    if (LevelWindowSupport::HasTemplate(T::kClassName)) UIWindowManager::Create<T>();
}

}  // namespace

// ---- shared pieces ----

void FillCollectElementHead(UIWindowManager::UIWindow& window) {
    // Shared by the board and the rules page. It draws the current progress, unlike the title's
    // PreShow, which draws what the player last saw.
    const CollectElementManager* c = Collect();
    if (!c) return;
    engine::Transform* t = window.transform();
    AppExtensions::SetSprite(Comp<engine::Image>(t, "GameElement"), CollectElementManager::GetElementStr());
    AppExtensions::SetSprite(Comp<engine::Image>(t, "Reward"), c->GetCurrentRewardsIcon());
    SetText(Comp<engine::Text>(t, "RewardCount"), c->GetCurrentRewardsCount());
    engine::Image* fill = Comp<engine::Image>(t, "Progress");
    engine::Text* text = Comp<engine::Text>(t, "ProgressTxt");
    // Past the last level there is no next total to divide by, so the bar is set full with a fixed
    // word and the fraction below is skipped.
    if (c->IsCurrentFinished()) {
        if (fill) fill->fillAmount = 1.0f;
        SetText(text, "Max");
        return;
    }
    const int need = c->GetCurrentTotalExp();
    // A total of 0 or less gives a full bar and avoids the division. Otherwise 30 of 40 fills
    // 0.75, and a surplus such as 50 of 40 is held at 1 while the text still shows the real
    // numbers.
    if (fill) fill->fillAmount = need > 0 ? std::clamp(static_cast<float>(c->GetCurrentExp()) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f;
    SetText(text, std::to_string(c->GetCurrentExp()) + "/" + std::to_string(need));
}

// Works from its three flags alone and returns pairs of child name and sprite name. Children that
// are not in the list keep the sprite they have: outside project 109 the top bar, the close button
// and the star background are left untouched.
std::vector<std::pair<std::string, std::string>> CollectElementSkin(bool flyBomb, bool project109, bool helpWindow) {
    if (helpWindow) {
        if (flyBomb && project109) return {{"TopBar", "c_boardbanner3"}, {"Board", "c_board1_3"}, {"CloseBtn", "c_close_btn3"}};
        if (flyBomb) return {{"Board", "c_board1_2"}};
        if (project109) return {{"TopBar", "c_boardbanner1"}, {"Board", "c_board1_1"}, {"CloseBtn", "c_close_btn1"}};
        return {{"Board", "c_board1_1"}};
    }
    // The background does not follow the kind alone. In project 109 the fly bomb takes
    // c_collect_bg2_1 and the other kind c_collect_bg2_2, while elsewhere it is the other way
    // round, so the two flags cannot be handled separately.
    if (flyBomb && project109)
        return {{"ImageBg", "c_collect_bg2_1"}, {"StarBg", "c_collect_star1"}, {"Board", "c_board1_3"}, {"CloseBtn", "c_close_btn3"}, {"TopBar", "c_boardbanner3"}};
    if (flyBomb) return {{"ImageBg", "c_collect_bg2_2"}, {"Board", "c_board1_2"}};
    if (project109)
        return {{"ImageBg", "c_collect_bg2_2"}, {"StarBg", "c_collect_star2"}, {"Board", "c_board1_1"}, {"CloseBtn", "c_close_btn1"}, {"TopBar", "c_boardbanner1"}};
    return {{"ImageBg", "c_collect_bg2_1"}, {"Board", "c_board1_1"}};
}

namespace {

// Dresses a window for the current kind and project. The two title children exclude each other;
// the fly bomb's keeps the text it already has, and the other one is filled from the localization
// here.
void ApplySkin(UIWindowManager::UIWindow& window, bool helpWindow) {
    const bool fly = FlyBombKind();
    for (const auto& [child, sprite] : CollectElementSkin(fly, Project109(), helpWindow))
        AppExtensions::SetSprite(Comp<engine::Image>(window.transform(), child), sprite);
    engine::Transform* t = window.transform();
    Shown(Obj(t, "Title"), !fly);
    Shown(Obj(t, "Title2"), fly);
    if (!fly) SetText(Comp<engine::Text>(t, "Title"), Text("UICollectElement_title1_b"));
}

}  // namespace

// ---- the title ----

void UICollectElementTitle::OnCreate() {
    // The children are looked up once and kept as references. A missing one stays null, and the
    // later methods test for that and go on without it.
    UIWindow::OnCreate();
    engine::Transform* t = transform();
    m_GameElement = Comp<engine::Image>(t, "GameElement");
    m_Reward = Comp<engine::Image>(t, "Reward");
    m_RewardCount = Comp<engine::Text>(t, "RewardCount");
    m_Progress = Comp<engine::Image>(t, "Progress");
    m_ProgressTxt = Comp<engine::Text>(t, "ProgressTxt");
    m_TextTime = Comp<engine::Text>(t, "TextTime");
    m_Root = Obj(t, "Root");
    // "Root" is used in two ways: its clip player runs the mask clips, and the object itself is
    // what the reward appear and disappear plays act on.
    anim = Comp<engine::Animation>(t, "Root");
    AddClickEvent("Bg", [] { UIWindowManager::PopSub<UICollectElementBoard>(); });
}

void UICollectElementTitle::OnPreShow() {
    UIWindow::OnPreShow();
    PreShow();
}

// Also switches the icon back on, because PlayGetReward hides it while its copy flies away.
// Setting only the sprite would leave the bar without a reward.
void UICollectElementTitle::SetReward(const std::string& icon, const std::string& count) {
    if (engine::Image* reward = m_Reward.get()) {
        reward->gameObject()->SetActive(true);
        AppExtensions::SetSprite(reward, icon);
    }
    SetText(m_RewardCount.get(), count);
}

// Draws the last shown progress on purpose: the bar has to stand where the player left it, so that
// the steps queued by ShowEffect can move it from there to the current value.
void UICollectElementTitle::PreShow() {
    const CollectElementManager* c = Collect();
    if (!c) return;
    AppExtensions::SetSprite(m_GameElement.get(), CollectElementManager::GetElementStr());
    SetReward(c->GetLastShowRewardsIcon(), c->GetLastShowRewardsCount());
    if (c->IsLastShowFinished()) {
        if (m_Progress) m_Progress->fillAmount = 1.0f;
        SetText(m_ProgressTxt.get(), "Max");
    } else {
        const int need = c->GetLastShowTotalExp();
        if (m_Progress) m_Progress->fillAmount = need > 0 ? std::clamp(static_cast<float>(c->GetLastShowExp()) / static_cast<float>(need), 0.0f, 1.0f) : 1.0f;
        SetText(m_ProgressTxt.get(), std::to_string(c->GetLastShowExp()) + "/" + std::to_string(need));
    }
}

void UICollectElementTitle::OnUpdate() {
    const CollectElementManager* c = Collect();
    // The time is written on each update, also while no fill runs, and is emptied when the event
    // has no data.
    SetText(m_TextTime.get(), c && c->CurrentData ? c->GetDeltaTime(true) : std::string());
    if (!m_filling) return;
    m_fillTime += Timer::s_deltaTime;
    // The share of the fill time that has passed, held at 1 so that a long frame cannot push the
    // bar beyond its goal.
    const float k = std::clamp(m_fillTime / kFillSeconds, 0.0f, 1.0f);
    // A straight line between the two values: from 10 to 30 with half of the time gone gives 20.
    // The text cuts off the fraction, so the counter shows whole pieces only.
    const float value = static_cast<float>(m_fillFrom) + static_cast<float>(m_fillTo - m_fillFrom) * k;
    SetText(m_ProgressTxt.get(), std::to_string(static_cast<int>(value)) + "/" + std::to_string(m_fillTotal));
    if (m_Progress && m_fillTotal > 0) m_Progress->fillAmount = std::clamp(value / static_cast<float>(m_fillTotal), 0.0f, 1.0f);
    if (k < 1.0f) return;
    FinishFill();
}

// Reached from the window's update or from the clock, whichever comes first. It writes the exact
// end values again, since the clock may end a fill whose last frames were never drawn.
void UICollectElementTitle::FinishFill() {
    m_filling = false;
    SetText(m_ProgressTxt.get(), std::to_string(m_fillTo) + "/" + std::to_string(m_fillTotal));
    if (m_Progress && m_fillTotal > 0) m_Progress->fillAmount = std::clamp(static_cast<float>(m_fillTo) / static_cast<float>(m_fillTotal), 0.0f, 1.0f);
    // The member is emptied before the callback runs, because the callback moves the flow on and
    // may start the next fill at once, which stores its own callback here.
    std::shared_ptr<std::function<void()>> pending = std::move(m_onFilled);
    if (pending && *pending) {
        // The function is taken out of the shared holder and the holder cleared, so the clock,
        // which keeps the same holder, finds it empty and does not run the callback a second time.
        auto done = std::move(*pending);
        *pending = nullptr;
        done();
    }
}

// Starts a fill and promises that the callback runs once, whether or not the window is updated
// meanwhile. The start value is drawn at once, so the bar does not show an older fill until the
// next update.
void UICollectElementTitle::ShowExpChange(int from, int to, int total, std::function<void()> onProgressComplete) {
    m_fillFrom = from;
    m_fillTo = to;
    m_fillTotal = total;
    m_fillTime = 0.0f;
    // The holder is shared by the title and the clock's closure. That lets either side run the
    // callback and the other see that it is spent, even after the title is gone.
    auto pending = std::make_shared<std::function<void()>>(std::move(onProgressComplete));
    m_onFilled = pending;
    if (m_Progress && total > 0) m_Progress->fillAmount = std::clamp(static_cast<float>(from) / static_cast<float>(total), 0.0f, 1.0f);
    m_filling = true;
    // The window's frames move the fill; the clock ends it as well, so a title that is not
    // updated (hidden with the HUD, or gone with the map) never holds the HUD's flow.
    const engine::Ref<engine::GameObject> alive(transform() ? transform()->gameObject() : nullptr);
    Timer::AddDelayFunc(kFillSeconds, [this, alive, pending] {
        // The object is tested first, as the title's fields may be read only while it lives.
        // Comparing holders tells this fill from a later one: if a new fill has replaced it, the
        // newer one is left running and only the old callback is run below.
        if (alive && m_onFilled == pending) {
            FinishFill();
        } else if (*pending) {
            auto done = std::move(*pending);
            *pending = nullptr;
            done();
        }
    });
}

// Adds up the rewards of all the sets and shows them in one window. Null sets are skipped, and
// rewards that are neither items in a valid slot, money nor coins are left out of the sums.
void UICollectElementTitle::ShowNewItemUI(const std::vector<const CommonRewards*>& list, std::function<void()> onFinished) {
    std::vector<int> items(GameRewardManager::kItemSlots, 0);
    long long money = 0, coins = 0;
    for (const CommonRewards* set : list) {
        if (!set) continue;
        for (const CommonReward& r : set->commonReward) {
            const int slot = static_cast<int>(r.gameItem);
            if (r.type == ResType::Item && slot >= 0 && slot < GameRewardManager::kItemSlots) {
                // Infinite items are measured by their time limit, the others by their count. Two
                // sets that each hold an infinite item with a limit of 30 give 60 in that slot,
                // whatever their counts are.
                items[static_cast<std::size_t>(slot)] =
                    Saturate(static_cast<long long>(items[static_cast<std::size_t>(slot)]) + (GameUitil::IsInfiniteItem(r.gameItem) ? r.timeLimit : r.count));
            } else if (r.type == ResType::Money) {
                money += r.count;
            } else if (r.type == ResType::Coin) {
                coins += r.count;
            }
        }
    }
    // A box picture fits only when there is a single set to show. Several sets merged into one
    // window have no common box, so the id is 0.
    const int boxId = list.size() == 1 && list.front() ? list.front()->iconId : 0;
    // The flow is moved on before the window is made, so it does not wait for the player to close
    // the window and is not held up when the window cannot be made.
    if (onFinished) onFinished();
    UINewItem* window = RewardWindow();
    if (!window) {
        GameDebug::LogError(kClassName, "no reward window to show the collected rewards in");
        return;
    }
    // The manager granted these when the level was credited; the window only shows them.
    window->BoxId(boxId).SetItems(Saturate(coins), Saturate(money), items).UseCollectElementIcon(list.size() == 1).RefreshResource(true);
    UIWindowManager::Pop<UINewItem>(window);
}

// Puts one step at the end of the flow. The name is recorded even without a flow manager, so
// m_queued lists the planned steps in order; in that case the action is dropped. Names may repeat,
// as one progress step is queued for each level passed.
void UICollectElementTitle::Queue(const std::string& name, std::function<void()> action) {
    m_queued.push_back(name);
    FlowManager* flows = Flows();
    if (!flows) return;
    flows->Charge(name).Then([name, act = std::move(action)] {
        if (App::DevelopMode()) GameDebug::Log("HUD_Effect", "start " + name);
        act();
    });
}

// Plans the whole show in advance and plays nothing itself. The numbers and reward pointers of the
// level steps are read here and stored in the steps, so the plan does not shift if the manager
// changes while it plays.
void UICollectElementTitle::ShowEffect(std::function<void()> onFinished) {
    m_queued.clear();
    CollectElementManager* c = Collect();
    // With nothing to show, the caller is answered at once and the flow is left untouched.
    if (!c || !c->NeedShowAnim()) {
        if (onFinished) onFinished();
        return;
    }
    const bool doubled = c->IsShowDouble() || DebugDouble();
    const int gained = c->GetLastElementCount();
    // The level's pieces gather in the middle of the screen, then fly into the bar.
    Queue("CollectShow", [this, gained, doubled] { PlayCollectShow(gained, doubled); });
    if (doubled) Queue("CollectDouble", [this] { PlayCollectDouble(); });
    Queue("CollectGoToTarget", [this] { PlayGoToTarget(); });
    // The loops below walk from the last shown level and amount up to the current ones. After each
    // level passed, the starting amount becomes 0, because the next bar begins empty.
    const int L = c->GetCurrentLevel();
    const int E = c->GetCurrentExp();
    int a = c->lastShowLevel;
    int from = c->lastShowExp;
    const auto progress = [this](int f, int t, int total) {
        Queue("CollectProgressChange", [this, f, t, total] {
            GameAudioManager::PlaySound("sound_battlepass_progress");
            ShowExpChange(f, t, total, [] { Next(); });
        });
    };
    // With at most one level gained, the full ceremony is played. Last shown at level 2 with 15,
    // now at level 3 with 5: the bar goes from 15 to level 2's total, its reward is given, level
    // 3's reward appears, and the last step fills from 0 to 5. With no level gained the loop is
    // skipped and only that last fill remains.
    if (L - a < 2) {
        for (; a < L; ++a, from = 0) {
            progress(from, c->GetTotalExp(a), c->GetTotalExp(a));
            const CommonRewards* got = c->GetRewards(a);
            Queue("GetReward", [this, got] { PlayGetReward(got); });
            // After the final level there is no further reward to bring in; the closing step then
            // sets the bar to "Max".
            if (!c->IsFinished(a + 1)) {
                const CommonRewards* next = c->GetRewards(a + 1);
                // Leaves a second between the reward window opening and the next reward's
                // entrance, since the step before does not wait for the window.
                Queue("BeforeNewReward", [] { Timer::AddDelayFunc(1.0f, [] { Next(); }); });
                Queue("NewReward", [this, next] { PlayNewReward(next); });
            }
        }
    } else {
        // Two or more levels would open a window for each, so the rewards only flash by on the bar
        // and are gathered for one window. From level 1 to 4 that is three short rounds, then a
        // single window with three sets.
        std::vector<const CommonRewards*> all;
        for (; a < L; ++a, from = 0) {
            progress(from, c->GetTotalExp(a), c->GetTotalExp(a));
            const CommonRewards* got = c->GetRewards(a);
            Queue("GetReward_Simply", [this, got] { PlayGetRewardSimply(got); });
            if (!c->IsFinished(a + 1)) {
                const CommonRewards* next = c->GetRewards(a + 1);
                Queue("NewReward_Simply", [this, next] { PlayNewRewardSimply(next); });
            }
            all.push_back(got);
        }
        // The list is copied into the step, since the local one is gone by the time the flow gets
        // here.
        Queue("GetAllReward_Simply", [all] { ShowNewItemUI(all, [] { Next(); }); });
    }
    // The end of the show depends on the current state: a finished event has no total to fill
    // towards, so the bar jumps to full instead of running a timed fill.
    if (c->IsCurrentFinished()) {
        Queue("CollectProgressChange", [this] {
            GameAudioManager::PlaySound("sound_battlepass_progress");
            if (m_Progress) m_Progress->fillAmount = 1.0f;
            SetText(m_ProgressTxt.get(), "Max");
            const CollectElementManager* now = Collect();
            // Needed when the last reward has just been collected: no new reward step follows it,
            // so this call makes the bar's icon visible again.
            if (now) SetReward(now->GetCurrentRewardsIcon(), now->GetCurrentRewardsCount());
            Next();
        });
    } else {
        progress(from, E, c->GetTotalExp(L));
    }
    // Comes last, so the delayed double is reset and the caller told only after the bar has
    // settled. The step still moves the flow on, for whatever was queued behind the show.
    Queue("CollectElementFinish", [onFinished = std::move(onFinished)] {
        if (CollectElementManager::links.resetDelayShowDouble) CollectElementManager::links.resetDelayShowDouble();
        if (onFinished) onFinished();
        Next();
    });
    // Must stay behind the loops, which start from the last shown values. It need not wait for the
    // steps to play, since they carry their own copies of the numbers.
    c->SyncShowToCurrent();
}

// A missing clip player costs only the clip: it is logged and the step goes on, as no caller waits
// for the clip to end.
void UICollectElementTitle::PlayRootClip(const char* clip) {
    engine::Animation* player = anim.get();
    if (!player) {
        GameDebug::LogError(kClassName, std::string("\"Root\" has no clip player for ") + clip);
        return;
    }
    AnimationExtensions::CustomPlay(player, clip)->Start();
}

// First step of the show: gathers the pieces in the middle and keeps the flight on hold for
// PlayGoToTarget. The flow moves on when the gathering ends, not when this method returns.
void UICollectElementTitle::PlayCollectShow(int count, bool doubled) {
    using namespace collect_title;
    GameAudioManager::PlaySound("sound_collect_showcount");
    PlayRootClip(kClipShowMask);
    // A flight still held from a sequence cut short goes back before a new one starts.
    if (m_held && m_held->IsHangOn() && m_held->IsWorking()) m_held->Release();
    m_held = nullptr;
    engine::GameObject* target = AgileManager::Pool().CreateTemplate(kTarget, nullptr, SceneObjectPool::CacheLevel::NoRelease, true);
    m_target = target;
    // The step ends by itself here. PlayGoToTarget will then find no held flight and take its own
    // short way, which also takes the mask away.
    if (!target) {
        // Nothing to gather: the bar still fills in the steps after.
        GameDebug::LogError(kClassName, std::string("the pooled object \"") + kTarget + "\" is missing; the pieces do not gather");
        Next();
        return;
    }
    engine::Transform* t = target->transform();
    AppExtensions::SetSprite(Comp<engine::Image>(t, "Item"), CollectElementManager::GetElementStr());
    // A doubled level counted every piece twice: "Num" shows the pieces, "NumDouble" the credit.
    SetText(Comp<engine::Text>(t, "Num"), std::to_string(doubled ? count / 2 : count));
    // With 12 credited on a doubled level, the first label reads 6 and this one 12. It is filled
    // now but stays hidden until PlayCollectDouble reveals it.
    SetText(Comp<engine::Text>(t, "NumDouble"), std::to_string(count));
    Shown(Obj(t, "NumDouble"), false);
    // The centre of the screen as the UI camera sees it; the carrier flies in the animation
    // camera's space, which the player converts to.
    engine::Vector3 centre = engine::Vector3::zero();
    // Without a UI camera the point stays at the origin and the flight still plays. Depth is set
    // to 0, so only the place on the screen counts.
    if (engine::Camera* ui = GlobalVars::cameraUI) {
        centre = ui->ScreenToWorldPoint(engine::Vector3(static_cast<float>(engine::Screen::width()) * 0.5f,
                                                        static_cast<float>(engine::Screen::height()) * 0.5f, 0.0f));
        centre.z = 0.0f;
    }
    // The start callback runs later, when the object may be gone, so it holds a reference and asks
    // again instead of keeping the plain pointer.
    const engine::Ref<engine::GameObject> held(target);
    AgileManager::Mode1Agile& mode = AgileManager::Mode1(kAgileShow);
    mode.Object(target).Order(AgileManager::AgileOrder::Top).SetStartPos(centre);
    mode.OnStart([held](engine::GameObject*) {
        engine::GameObject* o = held.get();
        if (auto* clip = o ? o->GetComponent<engine::Animation>() : nullptr) AnimationExtensions::CustomPlay(clip, kClipTargetShow)->Start();
    });
    // The window lives as long as its object: a sequence outliving the map holds nothing.
    const engine::Ref<engine::GameObject> alive(transform() ? transform()->gameObject() : nullptr);
    mode.OnAllComplete([this, alive, &mode] {
        // Held: "CollectGoToTarget" carries the same object on.
        if (alive) {
            // The hold is asked for inside the completion callback and before Next(), because the
            // next steps expect the object to be still there. If the title has gone, nothing is
            // held and only the flow moves on.
            mode.HangOn();
            m_held = &mode;
        }
        Next();
    });
    mode.Play();
    // An extra effect beside the flight. No step waits for it, so a missing panel leaves the flow
    // unchanged.
    if (doubled) {
        if (engine::GameObject* panel = AgileManager::m_agileGamePanel.get()) {
            auto effect = EffectManager::CreateEffect<ParticleEffect>(kEffectDoubled);
            effect->SetTarget(panel->transform(), true, false).SetScale(350.0f, 350.0f, 1.0f).SetDelay(0.2f);
            effect->SetLayer(engine::Layers::NameToLayer("Agile"));
            effect->Play();
        }
    }
}

// Only queued for doubled levels. It works on the object left in m_target by PlayCollectShow and
// leaves the held flight alone.
void UICollectElementTitle::PlayCollectDouble() {
    GameAudioManager::PlaySound("sound_collect_showdouble");
    engine::GameObject* target = m_target.get();
    if (target) Shown(Obj(target->transform(), "NumDouble"), true);
    // Without the object the play is refused with its line and completes at once.
    AgileManager::Mode2(collect_title::kAgileDouble, target).OnAllComplete([] { Next(); }).Play();
}

void UICollectElementTitle::PlayGoToTarget() {
    using namespace collect_title;
    // The held flight is taken over and the field cleared at once, so a later show cannot mistake
    // it for one of its own.
    AgileManager::Mode1Agile* mode = m_held;
    m_held = nullptr;
    // The window lives as long as its object: a sequence outliving the map touches nothing.
    const engine::Ref<engine::GameObject> alive(transform() ? transform()->gameObject() : nullptr);
    // One ending for both the normal flight and the case without pieces: the mask raised by
    // PlayCollectShow has to be lifted and the flow moved on either way.
    const auto landed = [this, alive] {
        UICollectElementTitle* title = alive ? this : nullptr;
        if (title) {
            title->PlayRootClip(kClipHideMask);
            if (engine::Image* icon = title->m_GameElement.get()) {
                auto effect = EffectManager::CreateEffect<ParticleEffect>(kEffectLanded);
                effect->SetTarget(icon->transform(), true, false).SetScale(100.0f, 100.0f, 1.0f);
                effect->Play();
            }
            title->m_target = nullptr;
        }
        Next();
    };
    // Happens when the gathering object was missing or its hold has ended. Landing at once skips
    // the flight but keeps the rest of the show in step.
    if (!mode || !mode->IsHangOn()) {
        GameDebug::LogError(kClassName, "no gathered pieces to carry to the bar");
        landed();
        return;
    }
    engine::Image* icon = m_GameElement.get();
    // Continues the same flight with a second setup, so the pieces travel on from where they
    // gathered.
    mode->GoOn(kAgileGoTo);
    const engine::Ref<engine::GameObject> carried(m_target.get());
    mode->OnStart([carried](engine::GameObject*) {
        engine::GameObject* o = carried.get();
        if (auto* clip = o ? o->GetComponent<engine::Animation>() : nullptr) AnimationExtensions::CustomPlay(clip, kClipTargetGoTo)->Start();
    });
    if (icon) {
        const engine::Vector3 at = icon->transform()->position();
        mode->MoveTo(engine::Vector2(at.x, at.y));
        // The carrier shows the object at the canvas' pixel scale, so it lands at the piece
        // image's own scale, shrunk from the gathered item's size to the image's.
        const engine::Vector3 s = icon->transform()->localScale;
        float k = 1.0f;
        engine::GameObject* target = m_target.get();
        auto* item = target ? dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(target->transform(), "Item")) : nullptr;
        auto* rect = dynamic_cast<engine::RectTransform*>(icon->transform());
        // The ratio of the two widths: an item 200 wide landing on an image 80 wide gives 0.4,
        // which is then multiplied by the image's own scale. If either rectangle is missing or the
        // item has no width, the ratio stays 1.
        if (item && rect && item->sizeDelta.x > 0.0f) k = rect->sizeDelta.x / item->sizeDelta.x;
        mode->ScaleFromTo(engine::Vector3::one(), engine::Vector3(s.x * k, s.y * k, 1.0f));
        mode->OpenEndTrigger().SetTriggers(kLandTrigger, icon->gameObject());
    } else {
        GameDebug::LogError(kClassName, "the title has no \"GameElement\" for the pieces to land on");
    }
    mode->OnAllComplete(landed).Play();
}

// Flies a copy of the reward icon to the reward window's place, then opens the window. Without an
// icon on the bar the window comes straight away.
void UICollectElementTitle::PlayGetReward(const CommonRewards* rewards) {
    GameAudioManager::PlaySound("sound_collect_getreward");
    engine::Image* reward = m_Reward.get();
    const std::vector<const CommonRewards*> list{rewards};
    const auto present = [list] { ShowNewItemUI(list, [] { Next(); }); };
    if (!reward) {
        present();
        return;
    }
    engine::Transform* from = reward->transform();
    // The copy keeps the reward's parent, place, scale and rotation, and flies to where the
    // reward window will show it while the bar's own reward is hidden.
    engine::GameObject* copy = engine::GameObject::Instantiate(reward->gameObject(), from->parent());
    copy->transform()->localPosition = from->localPosition;
    copy->transform()->localScale = from->localScale;
    copy->transform()->localRotation = from->localRotation;
    copy->SetActive(true);
    // The bar's own icon stays hidden after this step. The next SetReward, from the new reward
    // step or from the closing "Max" step, shows it again.
    reward->gameObject()->SetActive(false);
    engine::Vector3 to = from->position();
    // The window is made beforehand if need be, because its layout gives the landing point, which
    // differs for a box and a plain reward. Without it the copy stays at its own place, and the
    // flow still goes on through the same callback.
    if (UINewItem* window = RewardWindow()) {
        const engine::Vector2 at = window->GetRewardPos(rewards && rewards->iconId > 0);
        to = engine::Vector3(at.x, at.y, to.z);
    } else {
        GameDebug::LogError(kClassName, "no reward window to fly the reward to");
    }
    const engine::Ref<engine::GameObject> flying(copy);
    AgileManager::Mode2(collect_title::kAgileRewardFly, copy)
        .MoveTo(engine::Vector2(to.x, to.y))
        .OnAllComplete([flying, present] {
            if (engine::GameObject* o = flying.get()) engine::Object::Destroy(o);
            present();
        })
        .Play();
}

// Swaps in the next level's reward before the entrance plays, so the animation already shows the
// new picture.
void UICollectElementTitle::PlayNewReward(const CommonRewards* rewards) {
    using namespace collect_title;
    if (rewards) SetReward(CollectElementManager::GetRewardsIcon(*rewards), GetCountStr(*rewards));
    GameAudioManager::PlaySound("sound_collect_newrewardshow");
    // The end callback uses only this reference and not the title, so it can still move the flow
    // on when the icon is gone.
    const engine::Ref<engine::Image> shownReward(m_Reward.get());
    if (engine::Image* reward = m_Reward.get()) {
        auto down = EffectManager::CreateEffect<ParticleEffect>(kEffectRewardDown);
        down->SetTarget(reward->transform(), true, false).SetScale(100.0f, 100.0f, 1.0f);
        down->SetLayer(engine::Layers::NameToLayer("UI"));
        down->Play();
    }
    AgileManager::Mode2(kAgileShowReward, m_Root.get())
        .OnAllComplete([shownReward] {
            if (engine::Image* reward = shownReward.get()) {
                auto shown = EffectManager::CreateEffect<ParticleEffect>(kEffectRewardShow);
                shown->SetTarget(reward->transform(), true, false).SetScale(100.0f, 100.0f, 1.0f);
                shown->Play();
            }
            GameAudioManager::PlaySound("sound_collect_newrewardend");
            Next();
        })
        .Play();
}

// Short form of PlayGetReward for several levels at once: the icon disappears in place, with no
// copy and no window. The rewards are shown together by the closing step.
void UICollectElementTitle::PlayGetRewardSimply(const CommonRewards* rewards) {
    using namespace collect_title;
    if (rewards) SetReward(CollectElementManager::GetRewardsIcon(*rewards), GetCountStr(*rewards));
    GameAudioManager::PlaySound("sound_collect_getreward");
    engine::Image* reward = m_Reward.get();
    if (engine::Transform* parent = reward ? reward->transform()->parent() : nullptr) {
        auto shown = EffectManager::CreateEffect<ParticleEffect>(kEffectRewardShow);
        shown->SetTarget(parent, true, false).SetScale(100.0f, 100.0f, 1.0f);
        shown->Play();
    }
    AgileManager::Mode2(kAgileRewardDisappear, m_Root.get()).OnAllComplete([] { Next(); }).Play();
}

void UICollectElementTitle::PlayNewRewardSimply(const CommonRewards* rewards) {
    if (rewards) SetReward(CollectElementManager::GetRewardsIcon(*rewards), GetCountStr(*rewards));
    GameAudioManager::PlaySound("sound_collect_newrewardshow");
    AgileManager::Mode2(collect_title::kAgileShowReward2, m_Root.get())
        .OnAllComplete([] {
            GameAudioManager::PlaySound("sound_collect_newrewardend");
            Next();
        })
        .Play();
}

// ---- the board ----

void UICollectElementBoard::OnCreate() {
    UIWindow::OnCreate();
    engine::Transform* t = transform();
    m_scroll = Comp<engine::ScrollRect>(t, "ScrollRect");
    m_content = dynamic_cast<engine::RectTransform*>(AppExtensions::FindTransform(t, "Content"));
    m_rowTemplate = Obj(t, "RewardObj");
    m_levelRoot = Obj(t, "LevelRoot");
    TipsRoot = Obj(t, "TipsRoot");
    TipsReward = Obj(t, "TipsReward");
    TipsAdd = Obj(t, "TipsAdd");
    TipsTextRoot = Obj(t, "TipsTextRoot");
    TipsDoubleRoot = Obj(t, "TipsDoubleRoot");
    m_TextTime = Comp<engine::Text>(t, "TimeText");
    // A missing part is logged once here and the window stays usable; the methods that need the
    // part return early or skip it.
    if (!m_content || !m_rowTemplate || !TipsRoot || !TipsTextRoot || !TipsDoubleRoot)
        LogError("the board lacks one of Content, RewardObj, TipsRoot, TipsTextRoot, TipsDoubleRoot");
    // The row template sits outside the content, so rebuilding the rows keeps it.
    if (m_rowTemplate && m_content && m_rowTemplate->transform()->parent() == m_content.get())
        m_rowTemplate->transform()->SetParent(t, false);
    // The three templates are kept switched off and only serve as patterns. Copies start out
    // hidden too, which is why each one is switched on after it is made.
    Shown(m_rowTemplate.get(), false);
    Shown(TipsReward.get(), false);
    Shown(TipsAdd.get(), false);
    for (const char* name : {"CloseBtn", "UnderBtn"}) AddClickEvent(name, [] { UIWindowManager::ClosePop(); });
    AddClickEvent("InfoBtn", [] { UIWindowManager::Pop<UICollectElementHelp>(); });
    AddClickEvent("TipsButton", [this] { Shown(TipsRoot.get(), false); });
    AddClickEvent("TipsTextButton", [this] { Shown(TipsTextRoot.get(), false); });
    AddClickEvent("TipsDoubleButton", [this] { Shown(TipsDoubleRoot.get(), false); });
}

// Everything is rebuilt on each showing, as the level and the kind may have changed. The rows are
// made before the content is moved, and scrolling is stopped first so that leftover motion does
// not carry the view away from the current level.
void UICollectElementBoard::OnPreShow() {
    UIWindow::OnPreShow();
    m_lastTip.clear();
    FillCollectElementHead(*this);
    ApplySkin(*this, false);
    InitReward();
    CollectElementManager* c = Collect();
    if (m_scroll) m_scroll->StopMovement();
    if (m_content) {
        m_content->anchoredPosition = {0.0f, ContentY(c ? c->GetCurrentLevel() : 0)};
        m_content->gameObject()->SetActive(false);
        m_content->gameObject()->SetActive(true);
    }
    if (c) c->SetFirstShow();
    // Fills in the remaining time now, so the window does not open with an old text.
    OnUpdate();
}

// Checks for the content, the template and the manager before clearing anything, so a failed call
// leaves the existing rows as they are. The row list is cleared together with the rows it refers
// to.
void UICollectElementBoard::InitReward() {
    const CollectElementManager* c = Collect();
    if (!m_content || !m_rowTemplate || !c) return;
    AppExtensions::DestroyChildren(m_content.get());
    rewardObjs.clear();
    const int levels = c->GetTotalLevel();
    const int current = c->GetCurrentLevel();
    for (int i = 0; i < levels; ++i) {
        engine::GameObject* row = engine::GameObject::Instantiate(m_rowTemplate.get(), m_content.get());
        row->SetName("RewardObj" + std::to_string(i + 1));
        row->SetActive(true);
        engine::Transform* t = row->transform();
        // The last level ends up at the top.
        t->SetAsFirstSibling();
        // Rows climb from the content's top edge, one level a row, so that the content's y for
        // the current level (ContentY) brings that level's row to the middle of the view.
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->anchoredPosition = {0.0f, kRowHeight * static_cast<float>(i) + 30.0f};
        AppExtensions::SetSprite(Comp<engine::Image>(t, "RewardImg"), c->GetRewardsIcon(i));
        SetText(Comp<engine::Text>(t, "RewardCount"), c->GetRewardsCount(i));
        SetText(Comp<engine::Text>(t, "RewardLvText"), std::to_string(i + 1));
        // Levels count from 0 inside and from 1 on screen. With the current level at 2, rows 1 and
        // 2 are marked as collected and row 3 carries the highlight. A finished event has no
        // highlighted row.
        const bool done = i < current;
        Shown(Obj(t, "RewardImg"), !done);
        Shown(Obj(t, "Collect"), done);
        AppExtensions::SetSprite(Comp<engine::Image>(t, "Level"), done ? "a_pass_level_bg1" : "a_pass_level_bg2");
        // A row's bar is either full or empty; the partial progress of the current level is shown
        // in the window's head only.
        if (engine::Image* fill = Comp<engine::Image>(t, "Progress")) fill->fillAmount = done ? 1.0f : 0.0f;
        Shown(Obj(t, "LevelEffect"), i == current);
        Shown(Obj(t, "Lock"), false);
        // The bar leads on to the next level, so the last row goes without one.
        Shown(Obj(t, "ProgressBg"), i != levels - 1);
        if (auto* button = Comp<engine::Button>(t, "Reward")) {
            engine::Transform* at = button->transform();
            // The index and the button's own transform are kept for the tap, which lets the bubble
            // find its place wherever the list has been scrolled.
            AddClickEvent(button, [this, i, at] { OnClickTips(i, at); });
        }
        rewardObjs.emplace_back(row);
    }
}

// Picks the bubble for a level not yet collected; taps on collected levels do nothing.
void UICollectElementBoard::OnClickTips(int level, engine::Transform* trans) {
    const CollectElementManager* c = Collect();
    if (!c || level < c->GetCurrentLevel()) return;
    const CommonRewards* rewards = c->GetRewards(level);
    if (!rewards) return;
    // The order of the tests matters: a set with a box picture lists its contents even when its
    // first reward is the double item. Only the first reward is looked at for the double bubble,
    // and the rest get a plain text.
    if (rewards->iconId > 0) {
        ShowTips_Box(*rewards, trans);
    } else if (!rewards->commonReward.empty() && rewards->commonReward.front().type == ResType::Item &&
               rewards->commonReward.front().gameItem == GameItem::Item_CollectDouble) {
        ShowTips_Double(trans);
    } else {
        ShowTips_Text(trans, FlyBombKind() ? "UI_CollectElementTips_Unlock_FlyBomb" : "UI_CollectElementTips_Unlock_Book_b");
    }
}

// Opens a bubble over a control and returns the node its content belongs in, or null if there is
// none, which the callers must test.
engine::Transform* UICollectElementBoard::PlaceBubble(engine::GameObject* bubble, engine::Transform* trans) {
    // The list is stopped so that the control does not slide away from under its bubble.
    if (m_scroll) m_scroll->StopMovement();
    if (!bubble) return nullptr;
    bubble->SetActive(true);
    if (trans) MoveOver(bubble->transform(), trans);
    // The height is measured in world space: a control at -0.5 counts as low, one at 0 does not.
    // Exactly one of the two halves is switched on, so the bubble opens to the side chosen for
    // that height.
    const bool low = trans && trans->position().y < -0.2f;
    engine::Transform* top = AppExtensions::FindTransform(bubble->transform(), "T");
    engine::Transform* bottom = AppExtensions::FindTransform(bubble->transform(), "B");
    if (top) top->gameObject()->SetActive(low);
    if (bottom) bottom->gameObject()->SetActive(!low);
    engine::Transform* shown = low ? top : bottom;
    // A bubble that lacks the chosen half is filled directly instead.
    return shown ? AppExtensions::FindTransform(shown, "Root") : bubble->transform();
}

// Fills one line with rewards from index `from` up to, but not including, `to`; an end beyond the
// list is cut to its size. Old entries go first, as the same line is reused for every tap.
void UICollectElementBoard::AddRewardAndPlus(engine::Transform* root, const CommonRewards& rewards, std::size_t from, std::size_t to) {
    if (!root || !TipsReward || !TipsAdd) return;
    AppExtensions::DestroyChildren(root);
    const std::vector<CommonReward>& list = rewards.commonReward;
    for (std::size_t i = from; i < to && i < list.size(); ++i) {
        // The plus sign goes before each reward but the first, so the range 0 to 3 gives three
        // rewards with two signs between them.
        if (i > from) engine::GameObject::Instantiate(TipsAdd.get(), root)->SetActive(true);
        engine::GameObject* item = engine::GameObject::Instantiate(TipsReward.get(), root);
        item->SetActive(true);
        AppExtensions::SetSprite(Comp<engine::Image>(item->transform(), "RewardIcon"), GetIconStr(list[i], false));
        SetText(Comp<engine::Text>(item->transform(), "RewardCount"), GetCountStr(list[i]));
    }
    // The layout is rebuilt after the last entry, so that the line is measured with all its
    // children.
    AppExtensions::ForceRebuildLayout(root);
}

void UICollectElementBoard::ShowTips_Box(const CommonRewards& rewards, engine::Transform* trans) {
    m_lastTip = "box";
    engine::Transform* root = PlaceBubble(TipsRoot.get(), trans);
    if (!root) return;
    // Up to four rewards stay in one line. Five split into three and two, seven into three and
    // four: the first line is fixed at three and the second takes the rest.
    const bool two = rewards.commonReward.size() >= 5;
    engine::Transform* one = AppExtensions::FindTransform(root, "ItemsRoot_OneLine");
    engine::Transform* twoLines = AppExtensions::FindTransform(root, "ItemsRoot_TwoLine");
    if (one) one->gameObject()->SetActive(!two);
    if (twoLines) twoLines->gameObject()->SetActive(two);
    if (!two) {
        AddRewardAndPlus(one ? AppExtensions::FindTransform(one, "LineOne") : nullptr, rewards, 0, rewards.commonReward.size());
    } else {
        AddRewardAndPlus(twoLines ? AppExtensions::FindTransform(twoLines, "LineOne") : nullptr, rewards, 0, 3);
        AddRewardAndPlus(twoLines ? AppExtensions::FindTransform(twoLines, "LineTwo") : nullptr, rewards, 3, rewards.commonReward.size());
    }
}

void UICollectElementBoard::ShowTips_Double(engine::Transform* trans) {
    m_lastTip = "double";
    engine::Transform* root = PlaceBubble(TipsDoubleRoot.get(), trans);
    if (engine::Transform* cell = root ? AppExtensions::FindTransform(root, "TipsReward_1") : nullptr)
        AppExtensions::SetSprite(Comp<engine::Image>(cell, "RewardIcon"), CollectElementManager::GetElementStr());
    const engine::Ref<engine::GameObject> held(TipsDoubleRoot.get());
    // The bubble is switched off and on again shortly after its content was set. The reference is
    // asked again then, because the board may have been destroyed in the meantime.
    Timer::AddDelayFunc(0.05f, [held] {
        if (engine::GameObject* o = held.get()) {
            o->SetActive(false);
            o->SetActive(true);
        }
    });
}

void UICollectElementBoard::ShowTips_Text(engine::Transform* trans, const std::string& key) {
    m_lastTip = key;
    engine::Transform* root = PlaceBubble(TipsTextRoot.get(), trans);
    // Without an inner node the text is looked for in the whole bubble, so a simpler layout still
    // gets its words.
    SetText(Comp<engine::Text>(root ? root : (TipsTextRoot ? TipsTextRoot->transform() : nullptr), "TipsText"),
            LocalizationManager::GetLocalizationStr(key));
    const engine::Ref<engine::GameObject> held(TipsTextRoot.get());
    Timer::AddDelayFunc(0.05f, [held] {
        if (engine::GameObject* o = held.get()) {
            o->SetActive(false);
            o->SetActive(true);
        }
    });
}

// While the event is inactive or has no data, the last text stays; the title's own update empties
// its text instead.
void UICollectElementBoard::OnUpdate() {
    const CollectElementManager* c = Collect();
    if (c && CollectElementManager::IsActive() && c->CurrentData) SetText(m_TextTime.get(), c->GetDeltaTime(true));
}

// The bubbles are closed only once the window is hidden, so they do not vanish during the closing
// movement and are not open at the next showing.
void UICollectElementBoard::OnHideOver() {
    UIWindow::OnHideOver();
    Shown(TipsRoot.get(), false);
    Shown(TipsTextRoot.get(), false);
    Shown(TipsDoubleRoot.get(), false);
}

void UICollectElementBoard::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

// ---- the rules ----

void UICollectElementHelp::Prepare() {
    // Templates can be looked up only when the bundle is in, so an early call does nothing and may
    // be repeated later.
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle)) return;
    MakeWhenLoaded<UICollectElementHelp>();
    MakeWhenLoaded<UICollectElementBoard>();
}

std::string UICollectElementHelp::RuleText() {
    const CollectElementManager* c = Collect();
    if (!c) return {};
    // Tested before the total is read, because a finished event has no next level to name in the
    // rule. Otherwise a level total of 40 puts "40" into the text for the current kind.
    if (c->IsCurrentFinished()) return Text("UICollectElement_rulemax");
    return StringHelper::Format(Text(FlyBombKind() ? "UICollectElement_rule2" : "UICollectElement_rule1_b"),
                                std::to_string(c->GetCurrentTotalExp()));
}

void UICollectElementHelp::OnCreate() {
    UIWindow::OnCreate();
    m_TextTime = GetChildComponent<engine::Text>("TimeText");
    for (const char* name : {"CloseBtn", "UnderBtn"}) AddClickEvent(name, [] { UIWindowManager::ClosePop(); });
    AddClickEvent("BtnStart", [] {
        // Closing comes first: ClosePop takes no window, so calling it after the stage window has
        // opened could close that one instead.
        UIWindowManager::ClosePop();
        UIStage::PopStageInfo(false);
    });
}

// Sets the page for the current kind each time it is shown. Marking the first showing here as well
// means that either the board or this page counts as seen.
void UICollectElementHelp::OnPreShow() {
    UIWindow::OnPreShow();
    if (CollectElementManager* c = Collect()) c->SetFirstShow();
    FillCollectElementHead(*this);
    const bool fly = FlyBombKind();
    engine::Transform* t = transform();
    for (const auto& [child, sprite] : CollectElementSkin(fly, Project109(), true))
        AppExtensions::SetSprite(Comp<engine::Image>(t, child), sprite);
    // From here on the children come in opposite pairs, and both halves are set each time, so a
    // change of kind between two showings leaves nothing of the old one behind.
    Shown(Obj(t, "ImageBg02"), !fly);
    Shown(Obj(t, "ImageBg02_b"), !fly);
    Shown(Obj(t, "ImageBg01"), fly);
    Shown(Obj(t, "Title"), !fly);
    Shown(Obj(t, "Tip"), !fly);
    Shown(Obj(t, "Title2"), fly);
    Shown(Obj(t, "Tip2"), fly);
    if (!fly) SetText(Comp<engine::Text>(t, "Title"), Text("UICollectElement_title1_b"));
    // The text goes to whichever of the two tip children was just made visible.
    SetText(Comp<engine::Text>(t, fly ? "Tip2" : "Tip"), RuleText());
    OnUpdate();
}

void UICollectElementHelp::OnShowOver() {
    UIWindow::OnShowOver();
    // The rules page idles on its picture: the fly bomb's or the purple piece's.
    auto* player = transform()->GetComponent<engine::Animation>();
    if (!player) {
        GameDebug::LogError("UICollectElementHelp", "the window has no clip player; its picture stays still");
        return;
    }
    // The player is enabled before the clip starts, as a player that is switched off would not
    // advance it.
    player->SetEnabled(true);
    AnimationExtensions::CustomPlay(player, FlyBombKind() ? "AniUICollectElementHelpIdle01" : "AniUICollectElementHelpIdle02")->Start();
}

void UICollectElementHelp::OnUpdate() {
    const CollectElementManager* c = Collect();
    if (c && c->CurrentData) SetText(m_TextTime.get(), c->GetDeltaTime(true));
}

void UICollectElementHelp::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
