#pragma once
// The reward window: presents a haul that the reward builder collected (money, coins and items,
// whose balances have already changed) in up to nine slots, optionally coming out of a gift box.
// One tap on the board claims: on the map's main HUD page, for a window popped as the current
// pop, the rewards then fly to their HUD counters; otherwise the window simply closes. When the
// presentation ends the window resets the reward builder and only then runs the completion, so
// the completion may start a new reward flow.
//
// A gift box stands (box type 0) or flies in from a given transform (any other type); the first
// tap opens it and the slots jump out, the second tap claims. Diamonds fly as the pooled burst
// "Effect_Diamond5", one diamond per image of the burst, 0.05 s apart.
//
// Missing content never leaves the window open or the reward flow running: a burst that the pool
// cannot give, or one without images, counts as landed at once; a haul that fills no slot closes
// as an empty one; both are logged.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/GameRewardManager.h"
#include "economy/RewardTitles.h"
#include "economy/RewardWindowLink.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Animation.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "presentation/windows/UIWindowManager.h"

class UINewItem final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UINewItem";
    static constexpr const char* kTag = "UINewItem";
    static constexpr int kSlotCount = 9;
    using ETitle = RewardTitle;

    // The display class of a slot.
    using SlotClass = ResType;

    // One slot: its transform, its three images and the count text under each.
    struct NewItemObj {
        engine::Ref<engine::Transform> trans;
        engine::Ref<engine::Image> m_normalImg;
        engine::Ref<engine::Image> m_infiniteImg;
        engine::Ref<engine::Image> m_ceImg;
        engine::Ref<engine::Text> m_normalText;
        engine::Ref<engine::Text> m_infiniteText;
        engine::Ref<engine::Text> m_ceText;
    };

    // The haul of one presentation, copied when the builder hands it over.
    struct RewardData {
        int coins = 0;
        int moneys = 0;
        std::vector<int> items;
        bool available = true;
    };

    // The sprite of a title.
    static const char* TitleSprite(ETitle title);
    // The local position of slot `index` when `count` slots are in use (1 to 9); zero otherwise.
    static engine::Vector2 SlotPosition(int count, int index, bool withBox);

    // Builder options; each returns the window.
    UINewItem& UseCollectElementIcon(bool b);
    UINewItem& FlyBox(engine::Transform* flyBox);
    UINewItem& BoxId(int id);
    UINewItem& BoxType(int type);
    UINewItem& OnGetRewardComplete(std::function<void()> action);
    UINewItem& DisableFly(bool disable);
    UINewItem& RefreshResource(bool refreshRes);
    // Applies to the next show only.
    UINewItem& SetTitle(ETitle title);
    // A new haul; it must precede every show.
    UINewItem& SetItems(int coins, int money, const std::vector<int>& rewards);

    // Where the window shows the reward, measured with the window at scale 1.
    engine::Vector2 GetRewardPos(bool isBox);

    // The claim, bound to the board: opens the box on the first tap of a box, else claims.
    void PlayRewardsAnimation();

    // What tests and tools read.
    int SlotsInUse() const { return m_totalGetCount; }
    const std::vector<SlotClass>& SlotClasses() const { return itemTypeArr; }
    const NewItemObj& Slot(int i) const { return m_items[static_cast<std::size_t>(i)]; }
    bool IsFromBox() const { return m_isFromBox; }
    bool IsBoxFlying() const { return m_isBoxFlying; }
    ETitle Title() const { return m_title; }

    // Configures and opens the current state's reward window for the builder; false when the
    // state has none.
    static bool Present(RewardWindowLink::Request request);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;

private:
    void RefreshRewardPos();
    void RefreshBox();
    void FillSlot(int slot, engine::Image* shown, const std::string& sprite, const std::string& count);
    void OpenBox();
    void PlayFlyEffect(const std::vector<SlotClass>& kinds);
    void FlySlot(int slot, SlotClass kind, bool last);
    void FlyDiamonds(int slot, bool last);
    // The window goes: hidden when it was shown Normal, else its pop closes.
    void CloseWindow();
    // The end of the presentation: the builder resets, then the completion runs once.
    void EndPresentation();
    bool ShouldFly() const;
    engine::Image* ImageOf(const char* name);
    engine::GameObject* ObjectOf(const char* name);
    void SetShown(engine::Component* c, bool on);
    void SetShown(engine::GameObject* o, bool on);
    void SetPrompt(bool on);
    void PlayClip(const char* clip);
    void ResetClip(const char* clip);

    engine::Ref<engine::Button> getBtn;
    engine::Ref<engine::Transform> itemBoard;
    std::array<NewItemObj, kSlotCount> m_items;
    engine::Ref<engine::Text> tapToContinue;
    std::vector<SlotClass> itemTypeArr;
    std::function<void()> m_onGetRewardComplete;
    int m_totalGetCount = 0;
    bool m_isFromBox = false;
    bool m_isBoxFlying = false;
    int boxType = 0;
    int m_boxId = 0;
    engine::Ref<engine::Transform> m_flyBoxTrans;
    engine::Ref<engine::GameObject> m_mask;
    engine::Ref<engine::Transform> m_box;
    engine::Ref<engine::Image> m_boxClose, m_boxOpen1, m_boxOpen2, m_boxOpen3;
    engine::Ref<engine::Transform> m_flyBox;
    engine::Ref<engine::Image> m_flyBoxIcon, m_flyBoxOpen, m_flyBoxTop;
    bool m_useCollectElementIcon = false;
    engine::Ref<engine::Text> ClaimText;
    engine::Ref<engine::Image> Title_;
    engine::Ref<engine::Transform> idleEffect;
    engine::Ref<engine::Animation> m_boxAnim;
    engine::Ref<engine::GameObject> m_boxIdleEffect, m_flyBoxIdleEffect;
    bool m_disableFly = false;
    bool m_refreshRes = true;
    bool m_hasRewardData = false;
    RewardData rewardData;
    ETitle m_title = ETitle::Default;
    // An item flew in this claim, so the start button plays its hit when the last one lands.
    bool m_itemFlew = false;
    // The collect-element mode of the claim in flight (the window's own is off after each tap).
    bool m_flyCollectElement = false;
    float m_maskAlpha = 1.0f;
    // Counts presentations, so a flight of an earlier one never ends a later one.
    int m_serial = 0;
    // Lives as long as the window: callbacks of flights and timers hold a weak copy and do nothing
    // once the window has gone with its state.
    std::weak_ptr<int> Self() const { return m_alive; }
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Installs the window as the reward builder's presenter (run at start with the common windows).
void InstallRewardWindow();
