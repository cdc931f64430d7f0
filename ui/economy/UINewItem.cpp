/*
 * Presents a haul of rewards in up to nine slots, either laid out at once or jumping out of a gift
 * box, and flies them to the HUD when they are claimed on the map's main page. Present sets the
 * builder options and shows the window; OnPreShow then fills the slots and prepares the box. A tap
 * on the board opens a waiting box, and the next tap claims. The claim ends by telling
 * GameRewardManager and running the completion callback once. Animation callbacks outlive the call
 * that starts them, so they check that the window still exists and compare m_serial to tell
 * whether their presentation is still the current one.
 */
#include "ui/economy/UINewItem.h"

#include <memory>
#include <utility>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/bundles/SceneObjectPool.h"
#include "framework/kernel/App.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/kernel/StateWindows.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/GameLogic.h"
#include "player/LocalUser.h"
#include "presentation/GameAudioManager.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/effects/EffectManager.h"
#include "ui/economy/RewardHudLink.h"

namespace {

using V2 = engine::Vector2;

// Slot positions by count, without and with a box.
const V2 kPlain[9][9] = {
    {{0, -23}},
    {{-172, -23}, {172, -23}},
    {{-331, -123}, {0, 64}, {331, -123}},
    {{-331, -32}, {0, 277}, {331, -32}, {0, -231}},
    {{-325, -7}, {0, 190}, {325, -7}, {-200, -252}, {200, -252}},
    {{-325, 2}, {0, 199}, {325, 2}, {-325, -345}, {0, -170}, {325, -345}},
    {{-439, -32}, {-242, 135}, {0, 210}, {242, 135}, {439, -32}, {-128, -154}, {128, -154}},
    {{-439, -32}, {-242, 135}, {0, 210}, {242, 135}, {439, -32}, {-224, -189}, {0, -72}, {224, -189}},
    {{-439, -32}, {-242, 135}, {0, 210}, {242, 135}, {439, -32}, {-330, -260}, {-125, -90}, {125, -90}, {330, -260}},
};
// These rows are not a fixed shift of the plain ones, so a change to one table does not carry
// over. The five-slot row sits 174 higher throughout, while the first of four slots sits 129
// lower, at -161 against -32.
const V2 kBoxed[9][9] = {
    {{0, 190}},
    {{-209, 106}, {209, 106}},
    {{-331, 6}, {0, 205}, {331, 6}},
    {{-331, -161}, {0, 19}, {331, -161}, {0, -238}},
    {{-325, 167}, {0, 364}, {325, 167}, {-200, -78}, {200, -78}},
    {{-325, 167}, {0, 364}, {325, 167}, {-325, -180}, {0, -5}, {325, -180}},
    {{-439, 22}, {-242, 185}, {0, 260}, {242, 185}, {439, 22}, {-128, -104}, {128, -104}},
    {{-439, 22}, {-242, 185}, {0, 260}, {242, 185}, {439, 22}, {-224, -139}, {0, -22}, {224, -139}},
    {{-439, 22}, {-242, 185}, {0, 260}, {242, 185}, {439, 22}, {-330, -210}, {-125, -40}, {125, -40}, {330, -210}},
};

// The clip names must match the animation on "BoxRoot", which PlayClip and ResetClip address by
// name.
constexpr const char* kClipClose = "AniUINewItem_BoxClose";
constexpr const char* kClipCloseIdle = "AniUINewItem_BoxCloseIdle";
constexpr const char* kClipOpen = "AniUINewItem_BoxOpen";
constexpr const char* kClipOpenIdle = "AniUINewItem_BoxOpenIdle";
constexpr const char* kClipHide = "AniUINewItem_BoxHide";
constexpr const char* kBurst = "Effect_Diamond5";
// Delay step between the images of one diamond burst: image 0 has no delay, image 3 has 0.15.
constexpr float kDiamondSpacing = 0.05f;

engine::Vector3 V3(V2 v) { return {v.x, v.y, 0.0f}; }

// Places an object at a local position; a rectangle keeps it through the layout pass.
void PlaceAt(engine::Transform* t, const engine::Vector3& at) {
    if (!t) return;
    // Both positions are written because a rectangle is laid out from its anchored position, while
    // other transforms have only the local one.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) rect->anchoredPosition = engine::Vector2(at.x, at.y);
    t->localPosition = at;
}

bool InMap() {
    App* app = App::Instance();
    // When a state exists its class name alone decides; the test on GameLogic below is reached
    // only without one.
    if (app && app->CurentState()) return app->CurentState()->ClassName() == "MapState";
    // Without the application's states (tools and tests), anywhere outside a level is the map.
    return GameLogic::Instance() == nullptr;
}

// Null when there is no application, no current state or no companion set for it, which Present
// treats as unable to show.
StateCompanionSet* CurrentCompanions() {
    App* app = App::Instance();
    State* state = app ? app->CurentState() : nullptr;
    return state ? StateCompanionSet::Of(*state) : nullptr;
}

}  // namespace

// ---- Tables -----------------------------------------------------------------------------------

const char* UINewItem::TitleSprite(ETitle title) {
    switch (title) {
        case ETitle::Reward: return "c_reward";
        case ETitle::VipPrivilege: return "c_vipprivilege";
        // Also serves ETitle::Default, the value OnShowOver puts back after each show.
        default: return "c_congratulations";
    }
}

