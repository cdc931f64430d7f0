/*
 * Fills a pop-up with the gift pack on offer and starts its purchase. OnCreate binds the nine
 * reward rows once; OnPreShow then reads the pack from BeginnerMoneyGiftManager at each showing
 * and writes the discount, price and rows, while OnUpdate rewrites the countdown. A buy click goes
 * back to that manager, and a completed order refreshes the HUD and opens the reward window.
 * Widgets are looked up by name and tested for null before use, so one the template lacks is left
 * out.
 */
#include "ui/economy/UIBeginnerMoneyGift.h"

#include <cstdio>
#include <string>

#include "board/GameUitil.h"
#include "economy/GameRewardManager.h"
#include "economy/offers/BeginnerMoneyGiftManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/scene/AppExtensions.h"
#include "player/HudLink.h"

namespace {

template <class T>
T* ComponentUnder(engine::Transform* root, const char* name) {
    engine::Transform* t = root ? AppExtensions::FindTransform(root, name) : nullptr;
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

void SetShown(engine::Transform* root, const char* name, bool shown) {
    if (engine::Transform* t = root ? AppExtensions::FindTransform(root, name) : nullptr) t->gameObject()->SetActive(shown);
}

// The old price in dollars as the price texts write it: "9.99$", "20$".
std::string DollarText(float price) {
    char buffer[32];
    // Two decimals guarantee a point, so the loop can strip only zeros behind it: 9.50 becomes
    // "9.5$", while 20.00 becomes "20." and then loses the point as well.
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(price));
    std::string text = buffer;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + "$";
}

}  // namespace

void UIBeginnerMoneyGift::UIItem::Bind(engine::Transform* row) {
    m_row = row;
    txtCount = ComponentUnder<engine::Text>(row, "Txt_count");
    txtInfiniteCount = ComponentUnder<engine::Text>(row, "Txt_infinitecount");
    txtCountInfiniteHeart = ComponentUnder<engine::Text>(row, "Txt_count_InfiniteHeart");
    txtCountMoney = ComponentUnder<engine::Text>(row, "Txt_count_money");
    imgReward = ComponentUnder<engine::Image>(row, "Img_reward");
    imageInfinite = ComponentUnder<engine::Image>(row, "Image_infinite");
    imgAdd = ComponentUnder<engine::Image>(row, "Img_add");
}

// Rows are reused between showings, so both branches set all four count texts and the infinite
// flag, on or off; one left out would keep the state of the reward shown before.
void UIBeginnerMoneyGift::UIItem::Show(const CommonReward& reward) {
    if (engine::Transform* row = m_row.get()) row->gameObject()->SetActive(true);
    const std::string count = GetCountStr(reward);
    m_isInfiniteHeart = false;
    if (GameUitil::IsInfiniteItem(reward.gameItem)) {
        SetShown(txtCount.get(), false);
        SetShown(txtCountMoney.get(), false);
        if (engine::Image* icon = imgReward.get()) {
            AppExtensions::SetSprite(icon, GetInfiniteIconStr(reward.gameItem));
            // Undoes a compact scale from an earlier showing. The branch for ordinary rewards
            // leaves the scale alone, and OnPreShow sets it afterwards for the fifth row onward.
            icon->transform()->localScale = engine::Vector3{1.0f, 1.0f, 1.0f};
        }
        // The infinite heart has a count text of its own and no infinite flag; other infinite
        // items use the flag with txtInfiniteCount. SetScale reads m_isInfiniteHeart later.
        m_isInfiniteHeart = reward.gameItem == GameItem::Item_InfiniteHeart;
        SetShown(txtCountInfiniteHeart.get(), m_isInfiniteHeart);
        SetShown(imageInfinite.get(), !m_isInfiniteHeart);
        SetShown(txtInfiniteCount.get(), !m_isInfiniteHeart);
        if (engine::Text* text = m_isInfiniteHeart ? txtCountInfiniteHeart.get() : txtInfiniteCount.get()) text->text = count;
        return;
    }
    SetShown(txtCountInfiniteHeart.get(), false);
    SetShown(imageInfinite.get(), false);
    SetShown(txtInfiniteCount.get(), false);
    if (engine::Image* icon = imgReward.get()) AppExtensions::SetSprite(icon, GetIconStr(reward, false));
    const bool money = reward.type == ResType::Money;
    SetShown(txtCountMoney.get(), money);
    SetShown(txtCount.get(), !money);
    if (engine::Text* text = money ? txtCountMoney.get() : txtCount.get()) text->text = count;
}

void UIBeginnerMoneyGift::UIItem::Hide() {
    if (engine::Transform* row = m_row.get()) row->gameObject()->SetActive(false);
}

void UIBeginnerMoneyGift::UIItem::SetScale(bool change) {
    // With `change` set, a heart shrinks to 0.75 and any other icon to 0.9, and the plus sign
    // moves from x -159 to -140. Show has to run first, because it decides m_isInfiniteHeart and
    // resets an infinite icon's scale to 1.
    const float scale = change ? (m_isInfiniteHeart ? 0.75f : 0.9f) : 1.0f;
    if (engine::Image* icon = imgReward.get()) icon->transform()->localScale = engine::Vector3{scale, scale, 1.0f};
    if (auto* add = imgAdd ? dynamic_cast<engine::RectTransform*>(imgAdd->transform()) : nullptr)
        add->anchoredPosition = engine::Vector2{change ? -140.0f : -159.0f, -5.7f};
}

