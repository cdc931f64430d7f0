#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AndroidBridge.h"
#include "engine/sdk/SdkSettings.h"
#include "engine/sdk/SystemInfo.h"
#include "framework/tools/device/AndroidHelpers.h"
#include "framework/tools/device/DeviceInfo.h"

using Level = DeviceInfo::PerformanceLevel;
using Memory = DeviceInfo::MemoryLevel;
using Gpu = DeviceInfo::GPUCompany;

namespace {

// What a device reports; by default a strong phone with a Mali graphics processor.
struct Device {
    int memory = 4000;
    int cores = 8;
    int mhz = 2000;
    int height = 2340;
    std::string gpu = "Mali-G76";
    std::string os = "Android OS 11 / API-30 (RP1A.200720.012)";
    std::optional<std::string> brand;
    std::optional<std::string> model;
};

Device MakeDevice(int memory, int cores, int mhz, int height, std::string gpu) {
    Device d;
    d.memory = memory;
    d.cores = cores;
    d.mhz = mhz;
    d.height = height;
    d.gpu = std::move(gpu);
    return d;
}

class DeviceInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        // The bridge's own action lines ("SDK android: ...") are not the rating's.
        engine::Log::SetSink([this](engine::LogLevel, const std::string& line) {
            if (line.rfind("SDK ", 0) != 0) lines.push_back(line);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        ResetAll();
    }
    static void ResetAll() {
        engine::SdkSettings::Reset();
        engine::SystemInfo::Reset();
        engine::AndroidBridge::Reset();
        DeviceInfo::ResetInstance();
    }

    // Makes the machine report `d` and rates it afresh.
    DeviceInfo* Rate(const Device& d) {
        engine::SystemInfoValues values;
        values.processorType = "ARM64 FP ASIMD AES";
        values.systemMemorySize = d.memory;
        values.processorCount = d.cores;
        values.processorFrequency = d.mhz;
        values.screenHeight = d.height;
        values.graphicsDeviceName = d.gpu;
        values.operatingSystem = d.os;
        engine::SystemInfo::Set(values);
        engine::AndroidBridge::Reset();
        if (d.brand || d.model) {
            engine::AndroidBridge::SetStaticField("android.os.Build", "BRAND", d.brand.value_or(""));
            engine::AndroidBridge::SetStaticField("android.os.Build", "MODEL", d.model.value_or(""));
            engine::AndroidBridge::SetStaticField("android.os.Build", "PRODUCT", "product");
        }
        DeviceInfo::ResetInstance();
        lines.clear();
        return DeviceInfo::Instance();
    }

    std::vector<std::string> lines;
};

TEST_F(DeviceInfoTest, AdrenoNumberDecidesTheLevel) {
    const std::pair<int, Level> cases[] = {
        {640, Level::High},    {630, Level::High},    {750, Level::High},    {629, Level::Medium},
        {610, Level::Medium},  {609, Level::Low},     {605, Level::Low},     {600, Level::Low},
        {599, Level::High},    {540, Level::High},    {530, Level::High},    {529, Level::Medium},
        {512, Level::Medium},  {510, Level::Medium},  {509, Level::Low},     {508, Level::Low},
        {506, Level::Low},     {505, Level::VeryLow}, {500, Level::VeryLow}, {499, Level::Low},
        {430, Level::Medium},  {420, Level::Low},     {410, Level::Low},     {409, Level::VeryLow},
        {405, Level::VeryLow}, {400, Level::VeryLow}, {330, Level::Low},     {306, Level::VeryLow},
        {1, Level::VeryLow},
    };
    for (const auto& [n, level] : cases) {
        SCOPED_TRACE(n);
        // A weak processor, so only the graphics processor can raise the level.
        Device d;
        d.gpu = "Adreno (TM) " + std::to_string(n);
        d.cores = 2;
        auto* info = Rate(d);
        EXPECT_EQ(info->adrenoGpu, n);
        EXPECT_EQ(info->gpuCompany, Gpu::Adreno);
        EXPECT_EQ(info->Performance, level) << DeviceInfo::ToString(info->Performance);
    }
}

TEST_F(DeviceInfoTest, MemoryLevelAndLowMemoryCap) {
    struct Case {
        int memory;
        Memory memoryLevel;
        Level performance;
    };
    const Case cases[] = {
        {1499, Memory::Low, Level::VeryLow},
        {1500, Memory::Medium, Level::High},
        {2099, Memory::Medium, Level::High},
        {2100, Memory::High, Level::High},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memory);
        Device d;
        d.memory = c.memory;
        d.gpu = "Adreno (TM) 640";
        auto* info = Rate(d);
        EXPECT_EQ(info->Memory, c.memoryLevel);
        EXPECT_EQ(info->systemMemorySize, c.memory);
        EXPECT_EQ(info->Performance, c.performance);
    }
}

