#pragma once
// What the stage loader asks of the game, answered by the game itself: stage files from the
// loaded bundles, remote flags, the store, the application's switches, the released stage count
// and the analytics wrappers. The application installs it before any stage loads, in place of
// the loader's folder-backed default.

#include "level/StageServices.h"

class HollowetopAppStageServices final : public StageServices {
public:
    std::optional<std::string> GetTextAsset(std::string_view bundle, std::string_view asset) override;
    std::string GetFlagString(std::string_view key) override;
    int GetFlagInt(std::string_view key, int defaultValue) override;
    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    int ABUser() override;
    bool DevelopMode() override;
    int DebugDimension() override;
    bool IsVersionNewUser() override;
    std::string InstallMediaSource() override;
    std::string InstallCampaign() override;
    int TotalStageCount() override;
    std::string ProjectResourceDir() override;
    void LogDesignEvent(std::string_view name) override;
    void SetUserDataVer(int value) override;
};
