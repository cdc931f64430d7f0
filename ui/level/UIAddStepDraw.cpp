/*
 * Carries one wheel spin from opening to payout. Open sets the mode before the window appears, and
 * OnShowOver starts Draw, which fixes the sector and its rewards before the wheel moves, so the
 * animation only displays a settled result. When the motion ends, OnDrawEnd pays any diamonds,
 * then either leaves the steps in m_onHidden for OnHideOver to deliver or sends the player back to
 * UIAddStep. The spin count kept in DB under kCountKey drives the tip, the draw and the choice of
 * table.
 */
#include "ui/level/UIAddStepDraw.h"

#include <memory>
#include <set>
#include <string>

#include "economy/GameRewardManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Animation.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/settings/records/FeatureSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/StringHelper.h"
#include "home/AnimationSpeed.h"
#include "match/GameLogic.h"
#include "presentation/GameAudioManager.h"
#include "services/Analytics.h"
#include "player/LocalUser.h"
#include "ui/level/LevelWindowSupport.h"
#include "ui/level/LevelWindows.h"
#include "ui/level/UIAddStep.h"

namespace {

constexpr const char* kCountKey = "UIAddStepDraw_Count";
constexpr const char* kClip = "UIAddStepDraw_Idleslow";
// At speed 1 the wheel's clip turns it 18 degrees a second.
constexpr float kBaseSpeed = 18.0f;

// The static set keeps each distinct message for the life of the process, so checks that run
// repeatedly log a given problem once.
void LogOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) GameDebug::LogError(UIAddStepDraw::kClassName, message);
}

// Returns a pointer into the settings record, not a copy; null when the record is absent.
const std::vector<RandomCommonReward>* Table(bool ads) {
    const AddStepDrawSetting* s = AddStepDrawSetting::Instance();
    if (!s) return nullptr;
    return ads ? &s->m_adsConfigs : &s->m_configs;
}

}  // namespace

bool UIAddStepDraw::Available() {
    const std::vector<RandomCommonReward>* paid = Table(false);
    const std::vector<RandomCommonReward>* ads = Table(true);
    // Draw indexes the eight-entry angleArr with the drawn table index without a check of its own,
    // so a table of another size must be refused here.
    if (!paid || !ads || paid->size() != kSectors || ads->size() != kSectors) {
        LogOnce("AddStepDrawSetting needs two tables of eight sectors; the step wheel is off");
        return false;
    }
    return UIWindowManager::Instance() &&
           (UIWindowManager::HasLoad<UIAddStepDraw>() || LevelWindowSupport::HasTemplate(kClassName));
}

void UIAddStepDraw::Open(bool adsMode) {
    if (!Available()) return;
    UIWindows::Pop(kClassName);
    UIAddStepDraw* w = UIWindowManager::Create<UIAddStepDraw>();
    if (!w) return;
    // Must precede the Pop below: Draw starts from OnShowOver and reads the mode to choose its
    // table.
    w->adsMode = adsMode;
    UIWindowManager::Pop<UIAddStepDraw>();
}

std::array<int, UIAddStepDraw::kSectors> UIAddStepDraw::InitWheelTransAngleArr() {
    std::array<int, kSectors> angles{};
    for (int i = 0; i < kSectors; ++i) {
        const int a = 45 * i;
        angles[static_cast<std::size_t>(i)] = a > 180 ? a - 360 : a;
    }
    return angles;
}

// An index out of range is treated as sector 0. Sector 1 (45) gives 315, raised by a turn to 675;
// sector 5 is folded to -135 and gives 495, which already exceeds a full turn and stays.
float UIAddStepDraw::SpinAngle(int index) {
    const std::array<int, kSectors> angles = InitWheelTransAngleArr();
    const int i = index < 0 || index >= kSectors ? 0 : index;
    float angle = 360.0f - static_cast<float>(angles[static_cast<std::size_t>(i)]);
    if (angle <= 360.0f) angle += 360.0f;
    return angle;
}