engine::Vector2 UINewItem::SlotPosition(int count, int index, bool withBox) {
    // A row holds only as many real positions as its count, and the rest are zero-filled.
    // SlotPosition(3, 1, false) gives (0, 64), while index 3 of the same row is refused and gives
    // zero.
    if (count < 1 || count > kSlotCount || index < 0 || index >= count) return engine::Vector2::zero();
    return (withBox ? kBoxed : kPlain)[count - 1][index];
}

// ---- Builder options --------------------------------------------------------------------------

UINewItem& UINewItem::UseCollectElementIcon(bool b) {
    // Lasts for one claim: PlayRewardsAnimation copies it to m_flyCollectElement and clears it.
    m_useCollectElementIcon = b;
    return *this;
}

UINewItem& UINewItem::FlyBox(engine::Transform* flyBox) {
    // The transform the box flies in from. With null the box simply stands in place and can be
    // opened at once.
    m_flyBoxTrans = flyBox;
    return *this;
}

UINewItem& UINewItem::BoxId(int id) {
    m_boxId = id;
    // Only a positive id makes a boxed presentation. OpenBox clears the flag again, so the id has
    // to be set anew for each box.
    m_isFromBox = id > 0;
    return *this;
}

UINewItem& UINewItem::BoxType(int type) {
    // Zero selects the art under "Box", any other value the art under "FlyBox".
    boxType = type;
    return *this;
}

UINewItem& UINewItem::OnGetRewardComplete(std::function<void()> action) {
    // Held until the claim ends, then moved out and run once.
    m_onGetRewardComplete = std::move(action);
    return *this;
}

UINewItem& UINewItem::DisableFly(bool disable) {
    m_disableFly = disable;
    return *this;
}

UINewItem& UINewItem::RefreshResource(bool refreshRes) {
    m_refreshRes = refreshRes;
    return *this;
}

UINewItem& UINewItem::SetTitle(ETitle title) {
    m_title = title;
    return *this;
}

UINewItem& UINewItem::SetItems(int coins, int money, const std::vector<int>& rewards) {
    // The last field marks the data as not yet shown. RefreshRewardPos clears it, so each show
    // needs its own SetItems call.
    rewardData = RewardData{coins, money, rewards, true};
    // RefreshRewardPos reads kItemSlots entries by index, so a shorter list is padded with zeros,
    // which count as no reward, and a longer one is cut.
    rewardData.items.resize(GameRewardManager::kItemSlots, 0);
    m_hasRewardData = true;
    return *this;
}

// ---- Lookups ----------------------------------------------------------------------------------

engine::Image* UINewItem::ImageOf(const char* name) {
    engine::Image* image = GetChildComponent<engine::Image>(name);
    // A missing image is logged and returned as null; SetShown accepts that, so a template without
    // it still opens.
    if (!image) LogError(std::string("the template has no image \"") + name + "\"");
    return image;
}

engine::GameObject* UINewItem::ObjectOf(const char* name) {
    engine::Transform* t = transform() ? AppExtensions::FindTransform(transform(), name) : nullptr;
    if (!t) LogError(std::string("the template has no \"") + name + "\"");
    return t ? t->gameObject() : nullptr;
}

void UINewItem::SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

