/*
 * Builds the shop page's list from the catalogue and lays it out anew on each refresh. Init must
 * come first: it finds the page's nodes, wires the buttons and clones one hidden entry per listed
 * product from the templates. Refresh then chooses which entries show, moving those into the
 * content list and parking the rest, hidden, under the page itself. A shared running index gives
 * the order, so the steps of Refresh must stay in the sequence of the list. The entry types hold
 * the children of one row each and tolerate missing ones.
 */
#include "ui/economy/shop/UIShopView.h"

#include <string>
#include <utility>

#include "economy/GameRewardManager.h"
#include "economy/offers/ShopDailyGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopManager.h"
#include "engine/render/Animation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/settings/WFProject.h"
#include "framework/settings/records/PurchaseSettings.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/text/Utf8Text.h"
#include "player/GlobalVars.h"
#include "presentation/effects/AnimationExtensions.h"
#include "presentation/windows/UIWindows.h"
#include "services/AdsAdapter.h"
#include "services/WrenfoldPlugin.h"
#include "ui/level/LevelWindowSupport.h"

namespace {

constexpr const char* kTag = "UIShopView";
constexpr const char* kBattlePassTicketWindow = "UIBattlePassTicket";

// Null passes through: a null parent or a missing node gives null, and the setters below ignore
// it. That is why a page with a missing child still works without that part.
template <class T>
T* Child(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->GetComponent<T>() : nullptr;
}

engine::GameObject* ChildObject(engine::Transform* parent, std::string_view name) {
    engine::Transform* t = parent ? AppExtensions::FindTransform(parent, name) : nullptr;
    return t ? t->gameObject() : nullptr;
}

void SetText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

void HideEntry(engine::Transform* entry) {
    if (entry) entry->gameObject()->SetActive(false);
}

std::string StorePrice(int purchaseCode) {
    const PurchaseManager* purchase = PurchaseManager::Instance();
    return purchase ? purchase->GetStorePurchaseString(purchaseCode) : std::string();
}

int ProjectCode() {
    const WFProject* project = MasterProjectSetting::GetCurrent();
    return project ? project->code : 0;
}

bool HasProduct(int purchaseCode) {
    PurchaseSetting* catalogue = PurchaseSetting::Instance();
    return catalogue && catalogue->GetPurchaseItem(purchaseCode) != nullptr;
}

}  // namespace

// ---- Entries ------------------------------------------------------------------------------------

UIShopView::CoinItem::CoinItem(const ShopItemConfig::ShopItem& item, engine::Transform* trans)
    : shopItem(item), transform(trans) {
    count = Child<engine::Text>(trans, "DiamondCount");
    btn = Child<engine::Button>(trans, "BuyBtn");
    price = btn ? Child<engine::Text>(btn->transform(), "Text") : nullptr;
    doubleTag = ChildObject(trans, "DiscountTag");
    fakeDiamondCount = Child<engine::Text>(trans, "FakeDiamondCount");
}

void UIShopView::CoinItem::Refresh() {
    SetShown(transform.get() ? transform->gameObject() : nullptr, true);
    const auto& rewards = shopItem.contents.commonReward;
    // The first reward alone gives the amount; an entry without rewards reads 0.
    const long long c = rewards.empty() ? 0 : rewards.front().count;
    const bool doubled = ShopManager::IsDoubleItem(shopItem.shopItemId);
    SetShown(doubleTag.get(), doubled);
    SetShown(fakeDiamondCount.get(), doubled);
    // A doubled pack of 100 shows 200 as its count and 100 in the second text; otherwise that text
    // is hidden and need not be written.
    if (doubled) {
        SetText(count.get(), std::to_string(2 * c));
        SetText(fakeDiamondCount.get(), std::to_string(c));
    } else {
        SetText(count.get(), std::to_string(c));
    }
    SetText(price.get(), StorePrice(shopItem.purchaseCode));
}

void UIShopView::CoinItem::Hide() { HideEntry(transform.get()); }