int UIAddStepDraw::GetRandomReward(const std::vector<RandomCommonReward>& table) {
    long long sum = 0;
    // Negative weights count as zero here and in the loop below; the two must agree or the draw
    // would drift from the sum. The long long total keeps large weights from overflowing.
    for (const RandomCommonReward& r : table) sum += r.weight > 0 ? r.weight : 0;
    if (sum <= 0) return -1;
    const int capped = sum > 0x7fffffff ? 0x7fffffff : static_cast<int>(sum);
    const int r = engine::Random::Range(0, capped);
    long long running = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        running += table[i].weight > 0 ? table[i].weight : 0;
        // With weights 10, 0, 30, a draw of 9 takes entry 0 and a draw of 10 takes entry 2. The
        // strict comparison is what keeps a zero-weight entry from being picked.
        if (running > r) return static_cast<int>(i);
    }
    return static_cast<int>(table.size()) - 1;
}

int UIAddStepDraw::DrawIndex(bool ads) {
    // This path consults neither table. Draw later recognises it by sector 0 together with a zero
    // count, so the reset has to happen before returning.
    if (DB::GetInt(kCountKey, 0) >= maxCount) {
        DB::SetInt(kCountKey, 0);
        return 0;
    }
    const std::vector<RandomCommonReward>* table = Table(ads);
    const int index = table ? GetRandomReward(*table) : -1;
    if (index < 0) {
        LogOnce("the step wheel's table has no positive weight; the first sector is given");
        return 0;
    }
    return index;
}

void UIAddStepDraw::OnCreate() {
    m_remainTip = GetChildComponent<engine::Text>("Tips");
    engine::Transform* wheel = AppExtensions::FindTransform(transform(), "Wheel");
    if (!wheel) {
        GameDebug::LogError(kClassName, "the template has no \"Wheel\"; the spin completes at once");
        return;
    }
    engine::GameObject* go = wheel->gameObject();
    // The wheel's clip: one turn in 20 s at speed 1, looping; the curve below scales its speed.
    auto* anim = go->GetComponent<engine::Animation>();
    // An Animation already on the template is kept as it is, so it needs a clip named kClip, which
    // Draw plays by name.
    if (!anim) {
        anim = go->AddComponent<engine::Animation>();
        auto clip = std::make_shared<engine::AnimationClip>(kClip);
        clip->wrapMode = engine::WrapMode::Loop;
        // 360 degrees in 20 seconds is where kBaseSpeed gets its 18; change both together.
        clip->SetCurve("", "localEulerAngles.z", engine::ClipCurve::Linear(0, 0, 20, -360));
        anim->playAutomatically = false;
        anim->AddClip(clip, clip->name());
        anim->clip = clip;
    }
    auto* speed = go->GetComponent<AnimationSpeed>();
    if (!speed) {
        speed = go->AddComponent<AnimationSpeed>();
        // Fast at the start, slowing to rest: the speed falls from 40 to 0 (an integral of 20).
        speed->curve = engine::AnimationCurve({{0.0f, 40.0f, -40.0f, -40.0f}, {1.0f, 0.0f, -40.0f, -40.0f}});
    }
    animSpeed = speed;
}

void UIAddStepDraw::OnPreShow() {
    const int count = DB::GetInt(kCountKey, 0);
    // A stored count of 7 shows 3 spins remaining; from 10 on, the other text announces the
    // guaranteed sector.
    if (m_remainTip)
        m_remainTip->text = count < maxCount
                                ? StringHelper::Format(LocalizationManager::GetLocalizationStr("UI_AddStep_Draw_Tips_A"), std::to_string(maxCount - count))
                                : LocalizationManager::GetLocalizationStr("UI_AddStep_Draw_Tips_CanGet_A");
    if (animSpeed) {
        animSpeed->ResetAnim();
        if (animSpeed->anim) animSpeed->anim->SetEnabled(true);
    }
    if (GameLogic* logic = GameLogic::Instance()) logic->HasPopUI = true;
}

void UIAddStepDraw::OnShowOver() { Draw(); }