void UINewItem::SetShown(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// tapToContinue refers to the same text as ClaimText, so hiding the prompt hides the claim wording
// as well.
void UINewItem::SetPrompt(bool on) { SetShown(tapToContinue.get(), on); }

void UINewItem::PlayClip(const char* clip) {
    if (engine::Animation* anim = m_boxAnim.get()) AnimationExtensions::CustomPlay(anim, clip);
}

void UINewItem::ResetClip(const char* clip) {
    if (engine::Animation* anim = m_boxAnim.get()) AnimationExtensions::ResetAnimation(anim, clip);
}

// ---- Creation ---------------------------------------------------------------------------------

void UINewItem::OnCreate() {
    getBtn = GetChildComponent<engine::Button>("Board");
    // One button serves both steps: PlayRewardsAnimation opens the box while m_isFromBox is set
    // and claims otherwise.
    if (!getBtn) LogError("the template has no button \"Board\"");
    else AddClickEvent(getBtn.get(), [this] { PlayRewardsAnimation(); });
    ClaimText = GetChildComponent<engine::Text>("ClaimText");
    if (!ClaimText) LogError("the template has no text \"ClaimText\"");
    tapToContinue = ClaimText;
    Title_ = ImageOf("Title");
    engine::GameObject* items = ObjectOf("Items");
    itemBoard = items ? items->transform() : nullptr;
    m_mask = ObjectOf("Mask");
    // Read here, before a claim has faded the backdrop, so that OnPreShow can restore the
    // template's own alpha.
    if (auto* backdrop = m_mask ? m_mask->GetComponent<engine::Image>() : nullptr) m_maskAlpha = backdrop->color.a;
    engine::GameObject* box = ObjectOf("Box");
    m_box = box ? box->transform() : nullptr;
    m_boxClose = ImageOf("Box_Close");
    m_boxOpen1 = ImageOf("Box_Open1");
    m_boxOpen2 = ImageOf("Box_Open2");
    m_boxOpen3 = ImageOf("Box_Open3");
    engine::GameObject* flyBox = ObjectOf("FlyBox");
    m_flyBox = flyBox ? flyBox->transform() : nullptr;
    m_flyBoxIcon = ImageOf("FlyBoxIcon");
    m_flyBoxOpen = ImageOf("FlyBoxOpen");
    m_flyBoxTop = ImageOf("FlyBoxTop");
    engine::GameObject* idle = ObjectOf("UIEffect_NewItem_Idle");
    idleEffect = idle ? idle->transform() : nullptr;
    m_boxIdleEffect = ObjectOf("UIEffect_NewItem_BoxIdle");
    m_flyBoxIdleEffect = ObjectOf("UIEffect_NewItem_FlyBoxIdle");
    m_boxAnim = GetChildComponent<engine::Animation>("BoxRoot");
    if (!m_boxAnim) LogError("the template has no clip animation on \"BoxRoot\"");

    // The slot template stays hidden; the nine slots are its copies, made once.
    engine::GameObject* itemObj = ObjectOf("ItemObj");
    if (itemObj) itemObj->SetActive(false);
    // Without the template or its board the slot references stay null, and the loops over m_items
    // skip such slots.
    if (!itemObj || !itemBoard) return;
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* copy = engine::GameObject::Instantiate(itemObj, itemBoard.get());
        // The names count from one: the slot at index 0 becomes "ItemObj1".
        copy->SetName("ItemObj" + std::to_string(i + 1));
        NewItemObj& slot = m_items[static_cast<std::size_t>(i)];
        slot.trans = copy->transform();
        // Each of the three images has its own "Count" text beneath it, so the text is searched
        // under the image and not under the slot. A missing image leaves both references null.
        auto image = [&](const char* name, engine::Ref<engine::Image>& img, engine::Ref<engine::Text>& text) {
            engine::Transform* t = AppExtensions::FindTransform(copy->transform(), name);
            img = t ? t->gameObject()->GetComponent<engine::Image>() : nullptr;
            engine::Transform* count = t ? AppExtensions::FindTransform(t, "Count") : nullptr;
            text = count ? count->gameObject()->GetComponent<engine::Text>() : nullptr;
        };
        image("Normal", slot.m_normalImg, slot.m_normalText);
        image("Infinite", slot.m_infiniteImg, slot.m_infiniteText);
        image("CollectElement", slot.m_ceImg, slot.m_ceText);
        // The slots are copies of one template, so testing the first covers them all. The other
        // two images are not reported when absent.
        if (i == 0 && (!slot.m_normalImg || !slot.m_normalText))
            LogError("the slot template has no \"Normal\" image with its \"Count\" text");
    }
}

// ---- Show -------------------------------------------------------------------------------------

void UINewItem::OnPreShow() {
    // Starts a new presentation: callbacks that captured an older number no longer unlock, close
    // or end anything. A flight begun under 4 that lands under 5 still destroys its copy, but
    // leaves the new window alone.
    ++m_serial;
    m_itemFlew = false;
    // Loaded ahead of RefreshBox, which sets the box sprites.
    if (m_isFromBox) GameBundleManager::LoadBundleSpriteAtlas("ui/ui_giftboxes");
    // The backdrop fades out as rewards fly; each presentation starts with it dimming again.
    if (auto* backdrop = m_mask ? m_mask->GetComponent<engine::Image>() : nullptr) backdrop->color.a = m_maskAlpha;
    // Must run before RefreshBox, which hides the slots that this call counts and activates.
    RefreshRewardPos();
    RefreshBox();
    GameAudioManager::PlaySound("sound_show_reward");
    if (ClaimText)
        ClaimText->text = LocalizationManager::GetLocalizationStr(m_isFromBox ? "UINewItem_OpenBox" : "UINewItem_GetReward");
    if (Title_) {
        AppExtensions::SetSprite(Title_.get(), TitleSprite(m_title));
        // The native size comes from the sprite, so it is applied only when one was set.
        if (Title_->sprite) Title_->SetNativeSize();
    }
    // The idle effect belongs to rewards already on view. For a box, OpenBox turns on one of the
    // other two effects once the rewards are out.
    SetShown(idleEffect.get(), !m_isFromBox);
    SetShown(m_boxIdleEffect.get(), false);
    SetShown(m_flyBoxIdleEffect.get(), false);
}

// Turns on one of the slot's three images and hides the others. The count goes to all three texts,
// since only the one beneath the visible image can be seen, and setting each active undoes the
// hiding done by an earlier flight.
void UINewItem::FillSlot(int slot, engine::Image* shown, const std::string& sprite, const std::string& count) {
    NewItemObj& s = m_items[static_cast<std::size_t>(slot)];
    for (engine::Image* img : {s.m_normalImg.get(), s.m_infiniteImg.get(), s.m_ceImg.get()}) SetShown(img, img == shown);
    if (shown) AppExtensions::SetSprite(shown, sprite);
    for (engine::Text* text : {s.m_normalText.get(), s.m_infiniteText.get(), s.m_ceText.get()}) {
        if (!text) continue;
        text->text = count;
        text->gameObject()->SetActive(true);
    }
}