UIShopView::PackageItem::PackageItem(const ShopItemConfig::ShopItem& entry, engine::Transform* trans)
    : shopItem(entry), transform(trans) {
    bg = Child<engine::Image>(trans, "Bg");
    bgNormal = Child<engine::Image>(trans, "BgNormal");
    bgTimeLimit = Child<engine::Image>(trans, "BgTimeLimit");
    bgHeart = Child<engine::Image>(trans, "BgHeart");
    diamondIcon = Child<engine::Image>(trans, "DiamondIcon");
    name = Child<engine::Text>(trans, "Title");
    diamondCount = Child<engine::Text>(trans, "DiamondCount");
    for (int i = 0; i < kSlotCount; ++i) {
        engine::Transform* slot = trans ? AppExtensions::FindTransform(trans, "Item" + std::to_string(i + 1)) : nullptr;
        const auto at = static_cast<std::size_t>(i);
        item[at] = slot ? slot->gameObject() : nullptr;
        itemImage[at] = Child<engine::Image>(slot, "Img");
        itemCount[at] = Child<engine::Text>(slot, "Count");
        SetShown(item[at].get(), false);
    }
    btn = Child<engine::Button>(trans, "BuyBtn");
    priceText = btn ? Child<engine::Text>(btn->transform(), "Text") : nullptr;
    // The title follows the language.
    MessageCenter::AddListener(MessageName::ON_LANGUAGE_CHANGE,
                               MessageCenter::MessageNoParam(this, "UIShopView.PackageItem.RefreshTitle", [this] { RefreshTitle(); }));
}

// The listener's callback holds this object's address, so it is removed before the object is gone.
// The owner and the name must match those given in the constructor.
UIShopView::PackageItem::~PackageItem() {
    MessageCenter::RemoveListener(MessageName::ON_LANGUAGE_CHANGE,
                                  MessageCenter::MessageNoParam(this, "UIShopView.PackageItem.RefreshTitle", nullptr));
}

void UIShopView::PackageItem::Refresh() {
    SetShown(transform.get() ? transform->gameObject() : nullptr, true);
    const bool purple = shopItem.bgType == 1;
    AppExtensions::SetSprite(bg.get(), purple ? "c_shop_board3" : "c_shop_board2");
    for (engine::Image* image : {bgNormal.get(), bgTimeLimit.get(), bgHeart.get()})
        AppExtensions::SetSprite(image, purple ? "c_shop_board3_bg_1" : "c_shop_board2_bg_1");
    // Under project code 113 the title keeps the font material it has. Without a current project
    // the code is 0, so the material is set.
    if (ProjectCode() != 113) LevelWindowSupport::SetFontMaterial(name.get(), purple ? "-shadow_purple" : "-shadow_blue");
    SetText(priceText.get(), StorePrice(shopItem.purchaseCode));

    std::size_t slot = 0;
    int dropped = 0;
    for (const CommonReward& reward : shopItem.contents.commonReward) {
        // Money goes to the diamond count and takes no slot, Coin and Item rewards take one slot
        // each, and other types are passed over.
        if (reward.type == ResType::Money) {
            SetText(diamondCount.get(), std::to_string(reward.count));
            continue;
        }
        if (reward.type != ResType::Coin && reward.type != ResType::Item) continue;
        // Only eight slots exist; what the data holds beyond them is left out.
        if (slot >= static_cast<std::size_t>(kSlotCount)) {
            ++dropped;
            continue;
        }
        SetShown(item[slot].get(), true);
        AppExtensions::SetSprite(itemImage[slot].get(), GetIconStr(reward, true));
        SetText(itemCount[slot].get(), GetCountStr(reward));
        ++slot;
    }
    for (; slot < static_cast<std::size_t>(kSlotCount); ++slot) SetShown(item[slot].get(), false);
    // With one Money reward and ten items, eight slots are filled, two are dropped and the line
    // names 8 + 2 = 10. The remembered count keeps later refreshes with the same data from logging
    // it again.
    if (dropped > 0 && droppedRewards == 0)
        GameDebug::LogError(kTag, "shop entry " + std::to_string(shopItem.shopItemId) + " holds " +
                                      std::to_string(kSlotCount + dropped) + " slot rewards; only " +
                                      std::to_string(kSlotCount) + " are shown");
    droppedRewards = dropped;
    // An entry without an icon of its own keeps the page's diamond icon.
    if (!utf8::IsBlank(shopItem.headImgResName)) AppExtensions::SetSprite(diamondIcon.get(), shopItem.headImgResName);
    RefreshTitle();
}

