/*
 * Gathers facts about the machine from /proc, the cpufreq driver, uname and the network interfaces
 * and serves them as one set of values. A read through Values returns the fixed set if one was
 * given; otherwise it returns a composed set, rebuilt only when the settings version differs from
 * the remembered one. Composing layers three sources, later ones winning: the machine's reading,
 * the back end's screen height, the settings section.
 */
#include "engine/sdk/SystemInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/EngineSettings.h"
#include "engine/sdk/SdkSettings.h"

namespace engine {

namespace {

constexpr const char* kSection = "systemInfo";
// /proc files are small; a bound keeps a strange file from being read without end.
constexpr std::size_t kMaxProcBytes = 4 * 1024 * 1024;

// machine is filled on the first composition and kept from then on, also across Reset. While fixed
// holds a value it outranks everything else, the settings included.
struct State {
    std::optional<SystemInfoValues> machine;
    std::optional<SystemInfoValues> fixed;
    std::optional<int> backEndScreenHeight;
    SystemInfoValues composed;
    std::uint64_t composedVersion = 0;  // settings version the composed values were made from
};

State& Current() {
    static State state;
    return state;
}

std::string ReadSmallFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string text;
    char chunk[8192];
    // The last read usually comes up short and fails the stream, yet its bytes count: gcount()
    // keeps that tail, and the next pass reads 0 bytes and ends the loop. The size is checked
    // before each chunk, so full chunks stop at exactly 4 MiB, after 512 of them.
    while (text.size() < kMaxProcBytes && (in.read(chunk, sizeof chunk) || in.gcount() > 0)) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits each line at its first colon, so a value may hold further colons; lines without one, such
// as blank lines, are skipped. Key and value are views into text, so a visitor that keeps one must
// copy it.
template <class Visit>
void ForEachKeyValue(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        visit(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
}

// Reads the leading number and ignores what follows, so "16384 kB" gives 16384. from_chars skips
// no blanks, hence callers pass trimmed text; empty, non-numeric or overflowing text gives
// nullopt.
std::optional<long long> WholeNumber(std::string_view s) {
    long long value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || ptr == s.data()) return std::nullopt;
    return value;
}

bool IsWholeNumber(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, 0, INT_MAX));
}

// The highest frequency the kernel's cpufreq driver reports, in MHz (0 when there is none).
int CpufreqMaxMhz() {
    std::string text = ReadSmallFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    // The file holds kHz: 4200000 becomes 4200 MHz. The trimmed view points into a temporary
    // string, which lives until the end of this statement; WholeNumber returns a value, so nothing
    // refers to it afterwards.
    auto khz = WholeNumber(Trim(text.substr(0, text.find('\n'))));
    return khz && *khz > 0 ? ClampToInt(*khz / 1000) : 0;
}

std::string OperatingSystemText() {
    utsname name{};
    if (uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}

// A desktop has no carrier network: it is on a local network when any interface other than the
// loopback is up and running.
NetworkReachability DesktopReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        const unsigned flags = it->ifa_flags;
        // An interface that is enabled but has no link is up without running, so both flags are
        // needed. One match settles the answer, and the break still leads to freeifaddrs, which
        // must release the list.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && it->ifa_addr) {
            result = NetworkReachability::LocalAreaNetwork;
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

std::optional<NetworkReachability> ReachabilityFromSettings() {
    auto text = SdkSettings::ReadString(kSection, "internetReachability");
    if (!text) return std::nullopt;
    if (*text == "NotReachable") return NetworkReachability::NotReachable;
    if (*text == "CarrierDataNetwork") return NetworkReachability::CarrierDataNetwork;
    if (*text == "LocalAreaNetwork") return NetworkReachability::LocalAreaNetwork;
    // An unknown word is reported and then treated as absent, so the machine's own reading stands.
    SdkSettings::ReportBadMember(kSection, "internetReachability",
                                 "NotReachable, CarrierDataNetwork or LocalAreaNetwork");
    return std::nullopt;
}

SystemInfoValues Compose(State& state) {
    // The machine is read once and reused: a later composition picks up new settings, but not a
    // changed network or frequency.
    if (!state.machine) state.machine = SystemInfo::ReadMachine();
    SystemInfoValues values = *state.machine;
    if (state.backEndScreenHeight) values.screenHeight = *state.backEndScreenHeight;
    if (auto v = SdkSettings::ReadString(kSection, "processorType")) values.processorType = *v;
    if (auto v = SdkSettings::ReadInt(kSection, "processorCount")) values.processorCount = std::max(0, *v);
    if (auto v = SdkSettings::ReadInt(kSection, "processorFrequency"))
        values.processorFrequency = std::max(0, *v);
    if (auto v = SdkSettings::ReadInt(kSection, "systemMemorySize"))
        values.systemMemorySize = std::max(0, *v);
    if (auto v = SdkSettings::ReadString(kSection, "graphicsDeviceName")) values.graphicsDeviceName = *v;
    if (auto v = SdkSettings::ReadString(kSection, "operatingSystem")) values.operatingSystem = *v;
    if (auto v = SdkSettings::ReadInt(kSection, "screenHeight")) values.screenHeight = std::max(0, *v);
    if (auto v = ReachabilityFromSettings()) values.internetReachability = *v;
    return values;
}

}  // namespace

