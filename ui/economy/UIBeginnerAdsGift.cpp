/*
 * Draws the gift's three locks, progress bar and texts from the progress that
 * BeginnerAdsGiftManager holds, and turns presses of the ad button into rewarded ads. The window
 * keeps no progress of its own: an ad's answer goes to the manager first, then the window plays
 * the newly opened lock and redraws through Refresh. OnPreShow rebuilds the whole look on each
 * showing, so nothing carries over from the last one. Children are held as refs and tested before
 * use, because template parts may be missing and board animations can finish late.
 */
#include "ui/economy/UIBeginnerAdsGift.h"

#include <string>

#include "economy/offers/BeginnerAdsGiftManager.h"
#include "economy/offers/OfferToasts.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/render/Animation.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/EffectManager.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"

namespace {

constexpr const char* kHideAgile = "SubWindow_Hide_Common";
constexpr const char* kShowAgile = "SubWindow_Show_Common";

// Read afresh on each call, which lets OnAdAnswered compare the values before and after the
// manager counts an ad.
int Progress() { return BeginnerAdsGiftManager::CurProgress(); }

engine::Color Rgba(float r, float g, float b) { return engine::Color{r, g, b, 1.0f}; }

}  // namespace

UIBeginnerAdsGift* UIBeginnerAdsGift::Prepare() {
    // All three conditions come before Create: a manager to register with, the bundle loaded, and
    // the template found in it. Callers must expect null when one fails.
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle) || !GameBundleManager::GetTemplate(kClassName))
        return nullptr;
    return UIWindowManager::Create<UIBeginnerAdsGift>();
}

void UIBeginnerAdsGift::OnCreate() {
    for (const char* name : {"UnderBtn", "ButtonClose"}) AddClickEvent(name, [this] { OnBackKey(); });
    AddClickEvent("ButtonAds", [this] { OnClickAds(); });
    AddClickEvent("ButtonQuit", [this] { OnBackKey(); });
    AddClickEvent("ButtonBack", [this] { HideConfirmBoard(); });
    // Logs a missing child and yields null; the code that uses these parts skips nulls, so an
    // incomplete template still shows the rest.
    const auto child = [this](engine::Transform* under, const char* name) -> engine::GameObject* {
        engine::Transform* t = AppExtensions::FindTransform(under, name);
        if (!t) LogError(std::string("the template has no ") + name);
        return t ? t->gameObject() : nullptr;
    };
    for (int i = 0; i < 3; ++i) {
        // Template names count from 1 and the array from 0: index 0 holds "Ani_Lock1". A missing
        // root leaves its entry empty, and the loop goes on with the other locks.
        const std::string name = "Ani_Lock" + std::to_string(i + 1);
        engine::Transform* root = AppExtensions::FindTransform(transform(), name);
        if (!root) {
            LogError("the template has no " + name);
            continue;
        }
        Lock& lock = m_locks[static_cast<std::size_t>(i)];
        lock.anim = root->gameObject()->GetComponent<engine::Animation>();
        if (!lock.anim) LogError(name + " has no animation");
        lock.lock1 = child(root, "Lock1");
        lock.lock = child(root, "Lock");
        lock.boxLock = child(root, "Box_lock");
        lock.unlock1 = child(root, "Unlock1");
        lock.unlock2 = child(root, "Unlock2");
        lock.unlock3 = child(root, "Unlock3");
    }
    m_mainBoard = child(transform(), "ImageBG");
    m_confirmBoard = child(transform(), "ConfirmBoard");
}

void UIBeginnerAdsGift::OnPreShow() {
    const int stage = LocalUser::Current()->AvailabeStage;
    BeginnerAdsGiftManager::SetPopedInStage(stage);
    if (auto* price = GetChildComponent<engine::Text>("DiscountCount")) {
        const PurchaseManager* purchases = PurchaseManager::Instance();
        price->text = purchases ? purchases->GetStorePurchaseString(2) : std::string();
    }
    if (auto* tips = GetChildComponent<engine::Text>("Tips")) {
        const int delta = BeginnerAdsGiftManager::GetDeltaStage();
        // The shown number is one more than the delta, so a delta of 2 reads 3; a delta of 0 takes
        // the separate last-stage text, which has no number filled in.
        tips->text = delta != 0 ? StringHelper::Format(LocalizationManager::GetLocalizationStr("UIBeginnerAdsGift_Tip"),
                                                       std::to_string(delta + 1))
                                : LocalizationManager::GetLocalizationStr("UIBeginnerAdsGift_TipLast");
    }
    // A new showing starts with no ad awaited: an ad closed before its end never answers.
    m_awaitingAd = false;
    Refresh();
    RefreshColor();
    // The last showing may have ended on the confirm board with the main board inactive, so both
    // boards and the flag are put back together.
    if (engine::GameObject* board = m_mainBoard.get()) {
        board->SetActive(true);
        board->transform()->localScale = engine::Vector3{1.0f, 1.0f, 1.0f};
    }
    if (engine::GameObject* confirm = m_confirmBoard.get()) confirm->SetActive(false);
    m_isConfirm = false;
    const bool red = BeginnerAdsGiftManager::IsRedAlert();
    if (engine::Transform* normal = AppExtensions::FindTransform(transform(), "UIEffect_BeginnerAdsGift01"))
        normal->gameObject()->SetActive(!red);
    if (engine::Transform* redEffect = AppExtensions::FindTransform(transform(), "UIEffect_BeginnerAdsGift02"))
        redEffect->gameObject()->SetActive(red);
}