void UIShopView::PackageItem::RefreshTitle() { SetText(name.get(), shopItem.GetItemName()); }

void UIShopView::PackageItem::PlayShowAnim() {
    engine::Animation* anim = transform ? transform->GetComponent<engine::Animation>() : nullptr;
    // An entry root without an Animation component gets one on the first call, and later calls
    // find it again.
    if (!anim && transform) anim = transform->gameObject()->AddComponent<engine::Animation>();
    if (anim) AnimationExtensions::CustomPlay(anim, "AniShopShow")->Start();
}

void UIShopView::PackageItem::Hide() { HideEntry(transform.get()); }

UIShopView::MoreOffersItem::MoreOffersItem(engine::Transform* trans) : transform(trans) {
    buttonExtra = Child<engine::Button>(trans, "BtnMoreOffers");
}

void UIShopView::MoreOffersItem::Hide() { HideEntry(transform.get()); }

UIShopView::BattlePassItem::BattlePassItem(engine::Transform* trans) : transform(trans) {
    buttonGet = Child<engine::Button>(trans, "BuyBtn");
    textPrice = Child<engine::Text>(trans, "Cost");
}

void UIShopView::BattlePassItem::Refresh() {
    // The pass names its ticket's entry (a purchase test gives some players another one).
    if (const ShopItemConfig::ShopItem* ticket = BattlePassManager::GetShopItem()) {
        SetText(textPrice.get(), StorePrice(ticket->purchaseCode));
    } else {
        // A missing entry blanks the price, so no older one stays; the row shows all the same.
        GameDebug::LogError(kTag, "the catalogue has no battle pass ticket entry " + std::to_string(BattlePassManager::GetShopItemId()));
        SetText(textPrice.get(), std::string());
    }
    SetShown(transform.get() ? transform->gameObject() : nullptr, true);
}

void UIShopView::BattlePassItem::Hide() { HideEntry(transform.get()); }

UIShopView::DailyGiftItem::DailyGiftItem(engine::Transform* trans) : transform(trans) {
    itemIcon = Child<engine::Image>(trans, "Item");
    itemCount = Child<engine::Text>(trans, "Count");
    buttonGet = Child<engine::Button>(trans, "GetBtn");
    claimed = ChildObject(trans, "Claimed");
    claimCountDown = Child<engine::Text>(trans, "ClaimCountDown");
    effect = ChildObject(trans, "UIEffect_ShopView_DailyGiftItem");
}

void UIShopView::DailyGiftItem::Refresh() {
    SetShown(transform.get() ? transform->gameObject() : nullptr, true);
    const ShopDailyGiftManager* gifts = ShopDailyGiftManager::Instance();
    if (!gifts) return;
    const CommonReward reward = gifts->GetReward();
    AppExtensions::SetSprite(itemIcon.get(), GetIconStr(reward, false));
    SetText(itemCount.get(), GetCountStr(reward));
    // The claimed mark and the button exclude each other, and the effect shows together with the
    // button.
    const bool done = gifts->ClaimedToday();
    SetShown(claimed.get(), done);
    SetShown(buttonGet.get(), !done);
    SetShown(effect.get(), !done);
}

void UIShopView::DailyGiftItem::Hide() { HideEntry(transform.get()); }

// ---- The page -----------------------------------------------------------------------------------

const char* UIShopView::FromName(PopFrom from) { return from == PopFrom::HUDShopBoard ? "HUDShopBoard" : "UIShop"; }

