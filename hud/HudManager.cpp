/*
 * Builds the map's HUD from a bundle template and runs it: its five boards, tab bar, clicks, and
 * animated show and hide. Show and Hide start one animation per part and count them; Update,
 * called each frame, compares the started and finished counts and completes the change, which
 * releases the input lock and runs the caller's callback. A generation number separates these
 * counts from animations of an earlier change. Create must run before the HUD can appear, and
 * Reset undoes it. The link objects filled at start-up let other modules call the HUD through
 * stored functions.
 */
#include "hud/HudManager.h"

#include <algorithm>

#include "economy/GameRewardManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "events/collectelement/CollectElementManager.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/App.h"
#include "framework/kernel/FlowManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/logging/SafeCall.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/screen/ScreenAdaption.h"
#include "framework/tools/time/Timer.h"
#include "player/HudLink.h"
#include "player/PopQueueLink.h"
#include "player/TutorialLink.h"
#include "presentation/effects/GameAudioManager.h"
#include "presentation/windows/UIWindowManager.h"
#include "social/TeamManager.h"
#include "ui/social/SocialHudLink.h"
#include "ui/economy/RewardHudLink.h"
#include "ui/home/HomeHudLink.h"

namespace {

// Scale zero is also the mark of a hidden part: HidePart leaves it behind, ShowPart looks for it,
// and Hide animates just those parts that stand at scale one.
constexpr float kHiddenScale = 0.0f;

// Prefers the window manager's layer and falls back to the scene's "UI/Normal". Null is a possible
// result, and Create then instantiates the HUD without a parent.
engine::Transform* NormalLayer() {
    if (UIWindowManager* manager = UIWindowManager::Instance())
        if (engine::Transform* layer = manager->layerNormal()) return layer;
    engine::GameObject* ui = engine::GameObject::Find("UI");
    engine::Transform* normal = ui ? ui->transform()->Find("Normal") : nullptr;
    if (!normal) GameDebug::LogError(HudManager::kTag, "the scene has no \"UI/Normal\"; the HUD sits on the scene root");
    return normal;
}

bool IsScale(const engine::Transform* t, float s) { return t && t->localScale == engine::Vector3(s, s, s); }

FlowManager* GlobalFlow() {
    App* app = App::Instance();
    return app ? app->GlobalFlowManager() : nullptr;
}

// The HUD's operations reach the floors below it through the link, from the start of the run.
[[maybe_unused]] const bool kHudLinkInstalled = [] {
    // This runs while the program's static objects are initialised, before any HUD exists. The
    // lambdas touch HudManager only when they are called, so installing them this early needs no
    // Create. The returned bool merely gives the constant a value to be initialised with.
    HudLink::Install({[] { HudManager::Show(nullptr); }, [] { HudManager::RefreshData(); },
                      [](int money, int coin) { HudManager::SetGameWinReward(money, coin); },
                      [] { return HudManager::HudShopBoard::IsGetDailyGift; }});
    HudLink::InstallRefreshSevenDayReward([] { HudManager::RefreshSevenDayReward(); });
    // The collect element event tells the HUD when a paid double item must wait for the title.
    CollectElementManager::links.setDelayShowDouble = [] { HudManager::SetDelayShowDouble(); };
    CollectElementManager::links.resetDelayShowDouble = [] { HudManager::ResetDelayShowDouble(); };
    CollectElementManager::links.refreshHud = [] { HudManager::RefreshData(); };
    return true;
}();

// The reward window reaches the HUD's page, its landing targets and its show through its link.
[[maybe_unused]] const bool kRewardHudLinkInstalled = [] {
    // A HUD that is shown already stays as it is (no second arrival on its main page).
    RewardHudLink::Install({[](std::function<void()> onShown) {
                                // With the HUD already shown, the callback waits for the next
                                // Update instead of running inside this call, so a caller can
                                // finish its own set-up first.
                                if (HudManager::IsAcitve()) HudManager::RunNextFrame(std::move(onShown));
                                else HudManager::Show(std::move(onShown));
                            },
                            [] {
                                PageView* view = HudManager::pageView();
                                // -1 stands for no page, either because there is no page view or
                                // because the HUD is not created yet.
                                return view && HudManager::IsCreate() ? view->curIndex : -1;
                            },
                            [] {
                                // The icons are read live and may be null, while the positions are
                                // the ones last stored by CapturePositions. They can therefore lag
                                // behind the icons until a resize has been captured.
                                RewardHudLink::Targets t;
                                t.heartIcon = HudManager::heartIcon.get();
                                t.moneyIcon = HudManager::moneyIcon.get();
                                t.coinIcon = HudManager::coinIcon.get();
                                engine::Button* start = HudManager::StartButton();
                                t.startBtn = start ? start->gameObject() : nullptr;
                                t.itemPos = HudManager::itemPos;
                                t.heartPos = HudManager::heartPos;
                                t.moneyPos = HudManager::moneyPos;
                                t.coinPos = HudManager::coinPos;
                                return t;
                            }});
    return true;
}();

// The room windows reach the HUD's show, hide, coin button and build button through their link.
[[maybe_unused]] const bool kHomeHudLinkInstalled = [] {
    HomeHudLink::Install({[](std::function<void()> onShown) { HudManager::Show(std::move(onShown)); },
                          [](std::function<void()> onHidden) { HudManager::Hide(std::move(onHidden)); },
                          [] { return HudManager::IsAcitve(); },
                          [](bool active) { HudManager::SetCoinButtonActive(active); },
                          [] { HudManager::RefreshBuildBtn(); }});
    return true;
}();

// The team and leaderboard windows reach the leaderboard page's range and the team page.
[[maybe_unused]] const bool kSocialHudLinkInstalled = [] {
    SocialHudLink::Install(
        [](int range) {
            // The range arrives as a plain int, so it is checked before the cast; a value outside
            // 0 to 2 leaves the current range as it is.
            if (range >= 0 && range <= 2)
                HudManager::HudLeaderBoard::SetPlayerRankRange(static_cast<HudManager::HudLeaderBoard::RankRange>(range));
        },
        [] { HudManager::HudTeamBoard::Refresh(); });
    return true;
}();

}  // namespace

