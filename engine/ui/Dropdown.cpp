/*
 * Keeps a selected index into a list of options, mirrors it in the caption and builds the popup
 * list from scratch on each opening. Value changes go through Set, which clamps, refreshes the
 * caption and then notifies. Clicking a row sets the value and closes the list, which destroys its
 * objects.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Dropdown::Set(int v, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0; an empty list gives 0.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == m_value) {
        // The caption is refreshed even for an unchanged index, because the option behind it may
        // have been edited.
        RefreshShownValue();
        return;
    }
    m_value = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(m_value);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Resets the index without raising onValueChanged.
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An index outside the options gives null, which blanks the caption and hides its image.
    const OptionData* o = m_value >= 0 && m_value < static_cast<int>(options.size()) ? &options[m_value] : nullptr;
    if (TextGraphic* t = captionText.get()) t->text = o ? o->text : std::string();
    if (Image* i = captionImage.get()) {
        i->sprite = o ? o->image : nullptr;
        i->SetEnabled(i->sprite != nullptr);
    }
}

void Dropdown::Show() {
    if (isShown() || !isActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    GameObject* list = GameObject::Create<RectTransform>("Dropdown List", transform());
    auto* lrt = static_cast<RectTransform*>(list->transform());
    // Anchored to the bottom edge with a top pivot, the list hangs below the control at the same
    // width. Five options of height 40 make it 200 high.
    lrt->anchorMin = {0.0f, 0.0f};
    lrt->anchorMax = {1.0f, 0.0f};
    lrt->pivot = {0.5f, 1.0f};
    lrt->anchoredPosition = Vector2::zero();
    lrt->sizeDelta = {0.0f, itemHeight * static_cast<float>(options.size())};
    // Its own canvas keeps the open list above the rest of the UI.
    auto* canvas = list->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 30000;
    auto* bg = list->AddComponent<Image>();
    bg->sprite = listSprite;
    bg->color = listColor;
    bg->type = listSprite ? ImageType::Sliced : ImageType::Simple;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        GameObject* item = GameObject::Create<RectTransform>("Item " + std::to_string(i), lrt);
        auto* irt = static_cast<RectTransform*>(item->transform());
        irt->anchorMin = {0.0f, 1.0f};
        irt->anchorMax = {1.0f, 1.0f};
        irt->pivot = {0.5f, 1.0f};
        irt->sizeDelta = {0.0f, itemHeight};
        // Rows stack downwards from the top: at height 40, row 2 sits at -80.
        irt->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        auto* hit = item->AddComponent<Image>();
        // The clear image gives the whole row a graphic to hit, while the label opts out of ray
        // casts.
        hit->color = Color::clear();
        auto* button = item->AddComponent<Button>();
        Ref<Dropdown> self(this);
        // Captures the index by value; if the options shrink while the list is open, Set clamps
        // it.
        button->onClick.AddListener([self, i] {
            if (Dropdown* d = self.get()) {
                d->SetValue(i);
                d->Hide();
            }
        });
        GameObject* label = GameObject::Create<RectTransform>("Item Label", irt);
        auto* trt = static_cast<RectTransform*>(label->transform());
        trt->StretchToParent();
        trt->SetOffsetMin({10.0f, 0.0f});
        auto* text = label->AddComponent<Text>();
        text->text = options[i].text;
        text->font = itemFont;
        text->fontSize = itemFontSize;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->raycastTarget = false;
    }
    m_list = list;
}

void Dropdown::Hide() {
    // Does nothing when no list exists, so repeated calls are harmless.
    if (GameObject* l = m_list.get()) Object::Destroy(l);
    m_list = nullptr;
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (isShown()) Hide();
    else Show();
}

}  // namespace engine