TEST_F(DeviceInfoTest, WithoutAdrenoTheProcessorAndScreenDecide) {
    struct Case {
        const char* name;
        std::string gpu;
        int cores, mhz, height, memory;
        Gpu company;
        Level level;
    };
    const Case cases[] = {
        {"mali strong", "Mali-G76", 8, 2000, 2340, 4000, Gpu::Mali, Level::Medium},
        {"mali short screen", "Mali-G76", 8, 2000, 960, 4000, Gpu::Mali, Level::Low},
        {"mali medium memory", "Mali-G76", 8, 2000, 2340, 2000, Gpu::Mali, Level::Low},
        {"mali slower", "Mali-G76", 8, 1950, 2340, 4000, Gpu::Mali, Level::Low},
        {"mali slow", "Mali-G76", 8, 1450, 2340, 4000, Gpu::Mali, Level::VeryLow},
        {"mali tiny screen", "Mali-G76", 8, 2000, 700, 4000, Gpu::Mali, Level::VeryLow},
        {"three cores", "Mali-G76", 3, 3000, 2340, 8000, Gpu::Mali, Level::VeryLow},
        {"powervr", "PowerVR Rogue GE8320", 4, 2000, 2340, 4000, Gpu::PowerVR, Level::Medium},
        {"intel", "Intel(R) UHD Graphics 620", 2, 800, 600, 4000, Gpu::Intel, Level::High},
        {"radeon", "Radeon RX 580", 2, 800, 600, 4000, Gpu::AMD, Level::High},
        {"geforce", "NVIDIA GeForce GTX 1060", 2, 800, 600, 4000, Gpu::Nvdia, Level::High},
        // Only "nvdia" and "geforce" are searched, so a Tegra counts as another maker's.
        {"tegra", "NVIDIA Tegra X1", 2, 800, 600, 4000, Gpu::Other, Level::VeryLow},
        {"software", engine::SystemInfo::softwareRendererName(), 8, 2000, 1920, 4000, Gpu::Other,
         Level::Medium},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* info = Rate(MakeDevice(c.memory, c.cores, c.mhz, c.height, c.gpu));
        EXPECT_EQ(info->adrenoGpu, 0);
        EXPECT_EQ(info->gpuCompany, c.company);
        EXPECT_EQ(info->Performance, c.level) << DeviceInfo::ToString(info->Performance);
    }
}

