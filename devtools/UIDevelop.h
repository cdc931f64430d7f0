#pragma once
// The developer panel: a pop-up of develop runs that edits the player's progress and balances,
// the live events' state, the user-type bits and A/B groups, the country, the ad switches and
// the content server kind, shows test ads and a test notification, dumps settings to the log,
// deletes data and starts a stage screenshot series. The map's Q key (and the settings page's
// version text) open it only while develop mode is honoured for the run.
//
// Its tools are grouped under eight tab buttons; one group shows at a time and the panel opens
// on the tab last shown in the run. Every change goes straight to the subsystem that owns it;
// the panel keeps nothing of its own. Opening it fills every control without running the
// control's change handler, so an opening never changes anything by itself.
//
// Numbers typed into its inputs are read as whole numbers (a float for the purchase total): a
// text that is not a number, or a number outside the 32-bit range, counts as 0 with one error
// line naming the input; a float that is not finite is refused. A refused entry shows a tip and
// writes one error line (tag: the window's name) naming the control and the value; the panel
// stays open.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Dropdown;
class InputField;
class Text;
class Toggle;
}  // namespace engine

class UIDevelop final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIDevelop";
    // The tab buttons; each shows the group "Group" + the tab's word ("TabProgress" shows
    // "GroupProgress").
    static constexpr std::array<const char*, 8> kTabs = {"TabProgress", "TabBalances", "TabEvents", "TabAds",
                                                         "TabUsers",    "TabServer",   "TabData",   "TabShots"};
    // Labels of the bundle server dropdown, in the order of RemoteServerType.
    static constexpr std::array<const char*, 3> kBundleServers = {"Local", "Test", "Release"};
    // Money and coin additions are capped so a typo cannot flood the balance.
    static constexpr int kMaxAddition = 100000;

    // What the map's Q key does: closes the top pop-up while the panel is up, else pops the
    // panel through the current state's windows.
    static void Toggle();

    // Forces the endless rewards open (2 with their purchase chain, 1 with their ad chain) or
    // back to their normal rules (0), detects them again and resets them; closes the panel.
    void SwitchEndless(int value);

    // The tab shown now, and the one the next opening in this run starts on.
    int ShownTab() const { return m_tab; }
    static int LastTab() { return s_lastTab; }
    void ShowTab(int index);

    // Reads an input as a whole number: blanks around it are allowed; anything else that is not
    // an integer, or one outside the 32-bit range, counts as 0 and writes one error line naming
    // the control.
    static int ParseIntInput(std::string_view control, std::string_view text);
    // Reads an input as a float; nothing (one error line) when it is not finite. A text that is
    // not a number counts as 0 with one error line.
    static std::optional<float> ParseFloatInput(std::string_view control, std::string_view text);
    // The spend a non-positive entry asks for: -n, with the one value whose negation does not
    // fit (-2147483648) spending the largest int.
    static int SpendOf(int entry);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnBackKey() override;

private:
    engine::Text* CountText(const char* parent);
    engine::InputField* Input(const char* name);
    engine::Toggle* ToggleControl(const char* name);
    engine::Dropdown* DropdownControl(const char* name);
    void Click(const char* button, std::function<void()> action);
    void OnToggle(const char* toggle, std::function<void(bool)> action);
    int ReadInt(const char* input);
    std::string ReadText(const char* input);
    // A refused entry: the tip for `seconds` and one error line naming the control and value.
    void Refuse(const char* control, const std::string& value, const std::string& tip, float seconds = 2.0f);
    static void ShowTip(const std::string& text, float seconds);
    static void ClosePanel();
    static void QuitApplication(const char* why);

    void WireProgress();
    void WireBalances();
    void WireEvents();
    void WireAds();
    void WireUsers();
    void WireServer();
    void WireData();
    void WireShots();

    void ChangeMoney(bool coins);
    void ChangeStage();
    void ChangeChampionStage();
    void ChangePurchase();
    void ChangeCountry();
    void FillABEditor(const char* kind, bool user);
    void SetABGroup(const char* kind);
    void ConfirmDelete(bool all);
    void DeleteAll();
    void StartSeries();

    engine::Text* m_purchaseCount = nullptr;
    engine::Text* m_dataVersion = nullptr;
    int m_tab = 0;
    static inline int s_lastTab = 0;
};