void UIBeginnerAdsGift::Refresh() {
    const int p = Progress();
    if (p != BeginnerAdsGiftManager::kAdsNeeded) {
        AdsAdapter& ads = WrenfoldPlugin::Ads();
        ads.TrackLogicPoint(BeginnerAdsGiftManager::kAdPlacement);
        (void)ads.IsActive(BeginnerAdsGiftManager::kAdPlacement);
    }
    for (int i = 0; i < 3; ++i) {
        Lock& lock = m_locks[static_cast<std::size_t>(i)];
        // Locks open from the left: with a progress of 1, index 0 is open and indices 1 and 2 stay
        // closed.
        const bool open = i < p;
        for (engine::GameObject* closedPart : {lock.lock1.get(), lock.lock.get(), lock.boxLock.get()})
            if (closedPart) closedPart->SetActive(!open);
        // Off in both resting states; an open lock at rest shows only the third unlocked part.
        for (engine::GameObject* openPart : {lock.unlock1.get(), lock.unlock2.get()})
            if (openPart) openPart->SetActive(false);
        if (engine::GameObject* unlocked = lock.unlock3.get()) unlocked->SetActive(open);
        // Closed locks only. OnAdAnswered calls Refresh right after PlayUnlock, and starting the
        // idle clip on the opened lock would replace its unlock clip.
        if (!open && lock.anim) AnimationExtensions::CustomPlay(lock.anim.get(), kLockIdleClip)->Start();
    }
    // The cast keeps the division in floats: a progress of 2 fills about 0.67, where integer
    // division would give 0.
    if (auto* fill = GetChildComponent<engine::Image>("Progress")) fill->fillAmount = static_cast<float>(p) / 3.0f;
    if (auto* text = GetChildComponent<engine::Text>("ProgressText")) text->text = std::to_string(p) + "/3";
    if (auto* ads = GetChildComponent<engine::Text>("AdsText")) {
        // Each of the first three progress values has its own caption. At any other value the key
        // is null and the button keeps its present text.
        const char* key = p == 0 ? "UIBeginnerAdsGift_Btn_Ads"
                          : p == 1 ? "UIBeginnerAdsGift_Btn_Ads2"
                          : p == 2 ? "UIBeginnerAdsGift_Btn_LastAds"
                                   : nullptr;
        if (key) ads->text = LocalizationManager::GetLocalizationStr(key);
    }
}

void UIBeginnerAdsGift::RefreshColor() {
    const bool red = BeginnerAdsGiftManager::IsRedAlert();
    const struct {
        const char* child;
        const char* redSprite;
        const char* normalSprite;
    } sprites[] = {{"ImageBG", "c_board1_2", "c_board1_1"},
                   {"ImageTitle", "c_boardbanner2", "c_boardbanner1"},
                   {"ButtonClose", "c_close_btn2", "c_close_btn1"},
                   {"MidBg", "a_safe_ad_r", "a_safe_ad_b"},
                   {"ButtonAds", "c_btn_green_red", "c_btn_green_blue"}};
    // Both looks name a sprite for each image, so switching either way replaces the whole set and
    // leaves no part in the other colour.
    for (const auto& s : sprites)
        if (auto* image = GetChildComponent<engine::Image>(s.child)) AppExtensions::SetSprite(image, red ? s.redSprite : s.normalSprite);
    if (auto* tips = GetChildComponent<engine::Text>("Tips"))
        tips->color = red ? Rgba(0.816f, 0.2f, 0.11f) : Rgba(0.137f, 0.463f, 0.667f);
}

