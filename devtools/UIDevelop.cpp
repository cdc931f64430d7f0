#include "devtools/UIDevelop.h"

#include <string>

#include "engine/ui/Text.h"
#include "framework/kernel/App.h"
#include "framework/kernel/StateWindows.h"
#include "framework/tools/logging/GameDebug.h"
#include "economy/purchase/PurchaseManager.h"
#include "engine/core/Transform.h"
#include "framework/tools/text/DotNet.h"
#include "level/StageData.h"
#include "framework/tools/scene/AppExtensions.h"

void UIDevelop::Toggle() {
    if (UIWindowManager::IsActive<UIDevelop>()) {
        UIWindowManager::ClosePop();
        return;
    }
    App* app = App::Instance();
    ::State* state = app ? app->CurentState() : nullptr;
    StateCompanionSet* companions = state ? StateCompanionSet::Of(*state) : nullptr;
    if (!companions || !UIWindowManager::Instance()) {
        GameDebug::LogError(kClassName, "no current state with windows; the panel is not opened");
        return;
    }
    try {
        companions->UI.Pop<UIWindowManager, UIDevelop>();
    } catch (const std::exception& e) {
        GameDebug::LogError(kClassName, std::string("the panel cannot be made: ") + e.what());
    }
}

engine::Text* UIDevelop::CountText(const char* parent) {
    engine::Transform* holder = AppExtensions::FindTransform(transform(), parent);
    engine::Transform* count = holder ? holder->Find("Count") : nullptr;
    engine::Text* text = count ? count->GetComponent<engine::Text>() : nullptr;
    if (!text) LogError(std::string("the panel has no \"") + parent + "/Count\"");
    return text;
}

void UIDevelop::OnCreate() {
    UIWindow::OnCreate();
    m_purchaseCount = CountText("CurrentPurchaseCount");
    m_dataVersion = CountText("DataVer");
    if (auto* close = GetChildComponent<engine::Button>("ButtonClose")) AddClickEvent(close, [] { UIWindowManager::ClosePop(); });
    else LogError("the panel has no \"ButtonClose\"");
}

void UIDevelop::OnPreShow() {
    UIWindow::OnPreShow();
    if (m_purchaseCount) m_purchaseCount->text = FormatFloat(PurchaseManager::TotalPurchase());
    if (m_dataVersion) m_dataVersion->text = std::to_string(StageData::DataVersion());
}

void UIDevelop::OnBackKey() {
    UIWindow::OnBackKey();
    UIWindowManager::ClosePop();
}