// The host's own click hook is preferred; without one the listener goes straight on the button.
// Init stores the hook before the first call, since a button wired earlier would miss it.
void UIShopView::Wire(engine::Button* button, std::function<void()> action) {
    if (!button) return;
    if (addClick) addClick(button, std::move(action));
    else AppExtensions::AddListener(button, std::move(action));
}

// To be called once for a view: BuildList adds to the entry lists without clearing them, so
// another call would list the packs twice. The wired actions hold this view's address, so the view
// must outlive their use.
void UIShopView::Init(PopFrom popFrom, engine::Transform* trans, AddClick click) {
    addClick = std::move(click);
    transform = trans;
    from = popFrom;
    // Without a page the item pointers stay null and the lists empty, which is why the later
    // methods check for them.
    if (!trans) {
        GameDebug::LogError(kTag, std::string("the ") + FromName(popFrom) + " host gave no page; the shop is empty");
        return;
    }
    content = AppExtensions::FindTransform(trans, "Content");
    m_coinTemplate = AppExtensions::FindTransform(trans, "CoinItem");
    m_packageTemplate1 = AppExtensions::FindTransform(trans, "PackageItem1");
    m_packageTemplate2 = AppExtensions::FindTransform(trans, "PackageItem2");
    for (const auto& [node, name] : {std::pair{content.get(), "Content"}, std::pair{m_coinTemplate.get(), "CoinItem"},
                                     std::pair{m_packageTemplate1.get(), "PackageItem1"},
                                     std::pair{m_packageTemplate2.get(), "PackageItem2"}})
        if (!node) GameDebug::LogError(kTag, std::string("the shop page has no \"") + name + "\"");
    // The list grows with the entries it shows, so the scroll view reaches the last one.
    if (content && !content->GetComponent<engine::ContentSizeFitter>()) {
        auto* fitter = content->gameObject()->AddComponent<engine::ContentSizeFitter>();
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    }

    // Entry objects are made even when their node is missing: their constructors and Hide accept
    // null.
    moreOffersItem = std::make_unique<MoreOffersItem>(AppExtensions::FindTransform(trans, "MoreOffersItem"));
    moreOffersItem->Hide();
    // Refresh(true) lays out the same page as the full list; a later Refresh(false) goes back to
    // the short one.
    Wire(moreOffersItem->buttonExtra.get(), [this] { Refresh(true); });

    battlePassItem = std::make_unique<BattlePassItem>(AppExtensions::FindTransform(trans, "BattlePassItem"));
    Wire(battlePassItem->buttonGet.get(), [] { UIWindows::Pop(kBattlePassTicketWindow); });
    battlePassItem->Hide();

    dailyGiftItem = std::make_unique<DailyGiftItem>(AppExtensions::FindTransform(trans, "DailyGiftItem"));
    Wire(dailyGiftItem->buttonGet.get(), [this] { ClaimDailyGift(); });
    dailyGiftItem->Hide();

    noAdsItem = AppExtensions::FindTransform(trans, "RemoveAds");
    BuildList();
}