UIBeginnerMoneyGift* UIBeginnerMoneyGift::Prepare() {
    // Without a window manager, the loaded bundle or the template, nothing is created and null is
    // returned, so a later call can try again.
    if (!UIWindowManager::Instance() || !GameBundleManager::HasLoaded(kBundle) || !GameBundleManager::GetTemplate(kClassName))
        return nullptr;
    return UIWindowManager::Create<UIBeginnerMoneyGift>();
}

std::string UIBeginnerMoneyGift::GetInfiniteIconStr(GameItem item) {
    switch (item) {
        case GameItem::Item_InfiniteRainbow: return "c_flag_rainbow_1";
        case GameItem::Item_InfiniteHeart: return "heart";
        case GameItem::Item_InfiniteBomb: return "c_flag_bomb_big_1";
        case GameItem::Item_InfiniteLine: return "c_flag_bomb_1";
        case GameItem::Item_CollectDouble: return "c_flag_double";
        default: return "";
    }
}

void UIBeginnerMoneyGift::OnCreate() {
    for (const char* name : {"ButtonClose", "UnderBtn"}) AddClickEvent(name, [this] { OnBackKey(); });
    AddClickEvent("Button_Money", [this] { OnClickBuy(); });
    // The template numbers its rows from 1 and the array from 0, so m_rows[0] is "RewardItem_1". A
    // missing row is logged and bound to null, after which its Show and Hide change nothing.
    for (int i = 0; i < kRowCount; ++i) {
        const std::string name = "RewardItem_" + std::to_string(i + 1);
        engine::Transform* row = AppExtensions::FindTransform(transform(), name);
        if (!row) LogError("the template has no " + name);
        m_rows[static_cast<std::size_t>(i)].Bind(row);
    }
}

void UIBeginnerMoneyGift::OnPreShow() {
    BeginnerMoneyGiftManager::SetLastGiftPopTime();
    const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
    // With no manager a default RewardItem is used, so the code below needs no further test of
    // `gift`.
    const BeginnerMoneyGiftManager::RewardItem pack = gift ? gift->GetCurReward() : BeginnerMoneyGiftManager::RewardItem{};
    const int shownIndex = BeginnerMoneyGiftManager::GetCurGiftIndex();
    engine::Transform* root = transform();
    if (auto* discount = GetChildComponent<engine::Text>("DiscountCount")) discount->text = std::to_string(pack.discount) + "%";
    const bool second = shownIndex == 2;
    SetShown(root, "MidBg_2", second);
    SetShown(root, "MidBg_1", !second);
    if (auto* badge = GetChildComponent<engine::Image>("Discount")) AppExtensions::SetSprite(badge, second ? "sig_daze" : "sig_dazhe2");
    const PurchaseManager* purchases = PurchaseManager::Instance();
    const std::string price = purchases ? purchases->GetStorePurchaseString(pack.purchaseCode) : std::string();
    // The object names are easy to mix up: "new" is shown when the pack has an old price, along
    // with filling both price texts, and "old" is shown when there is only the store price,
    // written to "newMoneyText".
    const bool hasOld = pack.oldPrice > 0.0f;
    SetShown(root, "new", hasOld);
    SetShown(root, "old", !hasOld);
    if (hasOld) {
        if (auto* old = GetChildComponent<engine::Text>("oldMoneyText")) old->text = DollarText(pack.oldPrice);
        if (auto* text = GetChildComponent<engine::Text>("MoneyText")) text->text = price;
    } else if (auto* text = GetChildComponent<engine::Text>("newMoneyText")) {
        text->text = price;
    }
    const std::size_t rewards = pack.rewards.size();
    if (rewards > kRowCount)
        LogError("the pack has " + std::to_string(rewards) + " rewards and the window nine rows; the first nine are shown");
    for (int i = 0; i < kRowCount; ++i) {
        UIItem& row = m_rows[static_cast<std::size_t>(i)];
        // With six rewards, rows 0 to 5 are shown and 6 to 8 hidden, so nothing stays visible from
        // a longer pack.
        if (static_cast<std::size_t>(i) < rewards) row.Show(pack.rewards[static_cast<std::size_t>(i)]);
        else row.Hide();
    }
    const bool compact = rewards >= kRowCount;
    if (auto* layout = GetChildComponent<engine::HorizontalLayoutGroup>("Reward_Hor1"))
        layout->spacing = compact ? kCompactSpacing : kNormalSpacing;
    // Rows 4 to 8 are written in both cases, so a pack of eight puts back scale 1 after a compact
    // pack of nine. This has to follow the Show loop, whose results SetScale uses.
    for (int i = 4; i < kRowCount; ++i) m_rows[static_cast<std::size_t>(i)].SetScale(compact);
}

void UIBeginnerMoneyGift::OnUpdate() {
    if (auto* time = GetChildComponent<engine::Text>("Text_Time")) {
        const BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
        time->text = gift ? gift->GetCdStr() : std::string();
    }
}

void UIBeginnerMoneyGift::OnClickBuy() {
    BeginnerMoneyGiftManager* gift = BeginnerMoneyGiftManager::Instance();
    if (!gift) {
        LogError("no beginner money gift; the purchase is not started");
        return;
    }
    // The callback captures nothing of the window, so it does not depend on the window still being
    // open when the order ends. States other than Complete change nothing here.
    gift->ClaimRewards([](PurchaseManager::OrderState state) {
        if (state != PurchaseManager::OrderState::Complete) return;
        // The HUD's offer buttons are evaluated again, the money gift's among them.
        HudLink::RefreshData();
        if (GameRewardManager* rewards = GameRewardManager::Instance()) rewards->Show(UIWindowManager::WindowMode::Pop);
    });
}

void UIBeginnerMoneyGift::OnBackKey() { UIWindowManager::ClosePop(); }
