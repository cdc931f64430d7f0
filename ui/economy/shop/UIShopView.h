#pragma once
// The shop page: one reusable list of shop entries built into a transform its host gives it. The
// shop window (UIShop) and the map HUD's shop page each host one. From top to bottom it lists the
// remove-ads notice, the battle pass ticket, the free daily gift (the HUD page only), packages,
// diamond packs and a more-offers button; every buy button starts a store purchase of its shop
// entry through ShopManager.
//
// The list is built once by Init from the shop catalogue: each diamond pack and package is a copy
// of its template ("CoinItem", "PackageItem1" for packages of eight rewards, "PackageItem2" for
// nine), named "ShopItem" + its shop id so scripts and tests find its buttons. Refresh places the
// visible entries under "Content" by sibling index and moves the others back under the page root,
// hidden, so the content's layout group lists exactly the shown entries in their order.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/settings/records/FeatureSettings.h"

class UIShopView {
public:
    static constexpr const char* kClassName = "UIShopView";
    // The error logged for a package whose contents hold neither 8 nor 9 rewards.
    static constexpr const char* kPackageConfigError = "商店礼包配置错误：";
    // The error logged when a refresh finds no purchase source set.
    static constexpr const char* kNoSourceError = "没有设置购买来源!";
    static constexpr int kSlotCount = 8;

    enum class PopFrom { UIShop = 0, HUDShopBoard = 1 };
    // The host's way of wiring a button to an action (its guarded click wiring).
    using AddClick = std::function<void(engine::Button*, std::function<void()>)>;

    // A diamond pack.
    class CoinItem {
    public:
        CoinItem(const ShopItemConfig::ShopItem& item, engine::Transform* trans);
        void Refresh();
        void Hide();

        ShopItemConfig::ShopItem shopItem;
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Text> count;
        engine::Ref<engine::Text> price;
        engine::Ref<engine::GameObject> doubleTag;
        engine::Ref<engine::Text> fakeDiamondCount;
        engine::Ref<engine::Button> btn;
    };

    // A package: a diamond count, up to eight item slots and a title in the entry's look.
    class PackageItem {
    public:
        PackageItem(const ShopItemConfig::ShopItem& entry, engine::Transform* trans);
        ~PackageItem();
        PackageItem(const PackageItem&) = delete;
        PackageItem& operator=(const PackageItem&) = delete;
        void Refresh();
        void RefreshTitle();
        void PlayShowAnim();
        void Hide();

        ShopItemConfig::ShopItem shopItem;
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Image> bg;
        engine::Ref<engine::Image> bgNormal;
        engine::Ref<engine::Image> bgTimeLimit;
        engine::Ref<engine::Image> bgHeart;
        engine::Ref<engine::Image> diamondIcon;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> diamondCount;
        engine::Ref<engine::Text> priceText;
        std::array<engine::Ref<engine::GameObject>, kSlotCount> item;
        std::array<engine::Ref<engine::Image>, kSlotCount> itemImage;
        std::array<engine::Ref<engine::Text>, kSlotCount> itemCount;
        engine::Ref<engine::Button> btn;
        // How many slot rewards the last refresh had to leave out (the entry has only eight slots).
        int droppedRewards = 0;
    };

    class MoreOffersItem {
    public:
        explicit MoreOffersItem(engine::Transform* trans);
        void Hide();
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Button> buttonExtra;
    };

    class BattlePassItem {
    public:
        explicit BattlePassItem(engine::Transform* trans);
        void Refresh();
        void Hide();
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Button> buttonGet;
        engine::Ref<engine::Text> textPrice;
    };

    class DailyGiftItem {
    public:
        explicit DailyGiftItem(engine::Transform* trans);
        void Refresh();
        void Hide();
        engine::Ref<engine::Transform> transform;
        engine::Ref<engine::Image> itemIcon;
        engine::Ref<engine::Text> itemCount;
        engine::Ref<engine::Button> buttonGet;
        engine::Ref<engine::GameObject> claimed;
        engine::Ref<engine::Text> claimCountDown;
        engine::Ref<engine::GameObject> effect;
    };

    UIShopView() = default;
    UIShopView(const UIShopView&) = delete;
    UIShopView& operator=(const UIShopView&) = delete;

    // Binds the page under `trans` and builds the entry list; once per host.
    void Init(PopFrom from, engine::Transform* trans, AddClick addClick);
    // Orders and fills the visible entries: with `extraView` false at most two packages, two
    // diamond packs and the more-offers button; with it true every entry not sold out.
    void Refresh(bool extraView);
    // The daily gift's countdown; the host calls it once a frame.
    void Update();
    // Scrolls the list to its top.
    void ResetContent();
    void SetSelfActive(bool active);

    // The shop page on the HUD asks to hear of a claimed daily gift, to refresh itself and mark
    // the claim for the purchase analytics.
    std::function<void()> onDailyGiftClaimed;

    PopFrom from = PopFrom::UIShop;
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Transform> content;
    std::vector<std::unique_ptr<PackageItem>> packageItems;
    std::vector<std::unique_ptr<CoinItem>> coinItems;
    std::unique_ptr<MoreOffersItem> moreOffersItem;
    std::unique_ptr<BattlePassItem> battlePassItem;
    std::unique_ptr<DailyGiftItem> dailyGiftItem;
    engine::Ref<engine::Transform> noAdsItem;
    AddClick addClick;

    // The name of `from` as the error lines tag it ("UIShop" or "HUDShopBoard").
    static const char* FromName(PopFrom from);
    // The shown entries under "Content", in their order (tests and tools).
    std::vector<std::string> ShownEntries() const;

private:
    // Puts an entry under the content at the running index and shows it.
    void Place(engine::Transform* entry, int& index);
    // Moves an entry back under the page root and hides it.
    void Remove(engine::Transform* entry);
    void BuildList();
    void Wire(engine::Button* button, std::function<void()> action);
    void ClaimDailyGift();

    engine::Ref<engine::Transform> m_coinTemplate;
    engine::Ref<engine::Transform> m_packageTemplate1;
    engine::Ref<engine::Transform> m_packageTemplate2;
};
