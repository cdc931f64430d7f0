/*
 * Fills the pop-up that sells the premium ticket. Showing it reads the catalogue entry and the
 * store's price strings, then rebuilds the reward line from the summed premium track and refreshes
 * the time left, which each update repeats. One hidden row serves as the source of the reward
 * cells, and a line wider than its panel is scaled down and shifted. The pass manager is looked up
 * at each use, so the window keeps no pointer to it.
 */
#include "ui/events/UIBattlePassTicket.h"

#include <algorithm>
#include <climits>
#include <string>

#include "economy/GameRewardManager.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "events/battlepass/BattlePassManager.h"
#include "framework/tools/scene/AppExtensions.h"

namespace {

// Adds in 64 bits and caps the result at INT_MAX, so a large total stays at the ceiling instead of
// overflowing: INT_MAX + 1 gives INT_MAX.
int Sum(int a, int b) {
    const long long s = static_cast<long long>(a) + b;
    return s > INT_MAX ? INT_MAX : static_cast<int>(s);
}

}  // namespace

// Walks the paid rewards of every level and merges them per kind; without a manager or
// configuration the list is empty. Rewards that are neither money nor items are left out.
std::vector<CommonReward> UIBattlePassTicket::SummedPremiumTrack() {
    std::vector<CommonReward> list;
    const BattlePassManager* pass = BattlePassManager::Instance();
    if (!pass || !pass->Config) return list;
    CommonReward money{ResType::Money, GameItem::ItemPreGame_Rainbow, 0, 0};
    std::vector<CommonReward> items;
    for (const CommonRewards& set : pass->Config->paidRewards) {
        for (const CommonReward& reward : set.commonReward) {
            if (reward.type == ResType::Money) {
                money.count = Sum(money.count, reward.count);
            } else if (reward.type == ResType::Item) {
                // Items match by gameItem alone. The first one met is copied whole and later ones
                // only add to its count and time limit, so counts of 3 and 2 of one item end as a
                // single entry of 5.
                auto it = std::find_if(items.begin(), items.end(), [&](const CommonReward& r) { return r.gameItem == reward.gameItem; });
                if (it == items.end()) {
                    items.push_back(reward);
                } else {
                    it->count = Sum(it->count, reward.count);
                    it->timeLimit = Sum(it->timeLimit, reward.timeLimit);
                }
            }
        }
    }
    // Money goes in only when there is some, so a track without it shows no zero cell.
    if (money.count > 0) list.push_back(money);
    list.insert(list.end(), items.begin(), items.end());
    return list;
}

void UIBattlePassTicket::OnCreate() {
    UIWindow::OnCreate();
    m_realCost = GetChildComponent<engine::Text>("TextReal");
    m_fakeCost = GetChildComponent<engine::Text>("TextFake");
    m_TextTime = GetChildComponent<engine::Text>("TimeText");
    m_content = AppExtensions::FindTransform(transform(), "Content");
    m_rowTemplate = m_content ? AppExtensions::FindTransform(m_content, "RewardObj") : nullptr;
    // A missing part is only logged, so the code that uses these pointers tests them before each
    // use.
    if (!m_realCost || !m_fakeCost || !m_TextTime || !m_rowTemplate)
        LogError("the ticket window lacks one of TextReal, TextFake, TimeText, Content/RewardObj");
    // The template stays in the content as the source of the copies; hidden, it doesn't show as a
    // reward itself.
    if (m_rowTemplate) m_rowTemplate->gameObject()->SetActive(false);
    AddClickEvent("ButtonBuy", [] {
        if (BattlePassManager* pass = BattlePassManager::Instance()) pass->BuyTicket({});
    });
    for (const char* name : {"UnderBtn", "ButtonClose"}) AddClickEvent(name, [] { UIWindowManager::ClosePop(); });
}