// Returns null for a name that is not there, so callers must test the result. Each missing name is
// logged once per HUD: s_missing remembers it until Reset, which keeps repeated lookups from
// flooding the log.
engine::Transform* HudManager::Find(const std::string& name) {
    engine::Transform* t = m_hud ? AppExtensions::FindTransform(m_hud->transform(), name) : nullptr;
    if (!t && m_hud && std::find(s_missing.begin(), s_missing.end(), name) == s_missing.end()) {
        s_missing.push_back(name);
        GameDebug::LogError(kTag, "the HUD has no \"" + name + "\"");
    }
    return t;
}

// The five parts whose scale marks them shown or hidden. Entries may be null when the template
// lacks a part. The collect element title is animated with them but is not in this list, so
// FinishPending neither stops nor rescales it.
std::array<UIAgileObject*, 5> HudManager::Parts() {
    return {m_left.get(), m_right.get(), m_top.get(), m_mid.get(), m_bottom.get()};
}

// ---- Create ------------------------------------------------------------------------------------

void HudManager::Create() {
    if (isCreate) return;
    engine::GameObject* source = GameBundleManager::GetTemplate(kTemplate);
    if (!source) {
        GameDebug::LogError(kTag, std::string("the HUD template \"") + kTemplate + "\" is missing; the map has no HUD");
        // Marked as created even though nothing was made, so later calls do not try again and log
        // the error each time. With the state at Hide, a Show still goes through: the null parts
        // are skipped, nothing is counted, and its callback runs at once.
        isCreate = true;
        hudState = HudState::Hide;
        return;
    }
    engine::GameObject* hud = engine::GameObject::Instantiate(source, NormalLayer());
    hud->SetName(kTemplate);
    hud->transform()->localPosition = engine::Vector3::zero();
    hud->transform()->SetLocalEulerAngles(engine::Vector3::zero());
    hud->SetActive(true);
    m_hud = hud;
    auto board = [](const char* name) { return Find(name); };
    shopBoard = board("ShopBoard");
    leaderBoard = board("LeaderBoard");
    mainBoard = board("MainBoard");
    teamBoard = board("TeamBoard");
    settingBoard = board("SettingBoard");
    PlaceBoards();

    MainBoardInitTop();
    MainBoardInitLeft();
    MainBoardInitRight();
    MainBoardInitMid();
    RefreshHeartCount();

    MessageCenter::AddListener(MessageName::ON_HEART_CHANGE, MessageCenter::MessageNoParam(&HudManager::RefreshHeartCount));
    MessageCenter::AddListener(MessageName::ON_MONEY_ADD, MessageCenter::Message(&HudManager::OnMoneyChange));
    MessageCenter::AddListener(MessageName::ON_MONEY_USE, MessageCenter::Message(&HudManager::OnMoneyChange));
    MessageCenter::AddListener(MessageName::ON_COIN_ADD, MessageCenter::Message(&HudManager::OnCoinChange));
    MessageCenter::AddListener(MessageName::ON_COIN_USE, MessageCenter::Message(&HudManager::OnCoinChange));

    // The page view starts on the main page without raising a page change.
    if (engine::Transform* pages = Find("HUDUIWindow")) {
        PageView* view = pages->gameObject()->GetComponent<PageView>();
        PageView::SetHudPageView(view);
        // Remembers whether the global page view came from this HUD, because Reset may clear it
        // only in that case.
        s_ownsPageView = view != nullptr;
        if (view) {
            view->onPageChange = [](int index) { OnPageChange(index); };
            view->SetDefaultIndex(kMainPage);
        } else {
            GameDebug::LogError(kTag, "\"HUDUIWindow\" has no page view");
        }
    }
    if (engine::Transform* bottom = Find("BottomGroup")) {
        m_bottom = bottom->gameObject()->GetComponent<UIAgileObject>();
        m_pageSelector = bottom->gameObject()->GetComponent<PageSelector>();
        if (m_pageSelector) {
            m_pageSelector->curIndex = kMainPage;
            m_pageSelector->Init();
        }
    }
    engine::GameObject* room = engine::GameObject::Find("Room");
    m_roomTrans = room ? room->transform() : nullptr;
    m_content = Find("Contents");
    if (engine::Transform* bar = Find("SlideBar")) slideBar = bar->gameObject()->GetComponent<engine::Scrollbar>();
    if (engine::Transform* lock = Find("LockObj")) {
        lockObj = lock->gameObject();
        lock->gameObject()->SetActive(false);
    }
    if (m_pageSelector) {
        for (int i = 0; i < PageSelector::kButtonCount; ++i) {
            AddClickEvent(m_pageSelector->buttons[static_cast<std::size_t>(i)].button.get(),
                          [i] {
                              // Both objects are looked up at click time, not captured, so a click
                              // after Reset finds null and does nothing.
                              PageSelector* tabs = m_pageSelector.get();
                              PageView* view = pageView();
                              if (tabs && tabs->CanClickBtn(i) && view) view->pageTo(i);
                          },
                          true);
        }
    }
    // A new size of the game's window places the boards and takes the landing points again, so
    // pages never overlap and flights aim where the icons now are.
    if (ScreenAdaption* screen = ScreenAdaption::Instance()) {
        // Kept as a signed number because -1 means that no listener is registered, which Reset
        // relies on.
        s_resizeListener = static_cast<std::int64_t>(screen->AddListener([] { OnScreenSizeChange(); }));
    }
    SetActive(false);
    hudState = HudState::Hide;
    InitPages(hud->transform());
    // Set last, so Update skips the HUD's own work and the reward link reports no page until every
    // board and page has been set up.
    isCreate = true;
}

