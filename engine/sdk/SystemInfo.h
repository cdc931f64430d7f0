#pragma once
// What the device reports about itself: processor, memory, graphics device, operating system,
// screen height and how it reaches the internet.
//
// On a desktop the values come from the machine: /proc/cpuinfo (processor type and count; the
// frequency from cpufreq when the kernel offers it, else the highest "cpu MHz"), /proc/meminfo
// (installed memory), uname (operating-system text) and the network interfaces (reachability).
// The graphics device is the engine's software renderer, reported under a fixed name. The screen
// height is whatever the display back end last told (0 until then).
//
// The "systemInfo" section of the SDK settings may replace any value, and tests fix them all with
// Set. Main thread only.

#include <string>
#include <string_view>

namespace engine {

enum class NetworkReachability { NotReachable, CarrierDataNetwork, LocalAreaNetwork };

struct SystemInfoValues {
    std::string processorType;
    int processorCount = 0;
    int processorFrequency = 0;  // MHz
    int systemMemorySize = 0;    // MB
    std::string graphicsDeviceName;
    std::string operatingSystem;
    int screenHeight = 0;  // pixels
    NetworkReachability internetReachability = NetworkReachability::NotReachable;
};

class SystemInfo {
public:
    // The graphics device name of the software renderer: the name the program gave the engine.
    static const std::string& softwareRendererName();

    static const SystemInfoValues& Values();
    static const std::string& processorType() { return Values().processorType; }
    static int processorCount() { return Values().processorCount; }
    static int processorFrequency() { return Values().processorFrequency; }
    static int systemMemorySize() { return Values().systemMemorySize; }
    static const std::string& graphicsDeviceName() { return Values().graphicsDeviceName; }
    static const std::string& operatingSystem() { return Values().operatingSystem; }
    static int screenHeight() { return Values().screenHeight; }
    static NetworkReachability internetReachability() { return Values().internetReachability; }

    // The display back end reports the height of its screen or window.
    static void SetScreenHeight(int pixels);
    // Tests: every value fixed until Reset.
    static void Set(SystemInfoValues values);
    // Back to the machine's values with the settings' replacements.
    static void Reset();

    // What this machine reports, without settings.
    static SystemInfoValues ReadMachine();

    struct CpuInfo {
        std::string type;
        int count = 0;
        int frequencyMhz = 0;
    };
    // Reads a /proc/cpuinfo text of an x86 or ARM kernel; what it cannot find stays empty or 0.
    static CpuInfo ParseCpuInfo(std::string_view text);
    // MemTotal of a /proc/meminfo text in MB; 0 when absent or unreadable.
    static int ParseMemTotalMb(std::string_view text);
};

}  // namespace engine