// Assigns the haul to slots in a fixed order: money, coins, then items by index. It consumes the
// data from SetItems; without fresh data it logs an error and leaves the slots as they were.
void UINewItem::RefreshRewardPos() {
    if (!m_hasRewardData || !rewardData.available) {
        GameDebug::LogError(kTag, "需要先调用SetItems方法");
        return;
    }
    GameAudioManager::PlaySound("sound_packagepop");
    // Runs parallel to m_items: entry i is the reward class of slot i, which PlayFlyEffect later
    // uses to choose the flight.
    itemTypeArr.clear();
    int used = 0;
    bool overflow = false;
    // Hands out the next slot index and records its class, or returns -1 once nine are taken. With
    // money, coins and one heart, the slots are 0 Money, 1 Coin and 2 MaxHeart.
    auto next = [&](SlotClass kind) -> int {
        if (used >= kSlotCount) {
            overflow = true;
            return -1;
        }
        itemTypeArr.push_back(kind);
        return used++;
    };
    if (rewardData.moneys >= 1) {
        const int s = next(ResType::Money);
        if (s >= 0) {
            const NewItemObj& slot = m_items[static_cast<std::size_t>(s)];
            const std::string count = "x" + std::to_string(rewardData.moneys);
            if (m_useCollectElementIcon) FillSlot(s, slot.m_ceImg.get(), "c_item_gems", count);
            else FillSlot(s, slot.m_normalImg.get(), "c_item_gems", count);
        }
    }
    if (rewardData.coins > 0) {
        const int s = next(ResType::Coin);
        if (s >= 0) FillSlot(s, m_items[static_cast<std::size_t>(s)].m_normalImg.get(), "c_coin_1", "x" + std::to_string(rewardData.coins));
    }
    for (int i = 0; i < GameRewardManager::kItemSlots; ++i) {
        const int amount = rewardData.items[static_cast<std::size_t>(i)];
        // The index is the item's id, so a zero amount means this item is not in the haul.
        if (amount <= 0) continue;
        const auto item = static_cast<GameItem>(i);
        CommonReward reward;
        reward.type = ResType::Item;
        reward.gameItem = item;
        // For an infinite item the amount is a duration, so it goes into timeLimit and GetCountStr
        // receives no count.
        if (GameUitil::IsInfiniteItem(item)) reward.timeLimit = amount;
        else reward.count = amount;
        // Both heart items are classed as MaxHeart, which sends them to the heart icon and not to
        // the start button.
        const bool heart = item == GameItem::Item_InfiniteHeart || item == GameItem::Item_AddOneHeart;
        const int s = next(heart ? ResType::MaxHeart : ResType::Item);
        if (s < 0) continue;
        const NewItemObj& slot = m_items[static_cast<std::size_t>(s)];
        // Collect-element art is used for items only outside a box. Otherwise an infinite item
        // takes the infinite image and the rest the normal one.
        engine::Image* shown = m_useCollectElementIcon && !m_isFromBox ? slot.m_ceImg.get()
                               : GameUitil::IsInfiniteItem(item)      ? slot.m_infiniteImg.get()
                                                                      : slot.m_normalImg.get();
        FillSlot(s, shown, GetIconStr(reward, false), GetCountStr(reward));
    }
    if (overflow)
        GameDebug::LogError(kTag, "the haul has more kinds than the window's " + std::to_string(kSlotCount) +
                                      " slots; the first " + std::to_string(kSlotCount) + " are shown (all of it was granted)");
    m_totalGetCount = used;
    // Placement needs a second pass because a slot's position depends on the final count. Three
    // unboxed slots go to (-331, -123), (0, 64) and (331, -123); unused slots are hidden.
    for (int i = 0; i < kSlotCount; ++i) {
        engine::Transform* t = m_items[static_cast<std::size_t>(i)].trans.get();
        if (!t) continue;
        t->gameObject()->SetActive(i < used);
        if (i < used) PlaceAt(t, V3(SlotPosition(used, i, m_isFromBox)));
    }
    if (used == 0) GameDebug::LogError(kTag, "the haul fills no slot; the claim closes the window as an empty one");
    // Marks the haul as shown, so showing the window again without SetItems takes the error path
    // at the top.
    rewardData.available = false;
}