// Sizes the strip and the boards for the current canvas. It runs in Create and again after every
// size change, so it must give the same layout when repeated at an unchanged width.
void HudManager::PlaceBoards() {
    // The adapted screen in interface units is the rectangle of the canvas the HUD is drawn on
    // (the screen divided by the canvas's scale); the design size stands in without one.
    const ScreenAdaption* screen = ScreenAdaption::Instance();
    float w = screen ? screen->GameWidth : 1080.0f;
    float h = screen ? screen->GameHeight : 1920.0f;
    if (engine::GameObject* hud = m_hud.get())
        if (engine::Canvas* canvas = hud->GetComponentInParent<engine::Canvas>())
            if (auto* root = dynamic_cast<engine::RectTransform*>(canvas->rootCanvas()->transform())) {
                const engine::Vector2 size = root->size();
                // A canvas that has no size yet is ignored, and the screen's own size stays in
                // use; a zero width would put all boards on top of each other.
                if (size.x > 0.0f && size.y > 0.0f) {
                    w = size.x;
                    h = size.y;
                }
            }
    // The pages' strip is five boards wide; its offset is kept in pages, so the page in view (or
    // the point of a swipe between two) stays in view at the new width.
    if (auto* content = dynamic_cast<engine::RectTransform*>(Find("Contents"))) {
        const float oldWidth = content->size().x / static_cast<float>(PageView::kPageCount);
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w * PageView::kPageCount);
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
        // With boards 1080 wide, an offset of -1080 is one page. At a new width of 1200 it is
        // multiplied by 1200/1080 and becomes -1200, still one page. A zero old width is skipped,
        // since the ratio would divide by zero.
        if (oldWidth > 0.0f) content->anchoredPosition.x *= w / oldWidth;
    }
    const std::array<engine::Transform*, 5> boards = {shopBoard.get(), leaderBoard.get(), mainBoard.get(), teamBoard.get(),
                                                      settingBoard.get()};
    for (int i = 0; i < 5; ++i) {
        engine::Transform* b = boards[static_cast<std::size_t>(i)];
        if (!b) continue;
        // The board at kMainPage lands at zero and its neighbours one width to either side: at a
        // width of 1080, the one before it is at -1080 and the one after it at 1080. A missing
        // board is skipped without shifting the rest, so the array order must match the page
        // indices.
        const float x = static_cast<float>(i - kMainPage) * w;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(b)) {
            rect->sizeDelta = engine::Vector2(w, h);
            rect->anchoredPosition = engine::Vector2(x, 0.0f);
        }
        b->localPosition = engine::Vector3(x, 0.0f, 0.0f);
    }
}

