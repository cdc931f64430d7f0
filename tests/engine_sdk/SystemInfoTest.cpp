/*
 * Checks where the reported machine facts come from: text in the form of /proc/cpuinfo and
 * /proc/meminfo, the running machine, a settings text or file, and values fixed by a test. The
 * parsers are fed literal text, while the other tests read the static SystemInfo getters after
 * changing the state behind them. Loaded settings replace machine values member by member, and Set
 * replaces them all until both SdkSettings and SystemInfo are reset.
 */
#include <climits>
#include <fstream>
#include <string>

#include "tests/engine_sdk/SdkTestSupport.h"
#include "tests/support/TempDir.h"

using engine::NetworkReachability;
using engine::SdkSettings;
using engine::SystemInfo;

namespace {

// The expected 3000 MHz is the second core's 2999.6 rounded; cutting off the fraction would give
// 2999.
constexpr const char* kX86 =
    "processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2445.428\n\n"
    "processor\t: 1\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2999.6\n";
// There is no model name here, so the Hardware line supplies the type. BogoMIPS is not a clock
// speed, so the frequency stays 0.
constexpr const char* kArm64 =
    "processor\t: 0\nBogoMIPS\t: 38.40\nCPU part\t: 0xd05\n\nprocessor\t: 1\nBogoMIPS\t: 38.40\n\n"
    "processor\t: 2\nprocessor\t: 3\nHardware\t: Qualcomm Technologies, Inc SM8150\n";
// The capitalised line holds the name and is not counted as a core, which leaves a count of 2.
constexpr const char* kOldArm =
    "Processor\t: ARMv7 Processor rev 10 (v7l)\nprocessor\t: 0\nBogoMIPS\t: 1990.65\nprocessor\t: 1\n";

TEST_F(SdkTest, CpuInfoOfEachKernelKind) {
    struct Case {
        const char* name;
        const char* text;
        std::string type;
        int count;
        int mhz;
    };
    // In the garbage case a processor line without a number is taken as the name and adds no core,
    // and a speed that is not a number reads as 0.
    const Case cases[] = {
        {"x86", kX86, "AMD EPYC 7B13", 2, 3000},
        {"arm64", kArm64, "Qualcomm Technologies, Inc SM8150", 4, 0},
        {"old arm", kOldArm, "ARMv7 Processor rev 10 (v7l)", 2, 0},
        {"empty", "", "", 0, 0},
        {"garbage", "\x01\x02 no colons here\n::::\ncpu MHz : fast\nprocessor : x\n", "x", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = SystemInfo::ParseCpuInfo(c.text);
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.count, c.count);
        EXPECT_EQ(info.frequencyMhz, c.mhz);
    }
}

TEST_F(SdkTest, MemTotalInMegabytes) {
    struct Case {
        const char* text;
        int mb;
    };
    // Kilobytes are divided by 1024 and the fraction dropped: 24678068 / 1024 is 24099.7, giving
    // 24099. Negative, unreadable or absent totals give 0, and a result too large for an int stops
    // at INT_MAX.
    const Case cases[] = {
        {"MemTotal:       24678068 kB\nMemFree:        24397696 kB\n", 24099},
        {"MemFree: 100 kB\nMemTotal: 1535000 kB\n", 1499},
        {"MemTotal: -5 kB\n", 0},
        {"MemTotal: lots\n", 0},
        {"MemTotal: 99999999999999999 kB\n", INT_MAX},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SystemInfo::ParseMemTotalMb(c.text), c.mb) << c.text;
}

TEST_F(SdkTest, DesktopReportsTheMachineAndTheSoftwareRenderer) {
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), SystemInfo::softwareRendererName());
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::operatingSystem();
    EXPECT_GE(SystemInfo::processorCount(), 1);
    EXPECT_GT(SystemInfo::systemMemorySize(), 0);
    EXPECT_EQ(SystemInfo::screenHeight(), 0);
    SystemInfo::SetScreenHeight(1920);
    EXPECT_EQ(SystemInfo::screenHeight(), 1920);
}

TEST_F(SdkTest, SettingsReplaceSystemValuesAndBadMembersKeepDefaults) {
    // Taken before the settings load, to compare with later, when the unusable "eight" must fall
    // back to the machine's own count.
    const int machineCores = SystemInfo::processorCount();
    ASSERT_TRUE(SdkSettings::LoadText(R"({"systemInfo": {
        "processorFrequency": 2000, "systemMemorySize": 1499, "graphicsDeviceName": "Mali-G76",
        "screenHeight": 2340, "processorCount": "eight", "operatingSystem": 7,
        "internetReachability": "CarrierDataNetwork"}})",
                                      "test.json"));
    EXPECT_EQ(SystemInfo::processorFrequency(), 2000);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1499);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Mali-G76");
    EXPECT_EQ(SystemInfo::screenHeight(), 2340);
    EXPECT_EQ(SystemInfo::internetReachability(), NetworkReachability::CarrierDataNetwork);
    EXPECT_EQ(SystemInfo::processorCount(), machineCores);
    EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u);
    EXPECT_TRUE(ErrorMentions("test.json: \"systemInfo.processorCount\""));
    EXPECT_TRUE(ErrorMentions("\"systemInfo.operatingSystem\""));

    // A test fixes every value; Reset goes back to the machine.
    engine::SystemInfoValues fixed;
    fixed.processorCount = 3;
    fixed.graphicsDeviceName = "Adreno (TM) 640";
    // The settings above are still loaded, so the values read next show that Set outranks them.
    SystemInfo::Set(fixed);
    EXPECT_EQ(SystemInfo::processorCount(), 3);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Adreno (TM) 640");
    SdkSettings::Reset();
    SystemInfo::Reset();
    EXPECT_EQ(SystemInfo::processorCount(), machineCores);
    EXPECT_EQ(SystemInfo::graphicsDeviceName(), SystemInfo::softwareRendererName());
}

TEST_F(SdkTest, UnusableSettingsFilesLeaveTheDefaults) {
    test_support::TempDir dir;
    std::ofstream(dir.File("good.json")) << R"({"systemInfo": {"screenHeight": 960}})";
    // One bad section does not spoil the file: loading succeeds, the good section applies and the
    // bad one reads as empty.
    std::ofstream(dir.File("mixed.json")) << R"({"systemInfo": {"screenHeight": 960}, "ads": 5})";
    std::ofstream(dir.File("broken.json")) << R"({"systemInfo": {"screenHeight": 960)";
    std::ofstream(dir.File("array.json")) << R"([1, 2])";

    EXPECT_TRUE(SdkSettings::LoadFile(dir.File("mixed.json")));
    EXPECT_EQ(SdkSettings::Origin(), dir.File("mixed.json"));
    EXPECT_EQ(SystemInfo::screenHeight(), 960);
    EXPECT_TRUE(SdkSettings::Section("ads").empty());
    EXPECT_TRUE(ErrorMentions("section \"ads\" is not an object"));

    for (const char* name : {"broken.json", "array.json", "absent.json"}) {
        SCOPED_TRACE(name);
        errors.clear();
        // Loading a good file first makes the 0 below meaningful: a failed load drops the earlier
        // 960 and the origin instead of keeping them.
        ASSERT_TRUE(SdkSettings::LoadFile(dir.File("good.json")));
        EXPECT_FALSE(SdkSettings::LoadFile(dir.File(name)));
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(ErrorMentions(name));
        EXPECT_EQ(SystemInfo::screenHeight(), 0);
        EXPECT_TRUE(SdkSettings::Origin().empty());
    }
}

}  // namespace