// The reference points into shared state that a later composition overwrites in place, so a caller
// must copy whatever has to survive a settings change.
const SystemInfoValues& SystemInfo::Values() {
    State& state = Current();
    if (state.fixed) return *state.fixed;
    if (state.composedVersion != SdkSettings::Version()) {
        state.composed = Compose(state);
        state.composedVersion = SdkSettings::Version();
    }
    return state.composed;
}

void SystemInfo::SetScreenHeight(int pixels) {
    State& state = Current();
    state.backEndScreenHeight = std::max(0, pixels);
    state.composedVersion = 0;  // compose again on the next read
}

void SystemInfo::Set(SystemInfoValues values) {
    Current().fixed = std::move(values);
}

void SystemInfo::Reset() {
    State& state = Current();
    state.fixed.reset();
    state.backEndScreenHeight.reset();
    state.composedVersion = 0;
}

SystemInfo::CpuInfo SystemInfo::ParseCpuInfo(std::string_view text) {
    CpuInfo info;
    std::string modelName, hardware, processorName;
    double highestMhz = 0;
    ForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        // A whole number after "processor" marks one logical CPU, so eight such lines give a count
        // of 8. Other text under that key is a name and falls through to a later branch.
        if (key == "processor" && IsWholeNumber(value)) {
            ++info.count;
        } else if (key == "model name" && modelName.empty()) {
            modelName = std::string(value);
        } else if (key == "Hardware" && hardware.empty()) {
            hardware = std::string(value);
        } else if ((key == "Processor" || key == "processor") && processorName.empty() && !value.empty()) {
            // Older ARM kernels name the processor under "Processor".
            processorName = std::string(value);
        } else if (key == "cpu MHz") {
            double mhz = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), mhz);
            if (ec == std::errc() && ptr != value.data() && std::isfinite(mhz))
                highestMhz = std::max(highestMhz, mhz);
        }
    });
    // A "model name" wins over "Hardware", and that over the older processor name.
    info.type = !modelName.empty() ? modelName : !hardware.empty() ? hardware : processorName;
    // The bound is tested first because a larger value would not fit an int. Below it, 2399.998
    // rounds to 2400.
    info.frequencyMhz = highestMhz >= INT_MAX ? INT_MAX : static_cast<int>(std::lround(highestMhz));
    return info;
}

int SystemInfo::ParseMemTotalMb(std::string_view text) {
    int result = 0;
    ForEachKeyValue(text, [&](std::string_view key, std::string_view value) {
        if (key != "MemTotal" || result != 0) return;
        auto kb = WholeNumber(value);
        // The unit goes from kB to MB, so 16384000 kB gives 16000. The first usable MemTotal line
        // is kept.
        if (kb && *kb > 0) result = ClampToInt(*kb / 1024);
    });
    return result;
}

const std::string& SystemInfo::softwareRendererName() { return EngineSettings::Current().softwareRendererName; }

SystemInfoValues SystemInfo::ReadMachine() {
    SystemInfoValues values;
    CpuInfo cpu = ParseCpuInfo(ReadSmallFile("/proc/cpuinfo"));
    values.processorType = cpu.type;
    // If no processor line was counted, the standard library's count stands in, which is itself 0
    // when it cannot tell.
    values.processorCount = cpu.count > 0 ? cpu.count : static_cast<int>(std::thread::hardware_concurrency());
    const int cpufreq = CpufreqMaxMhz();
    values.processorFrequency = cpufreq > 0 ? cpufreq : cpu.frequencyMhz;
    values.systemMemorySize = ParseMemTotalMb(ReadSmallFile("/proc/meminfo"));
    values.graphicsDeviceName = softwareRendererName();
    values.operatingSystem = OperatingSystemText();
    values.internetReachability = DesktopReachability();
    return values;
}

}  // namespace engine