void HudManager::OnScreenSizeChange() {
    if (!m_hud) return;
    // The canvas takes the new screen first, so that every HUD rectangle has its new size.
    engine::Canvas::ForceUpdateCanvases();
    PlaceBoards();
    // The tab bar's slots are sixths of its width.
    if (PageSelector* tabs = m_pageSelector.get()) tabs->Init();
    // The icons stand elsewhere now; a hidden HUD (its parts at scale zero) or one whose parts
    // still move has no true places yet, so the tick takes them once it is shown and still.
    if (initedPos) s_positionsStale = true;
}

// ---- The hook places of the pages --------------------------------------------------------------

void HudManager::InitPages(engine::Transform* hud) {
    // The post-game chain's parts.
    BindEffectParts(hud);
    // The HUD's settings page, on "SettingBoard".
    SettingBoard::OnCreate(hud);
    // The shop page, hosted on "ShopBoard".
    HudShopBoard::OnCreate(hud);
    // The leaderboard and team pages.
    HudLeaderBoard::OnCreate();
    HudTeamBoard::OnCreate();
}

// Only these three pages refresh on arrival. The main page has its own path through OnPageChange,
// because arriving there may resume a paused flow.
void HudManager::OnPageArrive(int index) {
    switch (index) {
        case kShopPage:
            // The shop page.
            HudShopBoard::Refresh();
            HudShopBoard::OnShowPage();
            break;
        case kLeaderPage:
            // The leaderboard page: its lists show from the first arrival on.
            HudLeaderBoard::agreePrivacyAuthorize = true;
            HudLeaderBoard::Refresh(true);
            break;
        case kTeamPage:
            // The team page.
            HudTeamBoard::Refresh();
            break;
        default:
            break;
    }
}

// Called each frame with the page in view, so a page's per-frame work stops as soon as another
// page takes its place.
void HudManager::UpdatePages(int index) {
    if (index == kShopPage) HudShopBoard::OnUpdate();
    // The team page's request-lives wait.
    if (index == kTeamPage) HudTeamBoard::OnUpdate();
}

// Fills the pages once, at the end of the first Show call after Create, so they have content
// before the player first swipes to them. Reset arms it again through firstShow.
void HudManager::FirstShowPages() {
    HudShopBoard::Refresh();
    // The leaderboard and team pages.
    HudLeaderBoard::Refresh(false);
    HudTeamBoard::Refresh();
}

// ---- Page changes and pop-ups ------------------------------------------------------------------

void HudManager::OnPageChange(int index) {
    // The tab bar follows the page view, whichever way the page was changed: a tab click only asks
    // the view to turn, and the highlight moves here.
    if (PageSelector* tabs = m_pageSelector.get()) {
        tabs->curIndex = index;
        tabs->StartMove();
    }
    OnPageArrive(index);
    FlowManager* flow = GlobalFlow();
    // Leaving the main page pauses the effect flow. On the way back, a successful Resume continues
    // that flow and no arrival is counted; only when there is nothing to resume, or no flow
    // manager, does OnArriveMainPage run. This keeps pop-ups and tutorials from starting on top of
    // a resumed flow.
    if (index != kMainPage) {
        if (flow) flow->Pause(kEffectFlow);
    } else if (!(flow && flow->Resume(kEffectFlow))) {
        OnArriveMainPage();
    }
    if (index != kTeamPage)
        if (TeamManager* team = TeamManager::Instance()) team->JoinTeamSource = TeamManager::ESource::UNKNOW;
}

void HudManager::OnArriveMainPage() {
    ++s_arrivals;
    PopNextOrTutorial();
}