void UIBeginnerAdsGift::OnClickAds() {
    if (m_awaitingAd) {
        Log("an ad of the gift has not answered yet; the press is ignored");
        return;
    }
    AdsAdapter& ads = WrenfoldPlugin::Ads();
    // The toast needs both conditions: a player who does not have to watch ads goes on to ShowAds
    // even when no ad is ready.
    if (!ads.IsActive(BeginnerAdsGiftManager::kAdPlacement) && LocalUser::Current()->IsNeedWatchAds()) {
        offers::ShowToast("UI_Btn_WaitingAds", 2.0f);
        return;
    }
    // The answer may come after the window is destroyed, so the callback holds a weak pointer
    // instead of this; locking it fails once m_alive has gone with the window.
    std::weak_ptr<UIBeginnerAdsGift*> alive = m_alive;
    // Set before the call, so an answer that arrives inside ShowAds clears it and is not
    // overwritten afterwards. If no ad was shown, the flag is dropped below so the button works
    // again.
    m_awaitingAd = true;
    const bool shown = ads.ShowAds(BeginnerAdsGiftManager::kAdPlacement, [alive] {
        if (auto self = alive.lock()) {
            (*self)->OnAdAnswered();
            return;
        }
        // The window is gone; the watched ad still counts.
        if (BeginnerAdsGiftManager* gift = BeginnerAdsGiftManager::Instance()) gift->OnAdsComplete();
        HudLink::RefreshData();
    });
    if (!shown) m_awaitingAd = false;
}

void UIBeginnerAdsGift::OnAdAnswered() {
    m_awaitingAd = false;
    BeginnerAdsGiftManager* gift = BeginnerAdsGiftManager::Instance();
    // Taken before OnAdsComplete, which may raise it. Going from 1 to 2 plays index 1, the second
    // lock; when the manager returns true, no lock is played.
    const int before = Progress();
    const bool granted = gift ? gift->OnAdsComplete() : false;
    const int after = Progress();
    // Only an answer that opened a lock plays it: an answer that arrives once the gift is complete
    // leaves the progress where it was.
    if (!granted && after > before && after >= 1 && after <= 3) PlayUnlock(after - 1);
    HudLink::RefreshData();
    Refresh();
}

// Expects a zero-based index from 0 to 2, which the caller's range check ensures. Without an
// animation there is also no effect, as the effect is attached to the animation's transform.
void UIBeginnerAdsGift::PlayUnlock(int index) {
    Lock& lock = m_locks[static_cast<std::size_t>(index)];
    if (!lock.anim) return;
    AnimationExtensions::CustomPlay(lock.anim.get(), kUnlockClip)->Start();
    auto effect = EffectManager::CreateEffect<ParticleEffect>(kUnlockEffect);
    effect->SetTarget(lock.anim->transform(), true, false).SetLocalPosition(2.7f, 0.6f, 0.0f).SetScale(100.0f, 100.0f, 1.0f);
    effect->Play();
}

void UIBeginnerAdsGift::ShowConfirmBoard() {
    // Changes at once, while the boards swap only after the hide animation ends, so IsConfirm can
    // be true with the main board still visible.
    m_isConfirm = true;
    // The completion captures refs to the boards and not this, and tests them again when it runs,
    // since the window may be destroyed during the animation.
    engine::Ref<engine::GameObject> board = m_mainBoard, confirm = m_confirmBoard;
    AgileManager::Mode2(kHideAgile, board.get())
        .SetTimeScale(0.5f)
        .OnAllComplete([board, confirm] {
            if (engine::GameObject* b = board.get()) b->SetActive(false);
            if (engine::GameObject* c = confirm.get()) {
                c->SetActive(true);
                AgileManager::Mode2(kShowAgile, c).Play();
            }
        })
        .Play();
}

// The mirror of ShowConfirmBoard: the confirm board is switched off only when its hide animation
// completes, and the main board is activated before its show animation starts on it.
void UIBeginnerAdsGift::HideConfirmBoard() {
    m_isConfirm = false;
    engine::Ref<engine::GameObject> board = m_mainBoard, confirm = m_confirmBoard;
    AgileManager::Mode2(kHideAgile, confirm.get())
        .SetTimeScale(0.5f)
        .OnAllComplete([board, confirm] {
            if (engine::GameObject* c = confirm.get()) c->SetActive(false);
            if (engine::GameObject* b = board.get()) {
                b->SetActive(true);
                AgileManager::Mode2(kShowAgile, b).Play();
            }
        })
        .Play();
}

// The backdrop, the close button and the quit button all end here, so a change to closing applies
// to each of them. It closes directly, without going through the confirm board.
void UIBeginnerAdsGift::OnBackKey() { UIWindowManager::ClosePop(); }