void UIShopView::BuildList() {
    const ShopItemConfig* config = ShopItemConfig::Instance();
    if (!config) GameDebug::LogError(kTag, "no shop catalogue is loaded; the shop lists no packs");
    if (config) {
        for (const ShopItemConfig::ShopItem& entry : config->ShopItems) {
            // Left out are gift entries, entries with order 0 and entries whose purchase code has
            // no product in the purchase catalogue. The rest keep the catalogue's sequence, as
            // order is tested for 0 only and nothing sorts here.
            if (entry.packageType == ShopItemConfig::PackageType::Gift || entry.order == 0 || !HasProduct(entry.purchaseCode))
                continue;
            // None as the package type marks a plain diamond pack; other types get a package
            // template.
            const bool pack = entry.packageType == ShopItemConfig::PackageType::None;
            engine::Transform* source = m_coinTemplate.get();
            if (!pack) {
                const std::size_t rewards = entry.contents.commonReward.size();
                // The number of rewards picks the template: eight take the first, nine the second.
                // Any other number, say seven, is logged and also takes the second.
                if (rewards == 8) {
                    source = m_packageTemplate1.get();
                } else {
                    if (rewards != 9) GameDebug::LogError(kTag, kPackageConfigError + std::to_string(entry.shopItemId));
                    source = m_packageTemplate2.get();
                }
            }
            // Without its template an entry is skipped, and the others are still built.
            if (!source) continue;
            engine::GameObject* copy = engine::GameObject::Instantiate(source->gameObject(), source->parent());
            copy->SetName("ShopItem" + std::to_string(entry.shopItemId));
            // The copy is hidden until Refresh places it. It starts beside its template, and the
            // first Refresh moves it to the content list or to the page.
            copy->SetActive(false);
            const int id = entry.shopItemId;
            // The id is copied because the handler runs long after the loop's entry reference is
            // gone.
            auto buy = [id] { ShopManager::BuyShopItem(id); };
            if (pack) {
                auto item = std::make_unique<CoinItem>(entry, copy->transform());
                Wire(item->btn.get(), buy);
                coinItems.push_back(std::move(item));
            } else {
                // Held by pointer so that its address stays the same when the list grows: the
                // language listener made in the constructor keeps that address.
                auto item = std::make_unique<PackageItem>(entry, copy->transform());
                Wire(item->btn.get(), buy);
                packageItems.push_back(std::move(item));
            }
        }
    }
    for (engine::Transform* t : {m_coinTemplate.get(), m_packageTemplate1.get(), m_packageTemplate2.get()}) HideEntry(t);
}

// The index moves on only for an entry that exists, so a missing row leaves no gap. Moving the
// entry under the content comes before setting its index, because a sibling index counts within
// the current parent.
void UIShopView::Place(engine::Transform* entry, int& index) {
    if (!entry) return;
    if (content && entry->parent() != content.get()) entry->SetParent(content.get(), false);
    entry->SetSiblingIndex(index);
    entry->gameObject()->SetActive(true);
    ++index;
}

// A hidden entry also leaves the content list for the page root, so it cannot sit between the rows
// that Place numbers.
void UIShopView::Remove(engine::Transform* entry) {
    if (!entry) return;
    if (transform && entry->parent() != transform.get()) entry->SetParent(transform.get(), false);
    entry->gameObject()->SetActive(false);
}