// One thing per call, and a waiting pop-up comes before the tutorial. The tutorial gets its turn
// when this runs again with an empty queue, for instance after the pop-up closes.
void HudManager::PopNextOrTutorial() {
    if (PopQueueLink::NeedPopWindow()) PopQueueLink::PopWindow();
    else TutorialLink::Start(TutorialLink::TriggerType::ShowHUD);
}

void HudManager::OnPopWindow() {
    if (FlowManager* flow = GlobalFlow()) flow->Pause(kEffectFlow);
}

// Counterpart of OnPopWindow. On any other page nothing is resumed, because the flow has to stay
// paused there; OnPageChange resumes it when the player returns to the main page.
void HudManager::OnClosePopWindow() {
    const PageView* view = pageView();
    if (!view || view->curIndex != kMainPage) return;
    if (FlowManager* flow = GlobalFlow(); flow && flow->Resume(kEffectFlow)) return;
    // A pop-up closing is no arrival on the page; it only lets the next due one come.
    PopQueueLink::CheckPopWindow();
    PopNextOrTutorial();
}

// ---- Input -------------------------------------------------------------------------------------

void HudManager::AddClickEvent(engine::Button* bt, std::function<void()> action, bool playSound) {
    if (!bt) {
        GameDebug::LogError(kTag, "bt is null!");
        return;
    }
    // The permission is tested at each click, not at registration, so a button added once obeys
    // every later lock. A refused click makes no sound either, and an empty action still plays the
    // sound.
    bt->onClick.AddListener([action = std::move(action), playSound] {
        if (!ClickAllowed()) return;
        if (playSound) GameAudioManager::PlaySound("sound_button1");
        if (action) action();
    });
}

// Refuses clicks while parts still move, for example with 5 animations started and 3 finished.
// Equal counts are not enough by themselves: m_lockEvent holds until UnLockEvent, which Update
// reaches on its next run. Clicks are also refused while a reward animation plays; without a
// reward manager that test passes.
bool HudManager::ClickAllowed() {
    if (m_playingAgileCount > 0 && m_playingAgileCount != m_finishedAgileCount) return false;
    if (m_lockEvent) return false;
    const GameRewardManager* rewards = GameRewardManager::Instance();
    return !rewards || rewards->Flow() != RewardFlow::PlayAnimation;
}

void HudManager::LockEvent() {
    m_lockEvent = true;
    if (lockObj) lockObj->SetActive(true);
    if (PageView* view = pageView()) view->LockEvent();
}

void HudManager::UnLockEvent() {
    // Runs before the lock is lifted and only for a shown HUD. Hide sets its state before it
    // starts any animation, so the unlock at the end of a hide does not run this callback.
    if (hudState == HudState::Show && execUpExceptFlow) execUpExceptFlow();
    m_lockEvent = false;
    if (PageView* view = pageView()) {
        view->UnLockEvent();
        ResizeSlideBar();
    }
    if (lockObj) lockObj->SetActive(false);
}

void HudManager::ResizeSlideBar() {
    engine::Scrollbar* bar = slideBar.get();
    if (!bar) return;
    bar->SetSize(kSlideBarSize);
    const PageView* view = pageView();
    // The main board is the third of five, so the bar's middle is its place: 2 of 4 steps, or 0.5.
    // The value is set without notifying, so this correction is not taken for a swipe by the
    // player.
    if (view && view->curIndex == kMainPage) bar->SetValueWithoutNotify(0.5f);
}

void HudManager::SetActive(bool active) {
    if (m_hud && m_hud->activeSelf() != active) m_hud->SetActive(active);
}

// ---- Show and hide -----------------------------------------------------------------------------

void HudManager::ShowPart(UIAgileObject* part, const char* agile, bool scaleTest) {
    if (!part) return;
    engine::Transform* t = part->transform();
    if (scaleTest) {
        // A part that is not at scale zero is in view already, so it is neither played nor
        // counted. The title passes scaleTest as false because its scale is never set to zero.
        if (!IsScale(t, kHiddenScale)) return;
        t->localScale = engine::Vector3::one();
    }
    // The callback keeps the generation it was started under. If a show started under 4 is cut
    // short and the number moves on to 5, a late end from generation 4 no longer matches and
    // cannot raise the new change's count.
    const int generation = s_generation;
    ++m_playingAgileCount;
    part->OnAllComplete([generation] {
        if (generation == s_generation) ++m_finishedAgileCount;
    });
    part->Play(agile);
}