// Sets up the gift box, or hides both kinds of box for a plain haul. It either flies the box in
// from m_flyBoxTrans with input locked, or leaves it standing ready to be tapped.
void UINewItem::RefreshBox() {
    if (!m_isFromBox) {
        SetShown(m_box.get(), false);
        SetShown(m_flyBox.get(), false);
        SetPrompt(true);
        return;
    }
    // Positions are already set, but the rewards stay out of sight until OpenBox starts each
    // slot's jump.
    for (int i = 0; i < m_totalGetCount; ++i) SetShown(m_items[static_cast<std::size_t>(i)].trans.get(), false);
    // The id picks the sprite set: box 3 uses "c_gift_3_close" and its siblings.
    const std::string gift = "c_gift_" + std::to_string(m_boxId);
    if (boxType == 0) {
        SetShown(m_box.get(), true);
        AppExtensions::SetSprite(m_boxClose.get(), gift + "_close");
        AppExtensions::SetSprite(m_boxOpen1.get(), gift + "_open1");
        AppExtensions::SetSprite(m_boxOpen2.get(), gift + "_open2");
        AppExtensions::SetSprite(m_boxOpen3.get(), gift + "_open3");
        SetShown(m_flyBox.get(), false);
    } else {
        SetShown(m_box.get(), false);
        SetShown(m_flyBox.get(), true);
        AppExtensions::SetSprite(m_flyBoxIcon.get(), gift + "_close");
        AppExtensions::SetSprite(m_flyBoxOpen.get(), gift + "_openbox");
        AppExtensions::SetSprite(m_flyBoxTop.get(), gift + "_opentop");
        ResetClip(kClipClose);
    }
    engine::Transform* from = m_flyBoxTrans.get();
    // With no starting point there is no flight to wait for, so the prompt and the idle clip start
    // immediately.
    if (!from) {
        SetPrompt(true);
        ResetClip(kClipClose);
        PlayClip(kClipCloseIdle);
        return;
    }
    // Taps are held back until the flight completes, since PlayRewardsAnimation would otherwise
    // open a box that is still moving.
    LockEvent();
    m_isBoxFlying = true;
    SetPrompt(false);
    engine::GameObject* icon = m_flyBoxIcon ? m_flyBoxIcon->gameObject() : nullptr;
    // The icon's resting place is the target, so it is read before the flight moves the icon.
    const engine::Vector3 to = icon ? icon->transform()->position() : engine::Vector3::zero();
    const int serial = m_serial;
    // The box starts at the source's position and local scale and ends at its own place at scale
    // one.
    AgileManager::Mode2("UI_BoxFly", icon)
        .ScaleFromTo(from->localScale, engine::Vector3::one())
        .MoveFromTo(from->position(), to)
        .OnAllComplete([this, self = Self(), serial] {
            // Tested before the serial, because reading m_serial already needs a living window.
            if (self.expired()) return;
            if (serial != m_serial) return;
            m_isBoxFlying = false;
            UnLockEvent();
            SetPrompt(true);
            // Both tests are repeated after the wait: within that half second the window may be
            // destroyed or shown again.
            Timer::AddDelayFunc(0.5f, [this, self = Self(), serial] {
                if (!self.expired() && serial == m_serial) PlayClip(kClipCloseIdle);
            });
        })
        .Play();
}

void UINewItem::OnShowOver() {
    // The show can finish before the box lands, so the lock is applied again; the flight's
    // completion releases it.
    if (m_isBoxFlying) LockEvent();
    // A title holds for one presentation only. OnPreShow has already used it by now.
    m_title = ETitle::Default;
}

void UINewItem::OnPreHide() {
    SetShown(idleEffect.get(), false);
    SetShown(m_boxIdleEffect.get(), false);
    SetShown(m_flyBoxIdleEffect.get(), false);
    PlayClip(kClipHide);
}

// ---- Measurement ------------------------------------------------------------------------------

engine::Vector2 UINewItem::GetRewardPos(bool isBox) {
    engine::Transform* root = transform();
    if (!root) return engine::Vector2::zero();
    const engine::Vector3 scale = root->localScale;
    // World positions include the root's scale, so it is set to one for the measurement. No path
    // returns before it is restored.
    root->localScale = engine::Vector3::one();
    engine::Vector3 at = engine::Vector3::zero();
    if (isBox) {
        if (m_box) at = m_box->position();
    } else if (engine::Transform* first = m_items[0].trans.get()) {
        PlaceAt(first, engine::Vector3(0.0f, -23.0f, 0.0f));
        at = first->position();
    }
    root->localScale = scale;
    return {at.x, at.y};
}

// ---- Claim ------------------------------------------------------------------------------------

void UINewItem::PlayRewardsAnimation() {
    if (m_isFromBox) {
        OpenBox();
        return;
    }
    SetPrompt(false);
    // The class list and the collect-element mode belong to this claim: they are taken before any
    // completion runs, since a completion may start the next presentation at once.
    std::vector<SlotClass> kinds;
    // The swap leaves itemTypeArr empty for the next presentation while this claim keeps its own
    // list.
    kinds.swap(itemTypeArr);
    m_flyCollectElement = m_useCollectElementIcon;
    m_useCollectElementIcon = false;
    if (m_totalGetCount > 0 && ShouldFly()) {
        // The HUD is brought up before the flights, which read their targets from it.
        RewardHudLink::Show(nullptr);
        PlayFlyEffect(kinds);
        return;
    }
    if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Finished();
    CloseWindow();
    // Without flights no landing sends the amounts to the HUD, so the coin and money displays are
    // refreshed here by adding zero.
    if (m_refreshRes) {
        LocalUser::RefreshAddCoin(0);
        LocalUser::RefreshAddMoney(0);
    }
    // Moved out and cleared before the call: the callback may start another presentation that
    // installs its own, and clearing afterwards would erase it.
    std::function<void()> callback = std::move(m_onGetRewardComplete);
    m_onGetRewardComplete = nullptr;
    if (callback) callback();
}

