#pragma once
// The mail window: a queue of mails, each a plain message or a message with rewards that are
// granted when the player closes it. A mail is marked read ("Mail_" + id) when a plain mail
// shows, or when a reward mail's reward presentation has completed.

#include <deque>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/settings/records/RewardRecords.h"
#include "presentation/windows/UIWindowManager.h"
#include "ui/account/UINotice.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class UIMail final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIMail";

    // A notice with the rewards it grants; none for a plain mail.
    struct UIMailData : UINoticeData {
        std::optional<CommonRewards> rewards;
    };

    // Takes the mail as the current one and queues it when it may show and has not been read
    // (for a mail shown once).
    UIMail* SetConfig(const UIMailData& config);
    bool WaitingPop() const { return !m_configs.empty(); }
    // Pops the window with the current mail instead of the queue's head.
    void PopImmediately();
    void OnBackKey() override;

    const UIMailData& Current() const { return m_currentConfig; }
    // The reward entries made so far (shown or not).
    const std::vector<engine::Ref<engine::GameObject>>& RewardEntries() const { return m_entries; }

protected:
    void OnCreate() override;
    void OnPreShow() override;

private:
    void ShowRewards(const CommonRewards& rewards);

    engine::Ref<engine::Button> m_buttonClose;
    engine::Ref<engine::Button> m_underBtn;
    engine::Ref<engine::Text> m_normalTitle;
    engine::Ref<engine::Text> m_rewardTitle;
    engine::Ref<engine::Text> m_normalTip;
    engine::Ref<engine::Text> m_rewardTip;
    std::deque<UIMailData> m_configs;
    UIMailData m_currentConfig;
    engine::Ref<engine::Transform> m_normalBoard;
    engine::Ref<engine::Transform> m_rewardBoard;
    engine::Ref<engine::GameObject> m_rewardObj;
    bool popImmediately = false;
    std::vector<engine::Ref<engine::GameObject>> m_entries;
};