void HudManager::HidePart(UIAgileObject* part, const char* agile, bool setScale) {
    if (!part) return;
    const int generation = s_generation;
    ++m_playingAgileCount;
    engine::Ref<engine::Transform> t = part->transform();
    part->OnAllComplete([generation, t, setScale] {
        if (generation != s_generation) return;
        // The scale goes to zero before the part counts as finished, so when Update sees equal
        // counts all parts carry the mark that the next ShowPart looks for.
        if (setScale && t) t->localScale = engine::Vector3(kHiddenScale, kHiddenScale, kHiddenScale);
        ++m_finishedAgileCount;
    });
    // The hide moves the part out of view; its place comes back when it ends, so that the next
    // show brings it in to where it belongs.
    part->ResetOriginal();
    part->Play(agile);
}

// Show and Hide call this first, so a change that is cut short still ends in its final state and
// its callback still runs, just earlier. Nothing happens when no animation is being counted.
void HudManager::FinishPending() {
    if (s_counting == HudState::Noane) return;
    const HudState pending = s_counting;
    // Cleared before the callbacks below, because one of them may call Show or Hide, which come
    // back here and must not finish the same change twice.
    s_counting = HudState::Noane;
    // Raised before the parts are stopped, so that an end reported by the stopping is ignored.
    ++s_generation;
    for (UIAgileObject* part : Parts())
        if (part && part->State == UIAgileObject::AnimState::Playing) part->Stop(false);
    m_playingAgileCount = m_finishedAgileCount = 0;
    if (pending == HudState::Hide) {
        // The callback deactivates the screen, which puts the parts back in place; their end
        // scale comes after it.
        m_lockEvent = false;
        SafeCall::Call(m_onHideOver);
        for (UIAgileObject* part : Parts())
            if (part) part->transform()->localScale = engine::Vector3(kHiddenScale, kHiddenScale, kHiddenScale);
    } else {
        // An interrupted show leaves its parts at full scale, which is what a following Hide tests
        // for before it animates them.
        for (UIAgileObject* part : Parts())
            if (part) part->transform()->localScale = engine::Vector3::one();
        SafeCall::Call(m_onShowOver);
    }
}

// Animates only from the Hide state; otherwise the callback runs within this call. In the animated
// case the work is split: this call starts the parts and refreshes the data, and CompleteShow
// finishes from Update.
void HudManager::Show(std::function<void()> callBack) {
    FinishPending();
    SetActive(true);
    m_onShowOver = std::move(callBack);
    // Until the landing points have been taken once, the callback is wrapped so that InitPos
    // follows it. The icons then are measured after the show animations, not while the parts are
    // still moving in.
    if (!initedPos) {
        m_onShowOver = [first = std::move(m_onShowOver)]() mutable {
            if (first) first();
            InitPos();
        };
    }
    if (hudState == HudState::Hide) {
        LockEvent();
        m_playingAgileCount = m_finishedAgileCount = 0;
        ++s_generation;
        ShowPart(m_left.get(), "HUD_Left_Show", true);
        ShowPart(m_right.get(), "HUD_Right_Show", true);
        ShowPart(m_top.get(), "HUD_TopLeft_Show", true);
        ShowPart(m_mid.get(), "HUD_BottomLeft_Show", true);
        ShowPart(m_bottom.get(), "HUD_BottomLeft_Show", true);
        if (CollectElementManager::IsActive() && m_UICollectElementTitle)
            ShowPart(m_UICollectElementTitle->GetComponent<UIAgileObject>(), "HUD_TopLeft_Show", false);
        // The state must read shown before the show completes, so that the unlock runs the
        // application's held-back callback and the flow sees a shown HUD.
        hudState = HudState::Show;
        // Nothing was started, so no end will ever be counted and Update would never see the show
        // as done. The closing steps therefore run here. This happens, for example, when all parts
        // still stand at full scale after HideWithoutAnim and there is no title to play.
        if (m_playingAgileCount == 0) {
            UnLockEvent();
            ShowHudPlayingFlow();
            SafeCall::Call(m_onShowOver);
        } else {
            s_counting = HudState::Show;
        }
        RefreshData();
    } else {
        hudState = HudState::Show;
        ShowHudPlayingFlow();
        SafeCall::Call(m_onShowOver);
    }
    RefreshStaticData();
    ResizeSlideBar();
    if (firstShow) {
        firstShow = false;
        FirstShowPages();
    }
}