// Flights need the HUD in view: the player is on the map's main page, the window is shown as a
// pop, and no other pop is current.
bool UINewItem::ShouldFly() const {
    if (m_disableFly || !InMap()) return false;
    if (ShowMode() != WindowMode::Pop) return false;
    UIWindow* current = UIWindowManager::CurrentPop();
    if (current && current != this) return false;
    return RewardHudLink::CurrentPage() == RewardHudLink::kMainPage;
}

// Plays the opening clip and sends the hidden slots from the box to their places. Input stays
// locked until the last slot has arrived, and the next tap then claims.
void UINewItem::OpenBox() {
    LockEvent();
    PlayClip(kClipOpen);
    // Whichever box RefreshBox left active decides the starting point here and the idle effect in
    // the callback.
    const bool flying = m_flyBox && m_flyBox->gameObject()->activeSelf();
    engine::Transform* fromT = flying ? (m_flyBoxIcon ? m_flyBoxIcon->transform() : nullptr)
                                      : (m_boxClose ? m_boxClose->transform() : nullptr);
    const engine::Vector3 from = fromT ? fromT->position() : engine::Vector3::zero();
    const int serial = m_serial;
    // Finishes the opening. It is called from the last slot's completion, or directly when there
    // is no such jump to wait for.
    auto opened = [this, self = Self(), serial, flying] {
        if (self.expired()) return;
        if (serial != m_serial) return;
        UnLockEvent();
        SetShown(flying ? m_flyBoxIdleEffect.get() : m_boxIdleEffect.get(), true);
        PlayClip(kClipOpenIdle);
    };
    const int count = m_totalGetCount;
    // An empty haul starts no jump, so the lock has to be released here.
    if (count == 0) opened();
    for (int i = 0; i < count; ++i) {
        engine::Transform* slot = m_items[static_cast<std::size_t>(i)].trans.get();
        if (!slot) {
            // The last slot carries the finishing step, so it must still run when that slot is
            // missing.
            if (i == count - 1) opened();
            continue;
        }
        // The target is the slot's current position, set earlier by RefreshRewardPos, so it must
        // be read before the jump moves the slot.
        AgileManager::BaseMode& jump = AgileManager::Mode2("Reward_Jump_Parent", slot->gameObject())
                                           .MoveFromTo(from, slot->position())
                                           .Delay(0.2f)
                                           .OnStart([slot = engine::Ref<engine::Transform>(slot)] {
                                               if (slot) slot->gameObject()->SetActive(true);
                                           });
        // Each slot ends where the layout puts it, whatever the jump's path left.
        const engine::Vector3 home = V3(SlotPosition(count, i, true));
        // Only the final index finishes the opening; with three slots that is index 2.
        const bool last = i == count - 1;
        jump.OnAllComplete([self = Self(), slot = engine::Ref<engine::Transform>(slot), home, last, opened] {
            if (self.expired()) return;
            PlaceAt(slot.get(), home);
            if (last) opened();
        });
        jump.Play();
    }
    // From here on the board's next tap takes the claim path. The slot positions above pass true
    // for the box layout and do not depend on this flag.
    m_isFromBox = false;
    if (ClaimText) ClaimText->text = LocalizationManager::GetLocalizationStr("UINewItem_GetReward");
}

// ---- Flights ----------------------------------------------------------------------------------

void UINewItem::CloseWindow() {
    if (!Activite()) return;
    if (ShowMode() == WindowMode::Normal) {
        UIWindowManager::Hide<UINewItem>(this);
    } else if (UIWindowManager::CurrentPop() == this) {
        UIWindowManager::ClosePop();
    } else {
        SetHideMode(ShowMode());
        Hide(true);
    }
}

// The manager is told first, so a callback that starts the next presentation finds this one
// finished. The callback is detached before it runs, for the same reason as in
// PlayRewardsAnimation.
void UINewItem::EndPresentation() {
    if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Finished();
    std::function<void()> callback = std::move(m_onGetRewardComplete);
    m_onGetRewardComplete = nullptr;
    if (callback) callback();
}

// Starts one flight per visible slot. The kinds list is the claim's own copy, indexed like
// m_items.
void UINewItem::PlayFlyEffect(const std::vector<SlotClass>& kinds) {
    if (m_mask) AgileManager::Mode2("UINewItem_MaskAlpha", m_mask.get()).Play();
    // The last visible slot closes the window and ends the presentation, so it must be known
    // before the first flight starts. If slots 0 and 1 are active and slot 2 is not, slot 1 takes
    // that role.
    int lastShown = -1;
    for (std::size_t i = 0; i < kinds.size() && i < m_items.size(); ++i) {
        engine::Transform* t = m_items[i].trans.get();
        if (t && t->gameObject()->activeSelf()) lastShown = static_cast<int>(i);
    }
    if (lastShown < 0) {
        // Nothing on show to fly: the claim ends as a closed one would.
        CloseWindow();
        EndPresentation();
        return;
    }
    for (int i = 0; i <= lastShown; ++i) {
        engine::Transform* t = m_items[static_cast<std::size_t>(i)].trans.get();
        if (!t || !t->gameObject()->activeSelf()) continue;
        const SlotClass kind = kinds[static_cast<std::size_t>(i)];
        // Money leaves as a burst of diamonds, while other classes fly as a copy of their slot.
        if (kind == ResType::Money) FlyDiamonds(i, i == lastShown);
        else FlySlot(i, kind, i == lastShown);
    }
}

