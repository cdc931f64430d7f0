/*
 * Runs one window in two modes chosen by m_playAccept: the welcome to a room and the task view of
 * it. The welcome goes from the open tap through the room burst and the moving aim to the accept
 * tap, whose stamp sets a closing time that OnUpdate watches. The task view opens by itself,
 * stamps and then offers the close button. Events are locked while a sequence plays, and its
 * callbacks hold a weak link to the window, so a late one does nothing to a window that is gone.
 */
#include "ui/home/UIAcceptRoom.h"

#include <exception>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/settings/records/OtherSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "home/MapLink.h"
#include "player/HudLink.h"
#include "player/LocalUser.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/GameAudioManager.h"

namespace {

constexpr const char* kTag = "UIAcceptRoom";
constexpr const char* kIdleAgile = "Common_Btn_Idle";
constexpr const char* kOpenAgile = "UIAcceptRoom_Open";
constexpr const char* kMoveAimAgile = "UIAcceptRoom_MoveAim";
constexpr const char* kStampAgile = "UIAccept_stamp";
constexpr const char* kCircleHideAgile = "UIAcceptRoom_CircleMaskHide";
constexpr const char* kRoomEffect = "Effect_RoomCom";
constexpr const char* kAimEffect = "UIEffect_AcceptRoom2";
// The music pauses and resumes with this fade around the room's burst.
constexpr float kMusicFade = 0.5f;
// The burst's own length is followed by this pause before the aim moves.
constexpr float kAfterBurst = 2.0f;
// The task view's stamp comes down this long after the opening.
constexpr float kTaskStampDelay = 0.7f;
// The accepted welcome closes this long after its stamp.
constexpr float kCloseAfterStamp = 0.3f;

void SetActive(engine::GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the whole object that carries the component. Like the overload above it accepts null,
// so a child missing from the template needs no check by the callers.
void SetActive(engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}

}  // namespace

// Does at once what closing the welcome does in OnPreHide and OnHideOver, in the same order, for
// the case where there is no window to close.
void UIAcceptRoom::AfterWelcome() {
    HudLink::Show();
    MapLink::LoadFtue();
}

// Creation may throw or yield null, and both end in the same fallback, so the map goes on without
// the welcome.
void UIAcceptRoom::PlayAccept() {
    UIAcceptRoom* window = nullptr;
    try {
        window = UIWindowManager::Instance() ? UIWindowManager::Create<UIAcceptRoom>() : nullptr;
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the welcome cannot be made: ") + e.what());
    }
    if (!window) {
        // The key is the welcome's record: it is kept, so the map does not try again at every
        // entry, and the HUD the map held back for it comes up.
        DB::SetInt(kPopedKey + std::to_string(LocalUser::Current()->AvailableRoomIndex), 1);
        AfterWelcome();
        return;
    }
    // Set before the pop, because OnShowOver, OnClickOpen and OnPreHide choose their branch by it.
    window->m_playAccept = true;
    UIWindowManager::Pop<UIAcceptRoom>(window);
}

// Unlike the welcome, a failure here just returns: no record is written, and neither the HUD nor
// MapLink is called.
void UIAcceptRoom::ShowTaskView() {
    UIAcceptRoom* window = nullptr;
    try {
        window = UIWindowManager::Instance() ? UIWindowManager::Create<UIAcceptRoom>() : nullptr;
    } catch (const std::exception& e) {
        GameDebug::LogError(kTag, std::string("the task view cannot be made: ") + e.what());
    }
    if (!window) return;
    // Cleared explicitly, since the window may still carry the flag of an earlier welcome.
    window->m_playAccept = false;
    UIWindowManager::PopSub<UIAcceptRoom>(window);
}

// A missing child is logged and kept as null; the steps that would show or hide it then pass over
// it.
engine::GameObject* UIAcceptRoom::Child(const char* name) {
    engine::Transform* t = AppExtensions::FindTransform(transform(), name);
    if (!t) LogError(std::string("the template has no ") + name);
    return t ? t->gameObject() : nullptr;
}

void UIAcceptRoom::OnCreate() {
    UIWindow::OnCreate();
    btnAccept = GetChildComponent<engine::Button>("AcceptBtn");
    btnOpen = GetChildComponent<engine::Button>("OpenBtn");
    btnClose = GetChildComponent<engine::Button>("CloseBtn");
    roomImg = GetChildComponent<engine::Image>("RoomImg");
    midTrans = GetChildComponent<engine::RectTransform>("Mask");
    stamp = Child("Stamp");
    openText = Child("TapToOpen");
    acceptText = Child("TapToAccept");
    circleMask = Child("CircleMask");
    loopEffect = Child("UIEffect_AcceptRoom1");
    stampEffect = Child("UIEffect_AcceptRoom_Accept");
    if (btnAccept) AddClickEvent(btnAccept, [this] { OnClickAccept(); });
    if (btnOpen) AddClickEvent(btnOpen, [this] { OnClickOpen(); });
    if (btnClose) AddClickEvent(btnClose, [] { UIWindowManager::ClosePop(); });
}

void UIAcceptRoom::OnPreShow() {
    UIWindow::OnPreShow();
    // A showing after an accepted welcome starts unlocked: the stamp left the events locked.
    UnLockEvent();
    // A negative time means that no closing is due, so a time left from an earlier showing cannot
    // close this one.
    m_closeAt = -1.0f;
    LocalUser* user = LocalUser::Current();
    if (roomImg) {
        // The preview lives in the room pictures' atlas, which only the room windows load: a
        // welcome shown before any of them opened would find no picture.
        GameBundleManager::LoadBundleSpriteAtlas(kPictureBundle);
        // The picture follows the viewed room, with id 1 when there is no order: id 3 shows
        // "r3_preview".
        const RoomOrderConfig* order = RoomOrderConfig::Instance();
        const int id = order ? order->GetRoomId(user->CurrentViewRoomIndex) : 1;
        AppExtensions::SetSprite(roomImg, "r" + std::to_string(id) + "_preview");
    }
    if (midTrans) {
        // Folded again: the opening left the mask unfolded.
        midTrans->sizeDelta = engine::Vector2{kMaskWidth, kMaskHeight};
        midTrans->localScale = engine::Vector3{1.0f, 1.0f, 1.0f};
    }
    for (engine::GameObject* o : {openText.get(), acceptText.get(), circleMask.get(), loopEffect.get(), stamp.get(),
                                  stampEffect.get()})
        SetActive(o, false);
    // Every button starts hidden, and each step shows just the one whose turn it is, so the steps
    // cannot be tapped out of order.
    for (engine::Button* b : {btnAccept, btnOpen, btnClose}) SetActive(b, false);
    // The record is written as the window is about to show, not on acceptance, so a welcome broken
    // off halfway still counts as shown. Its key uses the available room, not the viewed one that
    // gives the picture.
    DB::SetInt(kPopedKey + std::to_string(user->AvailableRoomIndex), 1);
}

void UIAcceptRoom::OnShowOver() {
    UIWindow::OnShowOver();
    // The task view needs no tap: it goes straight into the opening that the welcome starts from
    // its button.
    if (!m_playAccept) {
        OnClickOpen();
        return;
    }
    AgileManager::Mode2(kIdleAgile, openText.get()).Play();
    SetActive(btnOpen, true);
}

// Locks events for the whole opening. The lock is released at the end of either branch: after the
// stamp in the task view, after the aim's move in PlayCircleAgile for the welcome.
void UIAcceptRoom::OnClickOpen() {
    LockEvent();
    SetActive(openText.get(), false);
    SetActive(btnOpen, false);
    // The animation may finish after the window has gone, so the callbacks keep a weak pointer and
    // lock it when they run.
    std::weak_ptr<UIAcceptRoom*> alive = m_alive;
    AgileManager::Mode2(kOpenAgile, transform()->gameObject())
        .OnAllComplete([alive] {
            auto self = alive.lock();
            if (!self) return;
            UIAcceptRoom* w = *self;
            if (w->m_playAccept) {
                auto burst = EffectManager::CreateEffect<ParticleEffect>(kRoomEffect);
                burst->SetTarget(w->transform(), true, false).SetLocalPosition(0.0f, 0.0f, 0.0f).SetScale(100.0f, 100.0f, 0.0f);
                burst->OnStart([] {
                    GameAudioManager::Pause(kMusicFade);
                    GameAudioManager::PlaySound("sound_buildfinish");
                });
                burst->OnComplete(
                    [alive] {
                        // The music resumes before the window is looked for, so it comes back even
                        // if the window went away during the burst.
                        GameAudioManager::UnPause(kMusicFade);
                        if (auto s = alive.lock()) (*s)->PlayCircleAgile();
                    },
                    kAfterBurst);
                burst->Play();
                return;
            }
            // The stamp's effect object is switched on now, while the stamp itself comes down 0.7
            // seconds later.
            SetActive(w->stampEffect.get(), true);
            AgileManager::Mode2(kStampAgile, w->stamp.get())
                .Delay(kTaskStampDelay)
                .OnAllComplete([alive] {
                    auto s = alive.lock();
                    if (!s) return;
                    (*s)->UnLockEvent();
                    // With the back key ignored, this button is the task view's way out, so it
                    // appears together with the release of the lock.
                    SetActive((*s)->btnClose, true);
                    GameAudioManager::PlaySound("sound_stamp");
                })
                .Play();
        })
        .Play();
}

// Moves the aim from the circle mask's place to the stamp's, then offers the accept button. Both
// positions are read after ApplyLayout, as they would otherwise be those from before any layout.
void UIAcceptRoom::PlayCircleAgile() {
    engine::GameObject* aim = circleMask.get();
    // Both were hidden since the window was made, so no layout has placed them yet.
    for (engine::GameObject* o : {aim, stamp.get()})
        if (auto* rect = o ? dynamic_cast<engine::RectTransform*>(o->transform()) : nullptr) rect->ApplyLayout();
    const engine::Vector3 from = aim ? aim->transform()->position() : engine::Vector3::zero();
    // Without a stamp the move starts and ends at the same point, so the sequence still reaches
    // its end and the accept button appears.
    const engine::Vector3 to = stamp ? stamp->transform()->position() : from;
    std::weak_ptr<UIAcceptRoom*> alive = m_alive;
    AgileManager::Mode2(kMoveAimAgile, aim)
        .MoveFromTo(from, to)
        .OnAllComplete([alive] {
            auto self = alive.lock();
            if (!self) return;
            UIAcceptRoom* w = *self;
            // The button, its pulsing text and the unlock come together, so a tap on accept is not
            // possible while the aim is moving.
            SetActive(w->loopEffect.get(), true);
            SetActive(w->btnAccept, true);
            AgileManager::Mode2(kIdleAgile, w->acceptText.get()).Play();
            w->UnLockEvent();
        })
        .Play();
}

// Locks events so that a second tap cannot start the stamp again, and leaves them locked until the
// next OnPreShow. The stamp and the fading of the circle run side by side, but the stamp's end
// alone sets the closing time.
void UIAcceptRoom::OnClickAccept() {
    LockEvent();
    SetActive(stampEffect.get(), true);
    std::weak_ptr<UIAcceptRoom*> alive = m_alive;
    AgileManager::Mode2(kStampAgile, stamp.get())
        .OnAllComplete([alive] {
            auto self = alive.lock();
            if (!self) return;
            UIAcceptRoom* w = *self;
            SetActive(w->acceptText.get(), false);
            GameAudioManager::PlaySound("sound_stamp");
            // A stamp that ends at 10.0 seconds closes the window in the first update at or after
            // 10.3.
            w->m_closeAt = engine::Time::time() + kCloseAfterStamp;
        })
        .Play();
    // The callback below takes its own reference to the mask instead of the window, as hiding the
    // mask needs nothing more.
    engine::Ref<engine::GameObject> aim = circleMask;
    AgileManager::Mode2(kCircleHideAgile, aim.get())
        .OnAllComplete([aim] { SetActive(aim.get(), false); })
        .Play();
    SetActive(loopEffect.get(), false);
    if (engine::GameObject* target = aim.get()) {
        auto burst = EffectManager::CreateEffect<ParticleEffect>(kAimEffect);
        burst->SetTarget(target->transform(), true, false).SetLocalPosition(0.0f, 0.0f, 0.0f).SetScale(100.0f, 100.0f, 1.0f);
        burst->Play();
    }
}

void UIAcceptRoom::OnUpdate() {
    UIWindow::OnUpdate();
    if (m_closeAt < 0.0f || engine::Time::time() < m_closeAt) return;
    // Cleared before closing, so that updates arriving while the window hides do not close a
    // second pop window.
    m_closeAt = -1.0f;
    UIWindowManager::ClosePop();
}

// Only its buttons leave the window.
void UIAcceptRoom::OnBackKey() {}

// Brings the HUD back as the welcome starts to hide; the task view leaves the HUD as it is.
void UIAcceptRoom::OnPreHide() {
    UIWindow::OnPreHide();
    SetActive(stampEffect.get(), false);
    if (m_playAccept) HudLink::Show();
}

// Runs in both modes, once the window is fully hidden, so whatever LoadFtue starts does not appear
// beneath it.
void UIAcceptRoom::OnHideOver() {
    UIWindow::OnHideOver();
    MapLink::LoadFtue();
}