void HudManager::Hide(std::function<void()> callBack) {
    FinishPending();
    // The caller's callback runs before the screen is switched off, so it still finds the HUD
    // active.
    m_onHideOver = [callBack = std::move(callBack)] {
        if (callBack) callBack();
        SetActive(false);
    };
    // A HUD that is not shown has nothing to animate, but the callback and the switch-off still
    // run, so a caller can rely on being answered.
    if (hudState != HudState::Show) {
        SafeCall::Call(m_onHideOver);
        return;
    }
    LockEvent();
    // The state reads Hide from the start of the animation. Update thus stops the timers and the
    // room's movement at once, and a Show that arrives during the hide takes the animated path
    // again.
    hudState = HudState::Hide;
    m_playingAgileCount = m_finishedAgileCount = 0;
    ++s_generation;
    auto shown = [](UIAgileObject* part) { return part && IsScale(part->transform(), 1.0f); };
    if (shown(m_left.get())) HidePart(m_left.get(), "HUD_Left_Hide", true);
    if (shown(m_right.get())) HidePart(m_right.get(), "HUD_Right_Hide", true);
    if (shown(m_top.get())) {
        HidePart(m_top.get(), "HUD_TopLeft_Hide", true);
        if (CollectElementManager::IsActive() && m_UICollectElementTitle)
            HidePart(m_UICollectElementTitle->GetComponent<UIAgileObject>(), "HUD_TopLeft_Hide", false);
    }
    if (shown(m_mid.get())) HidePart(m_mid.get(), "HUD_BottomLeft_Hide", true);
    if (shown(m_bottom.get())) HidePart(m_bottom.get(), "HUD_BottomLeft_Hide", true);
    if (m_playingAgileCount == 0) {
        UnLockEvent();
        SafeCall::Call(m_onHideOver);
    } else {
        s_counting = HudState::Hide;
    }
}

// Only switches the screen and the state: no callback, refresh, lock or landing capture. It does
// nothing unless the state is Hide, so a HUD that was never created stays out of it.
void HudManager::ShowWithoutAnim() {
    if (hudState != HudState::Hide) return;
    SetActive(true);
    hudState = HudState::Show;
}

// The parts keep their scale here, so a later Show finds them at full scale and brings the HUD
// back without moving them.
void HudManager::HideWithoutAnim() {
    SetActive(false);
    hudState = HudState::Hide;
}

void HudManager::CompleteShow() {
    // Cleared first, so that a Show or Hide called from the steps below finds nothing pending. The
    // lock is lifted before the caller's callback runs.
    s_counting = HudState::Noane;
    UnLockEvent();
    ShowHudPlayingFlow();
    RefreshTeamHeartDot();
    SafeCall::Call(m_onShowOver);
    m_playingAgileCount = m_finishedAgileCount = 0;
}

void HudManager::CompleteHide() {
    s_counting = HudState::Noane;
    UnLockEvent();
    SafeCall::Call(m_onHideOver);
    m_playingAgileCount = m_finishedAgileCount = 0;
}

void HudManager::RunNextFrame(std::function<void()> callback) {
    if (!callback) return;
    // Queued with the current frame number. Queued at frame 10, a callback runs when the next
    // Update raises the count to 11.
    s_nextFrame.push_back(std::move(callback));
    s_callbackFrame = s_frame;
}

// ---- The tick ----------------------------------------------------------------------------------

void HudManager::Update() {
    ++s_frame;
    if (!s_nextFrame.empty() && s_callbackFrame < s_frame) {
        std::vector<std::function<void()>> due;
        // The due callbacks are swapped out before they run, so one that calls RunNextFrame again
        // adds to the emptied list and waits for the following frame. This part comes before the
        // isCreate test, so callbacks run even without a HUD.
        due.swap(s_nextFrame);
        for (auto& callback : due)
            if (callback) callback();
    }
    if (!isCreate) return;
    // The finished count must be above zero: both counters rest at zero between changes, and equal
    // zeros would otherwise complete a change in every frame.
    const bool done = m_finishedAgileCount > 0 && m_finishedAgileCount == m_playingAgileCount;
    if (hudState == HudState::Show) {
        if (done) CompleteShow();
        CaptureStalePositions();
        // The map room moves with the pages' strip, so it slides out of view together with the
        // main board during a swipe.
        if (m_roomTrans && m_content) m_roomTrans->localPosition = m_content->localPosition;
        UpdateTimers();
        const PageView* view = pageView();
        const int page = view ? view->curIndex : kMainPage;
        UpdatePages(page);
        if (page == kMainPage) {
            RefreshHeartTime();
            RefreshDoubleItem();
        }
        if (engine::Scrollbar* bar = slideBar.get(); bar && bar->size() != kSlideBarSize) bar->SetSize(kSlideBarSize);
    } else if (hudState == HudState::Hide) {
        if (done) CompleteHide();
    }
}