void UIAddStepDraw::Draw() {
    GameAudioManager::PlaySound("sound_lottory_spine");
    LockEvent();
    m_spinning = true;
    angleIndex = DrawIndex(adsMode);
    // Sector 0 with the count at zero is read from the diamond table, even on an ad spin.
    const bool guaranteed = angleIndex == 0 && DB::GetInt(kCountKey, 0) == 0;
    const std::vector<RandomCommonReward>* table = Table(adsMode && !guaranteed);
    // Without a table the reward stays empty; OnDrawEnd then grants nothing and reopens the offer.
    m_reward = table && angleIndex < static_cast<int>(table->size()) ? (*table)[static_cast<std::size_t>(angleIndex)].rewards
                                                                     : std::vector<CommonReward>{};
    m_addStep = false;
    for (const CommonReward& r : m_reward) m_addStep = m_addStep || r.type == ResType::Step;
    m_endAngle = static_cast<float>(angleArr[static_cast<std::size_t>(angleIndex)]);
    const float angle = SpinAngle(angleIndex);
    engine::Ref<engine::Transform> self = transform();
    const auto done = [this, self] {
        // The window may be gone when the animation completes, so self is tested before any member
        // is touched. Clearing m_spinning first makes a repeated completion harmless: the reward
        // is paid once.
        if (!self || !m_spinning) return;
        m_spinning = false;
        UnLockEvent();
        OnDrawEnd();
        GameAudioManager::StopSound("sound_lottory_spine", 0.2f);
    };
    GA::LogEvent("StepSpin");
    FireBaseDimension::LogEvent("StepSpin");
    // Without a wheel the result is paid immediately, through the same callback.
    if (!animSpeed) {
        done();
        return;
    }
    animSpeed->SetDurationByArea(kBaseSpeed, angle).OnAllComplete(done).Play(kClip);
}

void UIAddStepDraw::OnDrawEnd() {
    const std::string source = adsMode ? "StepDraw_ADS" : "StepDraw";
    GameRewardManager* flow = GameRewardManager::Instance();
    const auto grantMoney = [&] {
        for (const CommonReward& r : m_reward) {
            // Only diamonds are paid here; step entries travel separately through m_onHidden.
            if (r.type != ResType::Money || r.count < 1) continue;
            if (flow) flow->AppendMoney(r.count, source);
            else if (LocalUser* user = LocalUser::Current()) user->AddMoney(r.count, source);
        }
    };
    if (m_addStep) {
        m_addStep = false;
        // Diamonds drawn beside the steps are granted too; only the steps are shown.
        grantMoney();
        if (flow) flow->Finished();
        // The callback owns a copy, so it doesn't depend on the window's members when it runs. It
        // is stored before the closing calls because OnHideOver consumes it.
        const std::vector<CommonReward> reward = m_reward;
        m_onHidden = [reward] {
            if (GameLogic* logic = GameLogic::Instance()) logic->GetAddStepDrawReward(reward);
        };
        UIWindows::Close(kClassName);
        UIWindowManager::ClosePop();
        return;
    }
    grantMoney();
    UIWindows::Close(kClassName);
    const auto reopen = [] { UIAddStep::Open(); };
    // The reward flow reopens the offer once it completes; with no flow, the pop is closed and the
    // offer reopened directly.
    if (flow) {
        flow->OnAllComplete(reopen).Show(UIWindowManager::WindowMode::Pop);
        return;
    }
    UIWindowManager::ClosePop();
    reopen();
}

void UIAddStepDraw::OnHideOver() {
    GameLogic* logic = GameLogic::Instance();
    // If another pop has already taken this window's place, the flag stays set on its behalf.
    if (logic && (!UIWindowManager::CurrentPop() || UIWindowManager::CurrentPop() == this)) logic->HasPopUI = false;
    // The steps reach the level only once the wheel has gone.
    std::function<void()> hidden = std::move(m_onHidden);
    // Emptied before the call, so a second hide can't deliver the steps again and a callback set
    // during the call isn't wiped.
    m_onHidden = nullptr;
    if (hidden) hidden();
}
