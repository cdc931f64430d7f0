/*
 * Builds the picker from one template button and applies the chosen language. OnCreate clones the
 * template for each valid active language and keeps the clones' marks in an array indexed by the
 * language value, which RefreshLanguage reads at each showing. A press goes to ChooseLanguage,
 * which stores the choice and reaches FinishChange directly for English, or through a bundle
 * request for the others. FinishChange is static, so a pending request holds no pointer to the
 * window.
 */
#include "ui/common/UIChangeLanguage.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "framework/bundles/BundleRequest.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/kernel/MessageName.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "ui/common/UIGameTips.h"

namespace {

// Puts the lower-cased language name behind a fixed prefix: a name "French" would give
// "c_language_french".
std::string FlagSprite(GameLanguage language) {
    std::string name = LanguageName(language);
    // std::tolower is defined only for unsigned char values and EOF, so the parameter type keeps a
    // negative char from reaching it.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "c_language_" + name;
}

std::size_t Slot(GameLanguage language) { return static_cast<std::size_t>(language); }

// Guards Slot: m_languageSelects has MaxCount entries, so a negative value or MaxCount itself from
// the settings data would index outside it.
bool Valid(GameLanguage language) {
    return static_cast<int>(language) >= 0 && language < GameLanguage::MaxCount;
}

}  // namespace

void UIChangeLanguage::OnCreate() {
    UIWindow::OnCreate();
    m_buttonGroup = transform() ? transform()->Find("ButtonGroup") : nullptr;
    if (!m_buttonGroup) LogError("no child \"ButtonGroup\"");
    m_buttonClose = GetChildComponent<engine::Button>("ButtonClose");
    if (m_buttonClose) AddClickEvent(m_buttonClose, [this] { OnBackKey(); });
    m_buttonLanguage = transform() ? transform()->Find("ButtonLanguage") : nullptr;
    if (!m_buttonLanguage) LogError("no child \"ButtonLanguage\"");
    // Languages that get no button keep a null mark, which RefreshLanguage skips.
    m_languageSelects.fill(nullptr);
    const LocalizationSettingData* settings = LocalizationSettingData::Instance();
    if (!settings) LogError("no LocalizationSettingData; no language can be chosen");
    if (settings && m_buttonLanguage && m_buttonGroup) {
        for (GameLanguage language : settings->activeLanguages) {
            if (!Valid(language)) {
                LogError("activeLanguages holds " + std::to_string(static_cast<int>(language)) + ", which is no language");
                continue;
            }
            engine::GameObject* clone = engine::GameObject::Instantiate(m_buttonLanguage->gameObject(), m_buttonGroup);
            clone->SetActive(true);
            if (auto* image = clone->GetComponent<engine::Image>()) {
                if (auto sprite = GameBundleManager::GetSprite(FlagSprite(language))) image->sprite = sprite;
                else LogError("sprite " + FlagSprite(language) + " is not loaded");
            }
            if (auto* button = clone->GetComponent<engine::Button>()) {
                AddClickEvent(button, [this, language] { ChooseLanguage(language); });
            }
            engine::Transform* mark = clone->transform()->Find("ImageSelect");
            if (!mark) LogError("the language button has no child \"ImageSelect\"");
            m_languageSelects[Slot(language)] = mark;
        }
    }
    // The template is no choice of its own, so it is hidden even when no clone could be made.
    if (m_buttonLanguage) m_buttonLanguage->gameObject()->SetActive(false);
    underBtn = GetChildComponent<engine::Button>("UnderBtn");
    if (underBtn) AddClickEvent(underBtn, [this] { OnBackKey(); });
}

void UIChangeLanguage::OnPreShow() {
    UIWindow::OnPreShow();
    RefreshLanguage();
}

void UIChangeLanguage::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}

void UIChangeLanguage::RefreshLanguage() {
    const LocalizationSettingData* settings = LocalizationSettingData::Instance();
    if (!settings) return;
    for (GameLanguage language : settings->activeLanguages) {
        if (!Valid(language)) continue;
        if (engine::Transform* mark = m_languageSelects[Slot(language)])
            mark->gameObject()->SetActive(language == LocalizationManager::CurLanguage());
    }
}

void UIChangeLanguage::ChooseLanguage(GameLanguage language) {
    // Pressing the current language does nothing at all; the window stays open.
    if (language == LocalizationManager::CurLanguage()) return;
    // The language is set before any loading, because FinishChange runs later and reads
    // CurLanguage and LastLanguage to decide what to unload.
    LocalizationManager::SetCurLanguage(language);
    DB::SetInt(LocalizationManager::kUserLanguageKey, static_cast<int>(language));
    // English needs no bundle request here, and FinishChange never unloads a bundle for it either.
    if (language == GameLanguage::English) {
        FinishChange();
        return;
    }
    // A bundle that fails to load leaves the window open; the bundle manager reports it.
    std::shared_ptr<GameBundleManager::IBundleRequestAction> request =
        GameBundleManager::LoadBundle(LocalizationManager::GetLanguageBundle(language), true);
    // The handler is attached before Start, so a request that completes at once still reaches
    // FinishChange.
    request->SetGroup(kLanguageGroup).OnComplete([](GameBundleManager::IBundleRequestState&) { FinishChange(); });
    request->Start();
}

void UIChangeLanguage::FinishChange() {
    // The new texts load before the message, so listeners that refresh on it find them. The
    // previous language's bundle is released only after those listeners were told.
    LocalizationManager::Load();
    MessageCenter::SendMessage(MessageName::ON_LANGUAGE_CHANGE, {});
    const GameLanguage last = LocalizationManager::LastLanguage();
    if (last != LocalizationManager::CurLanguage() && last != GameLanguage::English)
        GameBundleManager::UnLoad(LocalizationManager::GetLanguageBundle(last));
    // The window may have gone with its state while the bundle loaded: then nothing is closed.
    UIWindowManager* manager = UIWindowManager::Instance();
    // ClosePop names no window, so it is called only while this window is the current pop-up;
    // otherwise another one could be closed.
    if (manager && manager->TryGetWindow(kClassName) && UIWindowManager::CurrentPop() == manager->TryGetWindow(kClassName))
        UIWindowManager::ClosePop();
    // The switch is already done at this point, so a toast that cannot be made is logged and does
    // not throw into the caller.
    try {
        UIWindowManager::Create<UIGameTips>()->ShowLocalizationTips("Tip_LanguageChange", 2.0f);
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("no toast for the change: ") + e.what());
    }
}