// ---- Landing positions -------------------------------------------------------------------------

void HudManager::InitPos() {
    // Set at once, although the points are taken a moment later, so that a second show does not
    // wrap its callback again.
    initedPos = true;
    Timer::AddDelayFunc(0.01f, [] { CapturePositions(); });
}

void HudManager::CaptureStalePositions() {
    // Waits for a shown HUD without a running show, since moving parts would give false points.
    // The mark stays set until then, so a resize while hidden is made up for after the next show.
    if (!s_positionsStale || hudState != HudState::Show || s_counting != HudState::Noane) return;
    s_positionsStale = false;
    // Laid out now, so the icons stand where this frame draws them.
    engine::Canvas::ForceUpdateCanvases();
    if (engine::GameObject* hud = m_hud.get()) {
        // The rebuild starts at the HUD's parent layer where there is one, otherwise at the HUD
        // itself, because the parent's size decides where the icons end up.
        engine::Transform* top = hud->transform()->parent() ? hud->transform()->parent() : hud->transform();
        if (auto* rect = dynamic_cast<engine::RectTransform*>(top)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
    }
    CapturePositions();
}

// Stores world positions as the landing points for flights; the start button is the target for
// items. A missing icon keeps its earlier point. The HUD should be laid out and still when this
// runs.
void HudManager::CapturePositions() {
    if (m_buildProgressText) progressFlyPos = m_buildProgressText->position();
    if (coinIcon) coinPos = coinIcon->transform()->position();
    if (heartIcon) heartPos = heartIcon->transform()->position();
    if (moneyIcon) moneyPos = moneyIcon->transform()->position();
    if (startBtn) itemPos = startBtn->transform()->position();
}

// ---- Reset -------------------------------------------------------------------------------------

void HudManager::Reset() {
    if (ScreenAdaption* screen = ScreenAdaption::Instance(); screen && s_resizeListener >= 0)
        screen->RemoveListener(static_cast<engine::Event<>::ListenerId>(s_resizeListener));
    s_resizeListener = -1;
    // These removals mirror the listeners added in Create, with the same functions and message
    // names. A listener added there needs its removal here, or a second Create would register it
    // twice.
    MessageCenter::RemoveListener(MessageName::ON_HEART_CHANGE, MessageCenter::MessageNoParam(&HudManager::RefreshHeartCount));
    MessageCenter::RemoveListener(MessageName::ON_MONEY_ADD, MessageCenter::Message(&HudManager::OnMoneyChange));
    MessageCenter::RemoveListener(MessageName::ON_MONEY_USE, MessageCenter::Message(&HudManager::OnMoneyChange));
    MessageCenter::RemoveListener(MessageName::ON_COIN_ADD, MessageCenter::Message(&HudManager::OnCoinChange));
    MessageCenter::RemoveListener(MessageName::ON_COIN_USE, MessageCenter::Message(&HudManager::OnCoinChange));
    ResetMainBoard();
    if (engine::GameObject* hud = m_hud.get()) engine::Object::Destroy(hud);
    m_hud = nullptr;
    HudShopBoard::Reset();
    HudLeaderBoard::Reset();
    HudTeamBoard::Reset();
    SettingBoard::Reset();
    shopBoard = leaderBoard = mainBoard = teamBoard = settingBoard = nullptr;
    m_top = m_left = m_right = m_mid = m_bottom = nullptr;
    m_content = m_roomTrans = nullptr;
    m_pageSelector = nullptr;
    slideBar = nullptr;
    lockObj = nullptr;
    progressFlyPos = itemPos = heartPos = moneyPos = coinPos = engine::Vector3::zero();
    initedPos = false;
    s_positionsStale = false;
    firstShow = true;
    s_nextFrame.clear();
    s_missing.clear();
    m_onShowOver = nullptr;
    m_onHideOver = nullptr;
    // The page view goes with the screen object; one set by someone else stays.
    if (s_ownsPageView) PageView::SetHudPageView(nullptr);
    s_ownsPageView = false;
    hudState = HudState::Noane;
    s_counting = HudState::Noane;
    // Animation ends that arrive after the reset carry an older number and are ignored, so they
    // cannot count towards the next HUD.
    ++s_generation;
    m_playingAgileCount = m_finishedAgileCount = 0;
    isCreate = false;
    m_lockEvent = false;
    s_arrivals = 0;
    // The post-game chain's parts and stash.
    ResetEffectChain();
}