void UIBattlePassTicket::OnPreShow() {
    UIWindow::OnPreShow();
    const ShopItemConfig::ShopItem* item = BattlePassManager::GetShopItem();
    const PurchaseManager* purchase = PurchaseManager::Instance();
    if (!item) LogError("the catalogue has no ticket entry " + std::to_string(BattlePassManager::GetShopItemId()));
    // The factor follows the ticket entry in use, so the price before discount matches the offer
    // being sold.
    const float discount = BattlePassManager::GetShopItemId() == BattlePassManager::kTestTicketShopItemId ? kDiscountEntry9
                                                                                                          : kDiscountEntry18;
    // Both prices need the catalogue entry and the purchase manager; without either, the text is
    // emptied so no template price shows.
    if (m_realCost) m_realCost->text = item && purchase ? purchase->GetStorePurchaseString(item->purchaseCode) : std::string();
    if (m_fakeCost)
        m_fakeCost->text = item && purchase ? purchase->GetStoreBeforeDiscountString(item->purchaseCode, discount) : std::string();
    RebuildList();
    // Sets the time at once, so the window doesn't open with the template's text.
    OnUpdate();
}

void UIBattlePassTicket::RebuildList() {
    if (!m_content || !m_rowTemplate) return;
    // The rows of an earlier show go first, so each reward is listed once.
    for (int i = m_content->childCount() - 1; i >= 0; --i) {
        // Runs from the last child down, because removing a child moves the ones after it. The
        // removal is immediate, so the old rows are gone before the new ones are added.
        engine::Transform* child = m_content->GetChild(i);
        if (child != m_rowTemplate) engine::Object::DestroyImmediate(child->gameObject());
    }
    const std::vector<CommonReward> rewards = SummedPremiumTrack();
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        engine::GameObject* row = engine::GameObject::Instantiate(m_rowTemplate->gameObject(), m_content);
        row->SetName("RewardObj" + std::to_string(i + 1));
        // A copy takes over the template's inactive state and has to be switched on.
        row->SetActive(true);
        engine::Transform* t = row->transform();
        if (auto* icon = AppExtensions::FindTransform(t, "RewardImg"))
            AppExtensions::SetSprite(icon->gameObject()->GetComponent<engine::Image>(), GetIconStr(rewards[i], false));
        if (auto* count = AppExtensions::FindTransform(t, "RewardCount"))
            if (auto* text = count->gameObject()->GetComponent<engine::Text>()) text->text = GetCountStr(rewards[i]);
    }
    // The whole track stays on one line inside the panel: a longer track shrinks the line.
    auto* line = dynamic_cast<engine::RectTransform*>(m_content);
    auto* cell = dynamic_cast<engine::RectTransform*>(m_rowTemplate);
    if (line && cell && !rewards.empty()) {
        const auto* group = m_content->gameObject()->GetComponent<engine::HorizontalLayoutGroup>();
        const float n = static_cast<float>(rewards.size());
        // Cells plus the gaps between them: 8 cells of 90 with a spacing of 10 need 8 * 90 + 7 *
        // 10 = 790.
        const float needed = n * cell->sizeDelta.x + (n - 1.0f) * (group ? group->spacing : 0.0f);
        const float width = line->sizeDelta.x;
        // The scale only ever shrinks: a width of 600 and a need of 800 give 0.75, while a line
        // that fits keeps 1.
        const float k = needed > width && needed > 0.0f ? width / needed : 1.0f;
        line->localScale = engine::Vector3(k, k, 1.0f);
        // A line longer than the group runs on past its right edge from the left one; moved back
        // by half the overflow, the shrunk line sits in the middle.
        if (!m_lineXKnown) {
            m_lineX = line->anchoredPosition.x;
            m_lineXKnown = true;
        }
        // Counts from the remembered x, not the current one, since otherwise each show would add
        // another shift. With 800 needed in 600, the shift is 0.75 * 200 * 0.5 = 75 to the left; a
        // line that fits goes back to its own place.
        line->anchoredPosition = {m_lineX - (k < 1.0f ? k * (needed - width) * 0.5f : 0.0f), line->anchoredPosition.y};
    }
}

void UIBattlePassTicket::OnUpdate() {
    const BattlePassManager* pass = BattlePassManager::Instance();
    if (m_TextTime) m_TextTime->text = pass ? pass->GetDeltaTime(true) : std::string();
}

void UIBattlePassTicket::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
