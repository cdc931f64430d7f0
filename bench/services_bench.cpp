// The platform services' hot paths. AdsIsActive40Units: one AdsAdapter::IsActive over a setting
// of 40 units with their play data, the point looked up last and its remote flag read (a window
// refresh asks a few points a frame); goal under 40 us median on the development machine.
//
// Run: services_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/sdk/SdkSettings.h"
#include "engine/store/PlayerPrefs.h"
#include "framework/settings/CloudFlag.h"
#include "services/AdsAdapter.h"
#include "services/AdsPlaySetting.h"
#include "services/WrenfoldPlugin.h"

namespace {

// Remote flags from a map, as the mirror answers them.
class MapFlags : public CloudFlagInterface {
public:
    std::map<std::string, std::string, std::less<>> values;
    void LoadServerFlag(const std::string*) override {}
    void SetLoadCondition(std::function<bool()>) override {}
    int GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
    int GetIntFlag(std::string_view key, int defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : std::stoi(it->second);
    }
    std::string GetStringFlag(std::string_view key) override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    bool IsActive() override { return true; }
    bool IsLoadComplete() override { return true; }
    void Update() override {}
    void ClearCache() override {}
    void OnComplete(std::function<void()> onComplete) override {
        if (onComplete) onComplete();
    }
};

void AdsIsActive40Units(benchmark::State& state) {
    engine::PlayerPrefs::OpenInMemory();
    engine::SdkSettings::LoadText(R"({"systemInfo": {"systemMemorySize": 4096}})");
    auto flags = std::make_unique<MapFlags>();
    flags->values["ADS_I_GCD"] = "300";
    flags->values["Point39"] = " ";
    CloudFlag::Install(std::move(flags));
    WrenfoldPlugin::ResetAds();
    AdsAdapter& ads = WrenfoldPlugin::Ads();
    ads.Setting.logicUnits.clear();
    for (int i = 0; i < 40; ++i) {
        AdLogicUnit unit;
        unit.type = i % 2 ? AdType::Video : AdType::Insert;
        unit.logicPoint = "Point" + std::to_string(i);
        unit.normalCondition.perDayCount = 100;
        unit.normalCondition.perOpenCount = 100;
        unit.normalCondition.showSpace = 1;
        unit.purchaseCondition = unit.normalCondition;
        ads.Setting.logicUnits.push_back(unit);
        AdsPlaySetting::GetAdPlayData(unit.logicPoint).perDayPlayCount = 1;
    }
    ads.Init();
    for (auto _ : state) benchmark::DoNotOptimize(ads.IsActive("Point39"));
    WrenfoldPlugin::ResetAds();
    CloudFlag::Reset();
}
BENCHMARK(AdsIsActive40Units);

}  // namespace

BENCHMARK_MAIN();