// Flies a copy of the slot to the HUD element for its class and hides the original when the flight
// starts. For the last slot, the start of the flight closes the window and its landing ends the
// presentation.
void UINewItem::FlySlot(int index, SlotClass kind, bool last) {
    NewItemObj& slot = m_items[static_cast<std::size_t>(index)];
    for (engine::Text* text : {slot.m_normalText.get(), slot.m_infiniteText.get(), slot.m_ceText.get()})
        SetShown(text, false);
    const RewardHudLink::Targets hud = RewardHudLink::GetTargets();
    // Coins are the default target; items and hearts replace it below.
    engine::Vector3 to = hud.coinPos;
    engine::GameObject* trigger = hud.coinIcon;
    if (kind == ResType::Item) {
        to = hud.itemPos;
        trigger = hud.startBtn;
        GameAudioManager::PlaySound("sound_getreward");
        m_itemFlew = true;
    } else if (kind == ResType::MaxHeart) {
        to = hud.heartPos;
        trigger = hud.heartIcon;
        GameAudioManager::PlaySound("sound_getheart");
    }
    // In collect-element mode the counts travel with the reward, except for coins. This is settled
    // before the slot is copied, so the copy shows the same texts.
    if (kind != ResType::Coin && m_flyCollectElement) {
        for (engine::Text* text : {slot.m_normalText.get(), slot.m_infiniteText.get(), slot.m_ceText.get()})
            SetShown(text, true);
    }
    engine::GameObject* copy = engine::GameObject::Instantiate(slot.trans->gameObject(), slot.trans->parent());
    copy->SetName(slot.trans->gameObject()->name() + "_Fly");
    // The copy has the same parent as the slot, so the slot's local position puts it exactly on
    // top.
    PlaceAt(copy->transform(), slot.trans->localPosition);
    const engine::Ref<engine::GameObject> flying(copy);
    const engine::Ref<engine::Transform> shownSlot = slot.trans;
    const int serial = m_serial;
    // Captured by value, since the next presentation may change m_refreshRes before this flight
    // lands.
    const bool refreshRes = m_refreshRes;
    AgileManager::BaseMode& flight = AgileManager::Mode1("ItemFly").Object(copy).MoveFromTo(slot.trans->position(), to);
    // Without a HUD icon the flight still runs, only without the end trigger.
    if (trigger) flight.OpenEndTrigger().SetTriggers("ItemFly_Icon", trigger);
    flight
        .OnStart([this, self = Self(), shownSlot, last, serial] {
            if (self.expired()) return;
            if (shownSlot) shownSlot->gameObject()->SetActive(false);
            // The window closes as the last reward leaves, not when it arrives.
            if (last && serial == m_serial) CloseWindow();
        })
        .OnAllComplete([this, self = Self(), flying, kind, last, serial, refreshRes] {
            if (self.expired()) return;
            GameAudioManager::PlaySound("sound_collect");
            if (kind == ResType::Coin && refreshRes) {
                const GameRewardManager* rewards = GameRewardManager::Instance();
                // The message carries the manager's coin amount, or 0 when there is no manager.
                MessageCenter::SendMessage(MessageName::ON_COIN_ADD, {rewards ? rewards->GetCoins() : 0});
            } else if (kind == ResType::MaxHeart) {
                MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE, {});
            }
            if (last && serial == m_serial) {
                // Read before EndPresentation, whose callback may show the window again, and
                // OnPreShow clears m_itemFlew.
                const bool itemFlew = m_itemFlew;
                EndPresentation();
                if (itemFlew) {
                    // The targets are fetched again because the callback has just run and the HUD
                    // may have changed since the flight began.
                    const RewardHudLink::Targets targets = RewardHudLink::GetTargets();
                    if (targets.startBtn) {
                        auto hit = EffectManager::CreateEffect<ParticleEffect>("UIEffect_HUDButton_Hit");
                        hit->SetTarget(targets.startBtn->transform(), false, false)
                            .SetOffset(0.0f, 125.0f, 0.0f)
                            .SetScale(100.0f, 100.0f, 100.0f);
                        hit->Play();
                    }
                }
            }
            // Done whether or not the presentation is still current, as this callback is what
            // removes the copy.
            if (engine::GameObject* c = flying.get()) engine::Object::Destroy(c);
        })
        .Play();
}