// With ads not removed, a ticket, an early gift and enough packs on sale, the short view gives:
// ads row 0, ticket 1, gift 2, one package 3, two diamond packs 4 and 5, more-offers button 6.
void UIShopView::Refresh(bool extraView) {
    // 1. Every purchase names where it started; a host that forgot is a fault worth a line.
    if (utf8::IsBlank(GlobalVars::PurchaseSource)) GameDebug::LogError(FromName(from), kNoSourceError);
    int index = 0;

    // 2. A paying player has no ads to remove.
    if (WrenfoldPlugin::Ads().RemovedPopAds()) Remove(noAdsItem.get());
    else Place(noAdsItem.get(), index);

    // 3. The battle pass ticket, while the pass runs and its ticket is not bought.
    const BattlePassManager* pass = BattlePassManager::Instance();
    const bool ticketShown = pass && BattlePassManager::IsActive() && !pass->IsPaidUser();
    if (battlePassItem) {
        if (ticketShown) {
            Place(battlePassItem->transform.get(), index);
            battlePassItem->Refresh();
        } else {
            Remove(battlePassItem->transform.get());
        }
    }

    // 4. The daily gift, on the HUD page only; near the top or at the end of the list.
    const ShopDailyGiftManager* gifts = ShopDailyGiftManager::Instance();
    const bool giftShown = dailyGiftItem && gifts && gifts->IsActive() && from == PopFrom::HUDShopBoard;
    // Being last implies being shown, so a gift that is set to come last is neither placed nor
    // removed in this step, and step 8 can use the item without a null check.
    const bool giftLast = giftShown && !gifts->PopGiftItemFirst();
    if (dailyGiftItem) {
        if (!giftShown) {
            Remove(dailyGiftItem->transform.get());
        } else if (!giftLast) {
            Place(dailyGiftItem->transform.get(), index);
            dailyGiftItem->Refresh();
        }
    }

    // 5. Packages: the ticket takes one of the two places of the short view.
    int packages = ticketShown ? 1 : 0;
    for (const auto& item : packageItems) {
        // An entry for which LimitCheck is true is parked in both views; the cap of two applies to
        // the short view alone. With a ticket shown the count starts at 1, so one package fits.
        if (!item->shopItem.LimitCheck() && (extraView || packages < 2)) {
            ++packages;
            Place(item->transform.get(), index);
            item->Refresh();
        } else {
            Remove(item->transform.get());
        }
    }

    // 6. Diamond packs.
    int packs = 0;
    for (const auto& item : coinItems) {
        // Packs are counted from 0 apart from the packages, so the ticket takes none of their two
        // places.
        if (!item->shopItem.LimitCheck() && (extraView || packs < 2)) {
            ++packs;
            Place(item->transform.get(), index);
            item->Refresh();
        } else {
            Remove(item->transform.get());
        }
    }

    // 7. The more-offers button opens the full list in place.
    if (moreOffersItem) {
        if (extraView) Remove(moreOffersItem->transform.get());
        else Place(moreOffersItem->transform.get(), index);
    }

    // 8. The daily gift at the end.
    if (giftLast) {
        Place(dailyGiftItem->transform.get(), index);
        dailyGiftItem->Refresh();
    }

    // 9. The layout follows at once, so the list is measured right in this very frame.
    if (auto* rect = content ? dynamic_cast<engine::RectTransform*>(content.get()) : nullptr)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void UIShopView::Update() {
    // The countdown is written only while the row is visible, which also takes in a hidden page:
    // activeInHierarchy turns false with any hidden parent.
    if (!dailyGiftItem || !dailyGiftItem->transform || !dailyGiftItem->transform->gameObject()->activeInHierarchy()) return;
    if (ShopDailyGiftManager* gifts = ShopDailyGiftManager::Instance())
        SetText(dailyGiftItem->claimCountDown.get(), gifts->GetClaimTimeStr());
}

void UIShopView::ResetContent() {
    // The scroll view is expected at the grandparent of the content; a page nested otherwise is
    // logged and keeps its position.
    engine::Transform* view = content && content->parent() ? content->parent()->parent() : nullptr;
    engine::ScrollRect* scroll = view ? view->GetComponent<engine::ScrollRect>() : nullptr;
    if (!scroll) {
        GameDebug::LogError(kTag, "the shop list has no scroll view two levels above \"Content\"");
        return;
    }
    scroll->SetVerticalNormalizedPosition(1.0f);
}

void UIShopView::SetSelfActive(bool active) {
    // Just the page root is switched, so the rows keep their own shown state for the next time.
    if (transform) transform->gameObject()->SetActive(active);
}

void UIShopView::ClaimDailyGift() {
    ShopDailyGiftManager* gifts = ShopDailyGiftManager::Instance();
    if (!gifts) return;
    // The claim comes first because the refresh asks the manager whether today's gift is claimed;
    // the host is told once the row is up to date.
    gifts->ClaimReward();
    if (dailyGiftItem) dailyGiftItem->Refresh();
    if (onDailyGiftClaimed) onDailyGiftClaimed();
    // The claimed gift shows on a copy of its icon, playing the idle reward animation.
    GameRewardManager* rewards = GameRewardManager::Instance();
    engine::Image* icon = dailyGiftItem ? dailyGiftItem->itemIcon.get() : nullptr;
    if (rewards && icon) rewards->ShowByIdleAnim(icon->gameObject(), false);
}

std::vector<std::string> UIShopView::ShownEntries() const {
    std::vector<std::string> names;
    if (!content) return names;
    // The test on activeSelf ignores hidden parents, so the names come back even while the whole
    // page is hidden. A catalogue entry with id 12 appears as "ShopItem12".
    for (engine::Transform* child : content->children())
        if (child->gameObject()->activeSelf()) names.push_back(child->gameObject()->name());
    return names;
}