TEST_F(DeviceInfoTest, BrandRulesRaiseSomeDevices) {
    struct Case {
        const char* name;
        Device device;
        Level level;
        bool huawei, samsung;
    };
    // A weak Mali phone (rated Low by its processor and screen) and a strong one just at the limits.
    const Device weak = MakeDevice(4000, 4, 1500, 960, "Mali-G52");
    const Device strong = MakeDevice(3501, 8, 1951, 960, "Mali-G52");
    auto with = [](Device d, std::optional<std::string> brand, std::optional<std::string> model) {
        d.brand = std::move(brand);
        d.model = std::move(model);
        return d;
    };
    Device sevenCores = strong;
    sevenCores.cores = 7;
    Device lowMemory = weak;
    lowMemory.memory = 1499;
    Device adreno = strong;
    adreno.gpu = "Adreno (TM) 505";
    const Case cases[] = {
        {"huawei fast model", with(weak, "HUAWEI", "VTR-L29"), Level::High, true, false},
        {"honor fast model", with(weak, "honor", "stf-al10"), Level::High, true, false},
        {"huawei other model", with(weak, "huawei", "ane-lx1"), Level::Low, false, false},
        {"honor strong", with(strong, "Honor", "x"), Level::High, true, false},
        {"huawei seven cores", with(sevenCores, "huawei", "x"), Level::Low, false, false},
        {"huawei low memory", with(lowMemory, "huawei", "vky-l09"), Level::VeryLow, true, false},
        {"samsung strong", with(strong, "SAMSUNG", "sm-g973f"), Level::High, false, true},
        {"samsung weak", with(weak, "samsung", "sm-a105f"), Level::Low, false, false},
        {"samsung adreno", with(adreno, "samsung", "sm-a205"), Level::VeryLow, false, false},
        {"other brand strong", with(strong, "xiaomi", "vtr"), Level::Low, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* info = Rate(c.device);
        EXPECT_EQ(info->Performance, c.level) << DeviceInfo::ToString(info->Performance);
        EXPECT_EQ(info->expfHuawei, c.huawei);
        EXPECT_EQ(info->expfSamsung, c.samsung);
    }
}

TEST_F(DeviceInfoTest, BuildNamesAreLowerCasedOrAllAbsent) {
    Device d;
    d.brand = "HUAWEI";
    d.model = "VTR-L29";
    auto* info = Rate(d);
    EXPECT_EQ(info->brand, "huawei");
    EXPECT_EQ(info->model, "vtr-l29");
    EXPECT_EQ(info->product, "product");

    // A desktop reports no build names: the rating goes on without them.
    auto* desktop = Rate(Device{});
    EXPECT_FALSE(desktop->brand || desktop->model || desktop->product);
    EXPECT_EQ(desktop->Performance, Level::Medium);

    // One unreadable name leaves all three absent.
    engine::AndroidBridge::SetStaticField("android.os.Build", "BRAND", "samsung");
    engine::AndroidBridge::SetStaticField("android.os.Build", "MODEL", "sm-g973f");
    DeviceInfo::ResetInstance();
    auto* partial = DeviceInfo::Instance();
    EXPECT_FALSE(partial->brand || partial->model || partial->product);
}

TEST_F(DeviceInfoTest, ConstructorLogsTheReadingsOnceAndResetRatesAgain) {
    Device d;
    d.gpu = "Adreno (TM) 640";
    auto* info = Rate(d);
    const std::vector<std::string> expected = {
        "processorType = ARM64 FP ASIMD AES",
        "processorCount  = 8",
        "graphicsDeviceName  = Adreno (TM) 640",
        "processorFrequency = 2000",
        "operatingSystem  = Android OS 11 / API-30 (RP1A.200720.012)",
        "systemMemorySize  = 4000",
        "Performance  = High",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(DeviceInfo::Instance(), info);
    EXPECT_EQ(lines.size(), expected.size());

    d.gpu = "Adreno (TM) 505";
    auto* again = Rate(d);
    EXPECT_EQ(again->Performance, Level::VeryLow);
    EXPECT_EQ(lines.back(), "Performance  = VeryLow");
}

TEST_F(DeviceInfoTest, UnreadableAdrenoNumberIsKeptAsError) {
    Device d;
    d.gpu = "Adreno (TM)";
    auto* info = Rate(d);
    EXPECT_EQ(info->adrenoGpu, 0);
    EXPECT_EQ(info->adrenoGpuNameError, "Adreno (TM)");
    EXPECT_EQ(info->gpuCompany, Gpu::Adreno);
    EXPECT_EQ(info->Performance, Level::Medium);  // rated by processor and screen instead

    auto* named = Rate(Device{});
    EXPECT_FALSE(named->adrenoGpuNameError.has_value());
}

TEST_F(DeviceInfoTest, NumbersInText) {
    struct Case {
        std::string text, prefix;
        int defaultRet, result;
    };
    const Case cases[] = {
        {"Adreno (TM) 640", "Adreno", 0, 640},
        {"API-30", "API", 0, 30},
        {"API-30", "XYZ", 7, 7},
        {"API-", "API", 0, -9999},
        {"android os 9 / api-28", "API", 30, 28},
        {"Mali-G76 MP10", "mali", 0, 76},
        {"Adreno 99999999999", "Adreno", 0, -9999},
        {"api 2147483647", "API", 0, 2147483647},
        {"api 2147483648", "API", 0, -9999},
        {"API 12 API 34", "api", 0, 12},
        {"", "API", 5, 5},
        {"x1y2", "", 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DeviceInfo::GetNumInString(c.text, c.prefix, c.defaultRet), c.result)
            << c.text << " / " << c.prefix;
    }

    Device d;
    Rate(d);
    EXPECT_EQ(DeviceInfo::GetAndroidAPILevel(), 30);
    d.os = "Android OS 9 / API-28 (PKQ1)";
    Rate(d);
    EXPECT_EQ(DeviceInfo::GetAndroidAPILevel(), 28);
    d.os = "Linux 6.1.0-18-amd64 x86_64";
    Rate(d);
    EXPECT_EQ(DeviceInfo::GetAndroidAPILevel(), 30);
    EXPECT_EQ(DeviceInfo::Instance()->GetIOSVersionID(), 0);
}

TEST_F(DeviceInfoTest, AndroidHelpersGoThroughTheBridge) {
    using engine::AndroidBridge;
    using Kind = engine::AndroidCall::Kind;

    CrashANR::TrySolveSpANR();
    ClipboardHelper::Copy("no activity");
    AndroidBridge::SetHasActivity(true);
    ClipboardHelper::Copy("player id 42");
    const std::string activity = std::string(AndroidBridge::kActivityClass) + "#" +
                                 std::to_string(AndroidBridge::CurrentActivity()->Id());
    const std::vector<engine::AndroidCall> expected = {
        {Kind::CallStatic, "com.wrenfold.crashanr.SpHelper", "TryHackActivityThread", {}},
        {Kind::NewObject, "com.game.ClipboardHelper", "", {}},
        {Kind::NewObject, "com.game.ClipboardHelper", "", {}},
        {Kind::Call, "com.game.ClipboardHelper", "copyTextToClipboard", {activity, "player id 42"}},
    };
    EXPECT_EQ(AndroidBridge::Calls(), expected);

    AndroidBridge::SetClassMissing("com.wrenfold.crashanr.SpHelper", true);
    AndroidBridge::SetClassMissing("com.game.ClipboardHelper", true);
    EXPECT_THROW(CrashANR::TrySolveSpANR(), engine::AndroidBridgeError);
    EXPECT_THROW(ClipboardHelper::Copy("x"), engine::AndroidBridgeError);

    // On this platform '/' is the separator, so paths come back as they are.
    EXPECT_EQ(PathHelper::GetValidatePath("a/b\\c/"), "a/b\\c/");
    EXPECT_EQ(PathHelper::GetValidatePath("bundles/ui", 11), "bundles/ui");
}

}  // namespace