// Replaces the slot with a pooled burst and flies its images to the money icon one after another.
// The last image to start closes the window, and the last to land returns the burst and ends the
// presentation, both steps only for the last slot where they concern the window.
void UINewItem::FlyDiamonds(int index, bool last) {
    NewItemObj& slot = m_items[static_cast<std::size_t>(index)];
    for (engine::Text* text : {slot.m_normalText.get(), slot.m_infiniteText.get(), slot.m_ceText.get()})
        SetShown(text, false);
    const int serial = m_serial;
    engine::GameObject* burst = AgileManager::Pool().CreateTemplate(kBurst, slot.trans->parent(), SceneObjectPool::CacheLevel::NoRelease, false);
    std::vector<engine::Image*> images;
    if (burst) {
        PlaceAt(burst->transform(), slot.trans->localPosition);
        burst->transform()->localScale = engine::Vector3::one();
        burst->SetActive(true);
        for (engine::Image* img : burst->GetComponentsInChildren<engine::Image>()) {
            // The search can also return an image on the burst's own object, which is the
            // container and must not fly.
            if (img->gameObject() != burst) images.push_back(img);
        }
    }
    slot.trans->gameObject()->SetActive(false);
    if (images.empty()) {
        // Without a burst to fly the diamonds have landed: the window closes and, for the last
        // slot, the presentation ends.
        GameDebug::LogError(kTag, burst ? std::string("the burst \"") + kBurst + "\" has no images; its diamonds count as landed"
                                        : std::string("no burst \"") + kBurst + "\" in the pool; its diamonds count as landed");
        if (burst) AgileManager::Pool().BackToPool(burst, SceneObjectPool::BackPoolMode::Hide);
        // No image will land to report a part, so the full amount is sent in one message.
        if (m_refreshRes) MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {rewardData.moneys});
        if (last) {
            CloseWindow();
            EndPresentation();
        }
        return;
    }
    const RewardHudLink::Targets hud = RewardHudLink::GetTargets();
    const int count = static_cast<int>(images.size());
    const int share = rewardData.moneys / count;
    const engine::Ref<engine::GameObject> burstRef(burst);
    // The counter is shared by the completions of all images and outlives this method, so it lives
    // on the heap and goes away with the last callback.
    auto landed = std::make_shared<int>(0);
    for (int k = 0; k < count; ++k) {
        const engine::Ref<engine::Image> image(images[static_cast<std::size_t>(k)]);
        const bool lastImage = k == count - 1;
        AgileManager::BaseMode& flight = AgileManager::Mode1("ItemFly_Diamond1")
                                             .Image("c_diamond_1")
                                             .MoveFromTo(image->transform()->position(), hud.moneyPos)
                                             .Delay(kDiamondSpacing * static_cast<float>(k));
        if (hud.moneyIcon) flight.OpenEndTrigger().SetTriggers("ItemFly_Icon", hud.moneyIcon);
        flight
            .OnStart([this, self = Self(), image, last, lastImage, serial] {
                if (self.expired()) return;
                // The template image is hidden once its flight starts, so the diamond is not seen
                // in two places.
                if (image) image->gameObject()->SetActive(false);
                if (last && lastImage && serial == m_serial) CloseWindow();
            })
            .OnAllComplete([this, self = Self(), landed, count, share, last, serial, burstRef] {
                if (self.expired()) return;
                if (m_refreshRes) MessageCenter::SendMessage(MessageName::ON_MONEY_ADD, {share});
                // Counts landings instead of relying on the last index, so the cleanup waits for
                // every image whatever the order of arrival.
                if (++*landed < count) return;
                // The burst goes back to the pool with its images shown again for the next use.
                if (engine::GameObject* b = burstRef.get()) {
                    // The argument true includes inactive objects; without it the images hidden at
                    // the start of their flights would be passed over.
                    for (engine::Image* img : b->GetComponentsInChildren<engine::Image>(true)) img->gameObject()->SetActive(true);
                    AgileManager::Pool().BackToPool(b, SceneObjectPool::BackPoolMode::Hide);
                }
                // The burst has gone back to the pool by now, so a callback that starts another
                // presentation can draw it again.
                if (last && serial == m_serial) EndPresentation();
            })
            .Play();
    }
}

// ---- The builder's presenter ------------------------------------------------------------------

bool UINewItem::Present(RewardWindowLink::Request request) {
    UIWindowManager* manager = UIWindowManager::Instance();
    if (!manager) return false;
    // An existing window is reused. Only when there is none does the current state's companion set
    // supply one.
    auto* window = dynamic_cast<UINewItem*>(manager->TryGetWindow(kClassName));
    if (!window) {
        StateCompanionSet* companions = CurrentCompanions();
        if (!companions || !GameBundleManager::GetTemplate(kClassName)) return false;
        window = companions->UI.Get<UIWindowManager, UINewItem>();
        if (!window) return false;
    }
    // The options are set before the window is shown because OnPreShow reads them. Each is given a
    // value, so a reused window keeps nothing from its previous request.
    window->FlyBox(request.flyBox)
        .BoxId(request.boxId)
        .BoxType(request.boxType)
        .SetTitle(request.title)
        .SetItems(request.coins, request.moneys, request.items)
        .UseCollectElementIcon(false)
        .OnGetRewardComplete(std::move(request.onComplete))
        .RefreshResource(request.refreshRes)
        .DisableFly(request.disableFly);
    switch (request.mode) {
        case WindowMode::PopSub: UIWindowManager::PopSub<UINewItem>(window); break;
        case WindowMode::Normal: UIWindowManager::Show<UINewItem>(window); break;
        // Handles WindowMode::Pop and any mode without a case of its own.
        default: UIWindowManager::Pop<UINewItem>(window); break;
    }
    return true;
}

// Must run before rewards are requested through RewardWindowLink, which reaches this window only
// through the installed function.
void InstallRewardWindow() { RewardWindowLink::Install(&UINewItem::Present); }
