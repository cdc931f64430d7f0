#pragma once
// What the stage loader needs from the rest of the game, behind one narrow interface: the text
// assets of the "datas/stage" bundle, remote flags, a few values of the key-value store, the
// application's A/B bucket and develop mode, install attribution, the released stage count, the
// authoring resource folder, and two analytics calls.
//
// The game installs its own implementation over its bundle manager, flags, store and analytics.
// Until it does, the default implementation reads the bundle folders from disk
// (FolderStageServices over "assets/bundles"), has no remote flags and keeps store values in
// memory for the run.
//
// StageGlobals holds the two game globals the loader reads and writes: the current stage number
// (the default StageNum of a new StageData) and the dimension variant actually loaded.

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct StageGlobals {
    static inline int CurStageNum = 1;
    static inline int CurStageDimension = 1;
};

class StageServices {
public:
    virtual ~StageServices() = default;

    // The text of asset `asset` in bundle `bundle`; none when the bundle or the asset is missing.
    virtual std::optional<std::string> GetTextAsset(std::string_view bundle, std::string_view asset) = 0;

    // Remote flags: the text (empty when unset) and the int (the default when unset).
    virtual std::string GetFlagString(std::string_view key) = 0;
    virtual int GetFlagInt(std::string_view key, int defaultValue) = 0;

    // Key-value store.
    virtual bool HasKey(std::string_view key) = 0;
    virtual int GetInt(std::string_view key, int defaultValue) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;

    // Application: the A/B bucket (0 or 1), develop mode (already limited to develop packages
    // and --develop runs), the developer panel's dimension override (0 = none), and whether this
    // version was a new install for the player.
    virtual int ABUser() = 0;
    virtual bool DevelopMode() = 0;
    virtual int DebugDimension() = 0;
    virtual bool IsVersionNewUser() = 0;

    // Install attribution: media source and campaign of the install (empty when unknown).
    virtual std::string InstallMediaSource() = 0;
    virtual std::string InstallCampaign() = 0;

    // The released stage count of the main game setting.
    virtual int TotalStageCount() = 0;
    // The authoring resource folder of the current project.
    virtual std::string ProjectResourceDir() = 0;

    // Analytics: a design event, and the user property "data_ver".
    virtual void LogDesignEvent(std::string_view name) = 0;
    virtual void SetUserDataVer(int value) = 0;

    // The services in use; the folder-backed default over "assets/bundles" until one is set.
    static StageServices& Current();
    // Installs `services` (not owned); null goes back to the default.
    static void SetCurrent(StageServices* services);
};

// Reads text assets from bundle folders on disk: asset `Name` of bundle "datas/stage" is the file
// <root>/datas/stage/<name>.json or <name>.txt, with the asset name in lower case. Bundle and asset
// names are checked so that a name can never leave the root folder. The other services are plain
// settable values.
class FolderStageServices : public StageServices {
public:
    explicit FolderStageServices(std::string root) : m_root(std::move(root)) {}

    std::optional<std::string> GetTextAsset(std::string_view bundle, std::string_view asset) override;

    std::string GetFlagString(std::string_view key) override;
    int GetFlagInt(std::string_view key, int defaultValue) override;
    bool HasKey(std::string_view key) override;
    int GetInt(std::string_view key, int defaultValue) override;
    void SetInt(std::string_view key, int value) override;
    int ABUser() override { return abUser; }
    bool DevelopMode() override { return developMode; }
    int DebugDimension() override { return debugDimension; }
    bool IsVersionNewUser() override { return versionNewUser; }
    std::string InstallMediaSource() override { return mediaSource; }
    std::string InstallCampaign() override { return campaign; }
    int TotalStageCount() override { return totalStageCount; }
    std::string ProjectResourceDir() override { return resDir; }
    void LogDesignEvent(std::string_view) override {}
    void SetUserDataVer(int) override {}

    const std::string& Root() const { return m_root; }

    // Settable values.
    std::map<std::string, std::string, std::less<>> flags;
    std::map<std::string, int, std::less<>> store;
    int abUser = 0;
    bool developMode = false;
    int debugDimension = 0;
    bool versionNewUser = false;
    std::string mediaSource;
    std::string campaign;
    // The packaged release's stage count, so tools read the stages the game lists.
    int totalStageCount = 48;
    std::string resDir;

private:
    std::string m_root;
};
