/*
 * Rates the device once and keeps the result in a single record. The constructor logs the raw
 * system values and sets Memory, which RateAndroid needs, before calling it. RateAndroid goes by
 * the Adreno model number if there is one, then by the maker of the graphics processor, then by
 * processor, screen and memory, and applies the brand corrections last. Back in the constructor,
 * low memory overrides whatever level came out.
 */
#include "framework/tools/device/DeviceInfo.h"

#include <exception>
#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/sdk/AndroidBridge.h"
#include "engine/sdk/SystemInfo.h"

namespace {

// Means that the prefix was found but no usable number followed, as opposed to the caller's
// default for a missing prefix. Parsed numbers are never negative, so the two cannot be confused.
constexpr int kNoNumber = -9999;

std::unique_ptr<DeviceInfo>& Slot() {
    static std::unique_ptr<DeviceInfo> instance;
    return instance;
}

// Changes ASCII letters only and keeps the length, so positions and sizes taken from the original
// text also fit the lowered one.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

using Level = DeviceInfo::PerformanceLevel;

// The level of an Adreno graphics processor by its model number (above 0). From the 600 series
// on, the last two digits tell the tier within a series.
Level AdrenoLevel(int n) {
    if (n >= 600) {
        // For example 640 gives tier 40 and High, 618 gives 18 and Medium, 605 gives 5 and Low.
        const int tier = n % 100;
        if (tier >= 30) return Level::High;
        if (tier >= 10) return Level::Medium;
        return Level::Low;
    }
    if (n >= 530) return Level::High;
    if (n >= 510) return Level::Medium;
    if (n >= 506) return Level::Low;
    if (n >= 500) return Level::VeryLow;
    // 430 has to be tested before the range below, which would rate it Low like 418.
    if (n == 430) return Level::Medium;
    if (n >= 410) return Level::Low;
    if (n >= 400) return Level::VeryLow;
    if (n == 330) return Level::Low;
    return Level::VeryLow;
}

}  // namespace

DeviceInfo* DeviceInfo::Instance() {
    auto& slot = Slot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new DeviceInfo());
    return slot.get();
}

// Pointers obtained from Instance() before this call are dangling afterwards.
void DeviceInfo::ResetInstance() {
    Slot().reset();
}

DeviceInfo::DeviceInfo() {
    using engine::SystemInfo;
    Log("processorType = " + SystemInfo::processorType());
    Log("processorCount  = " + std::to_string(SystemInfo::processorCount()));
    Log("graphicsDeviceName  = " + SystemInfo::graphicsDeviceName());
    Log("processorFrequency = " + std::to_string(SystemInfo::processorFrequency()));
    Log("operatingSystem  = " + SystemInfo::operatingSystem());
    Log("systemMemorySize  = " + std::to_string(SystemInfo::systemMemorySize()));

    const int memory = SystemInfo::systemMemorySize();
    // The limits belong to the higher level: 1499 is Low, 1500 is Medium, 2100 is High.
    Memory = memory < 1500 ? MemoryLevel::Low : memory < 2100 ? MemoryLevel::Medium : MemoryLevel::High;

    RateAndroid();

    // This comes after the brand corrections and beats them: a phone raised to High there still
    // ends as VeryLow with less than 1500 MB, though its expf flag stays set.
    if (Memory == MemoryLevel::Low && Performance != PerformanceLevel::VeryLow)
        Performance = PerformanceLevel::VeryLow;
    Log(std::string("Performance  = ") + ToString(Performance));
}

void DeviceInfo::ReadBuildNames() {
    // The three names are taken together: when any of them cannot be read, none is kept.
    try {
        engine::AndroidJavaClass build("android.os.Build");
        // Reading into locals first means that a failure on a later name has not yet touched the
        // fields.
        std::string readModel = Lower(build.GetStaticString("MODEL"));
        std::string readBrand = Lower(build.GetStaticString("BRAND"));
        std::string readProduct = Lower(build.GetStaticString("PRODUCT"));
        model = std::move(readModel);
        brand = std::move(readBrand);
        product = std::move(readProduct);
    } catch (const std::exception&) {
        model.reset();
        brand.reset();
        product.reset();
    }
}

void DeviceInfo::RateAndroid() {
    using engine::SystemInfo;
    ReadBuildNames();
    processorFrequency = SystemInfo::processorFrequency();
    systemMemorySize = SystemInfo::systemMemorySize();
    processorCount = SystemInfo::processorCount();
    adrenoGpu = GetArenoGpuNum();
    gpuCompany = GetGpuCompany();

    Level level;
    // An Adreno whose number could not be read has 0 here and is rated by its processor like a
    // Mali or PowerVR device. Those branches give Medium at best; only the brand corrections can
    // lift such a device to High.
    if (adrenoGpu > 0) {
        level = AdrenoLevel(adrenoGpu);
    } else if (gpuCompany == GPUCompany::Intel || gpuCompany == GPUCompany::AMD ||
               gpuCompany == GPUCompany::Nvdia) {
        level = Level::High;
    } else if (processorCount < 4) {
        level = Level::VeryLow;
    } else if (processorFrequency >= 1951 && SystemInfo::screenHeight() > 1000 &&
               Memory == MemoryLevel::High) {
        level = Level::Medium;
    } else if (processorFrequency >= 1451 && SystemInfo::screenHeight() > 700) {
        level = Memory == MemoryLevel::Low ? Level::VeryLow : Level::Low;
    } else {
        level = Level::VeryLow;
    }

    const bool strongDevice = systemMemorySize >= 3501 && processorFrequency >= 1951 && processorCount > 7;
    // An absent brand equals no text, so a device whose build names could not be read gets no
    // correction.
    if (brand == "huawei" || brand == "honor") {
        const std::string& name = model ? *model : std::string();
        // The model was lowered when it was read, so these fragments must be in lower case. One
        // found anywhere in the model is enough.
        for (const char* fast : {"vtr", "vky", "duk", "stf"}) {
            if (name.find(fast) != std::string::npos) level = Level::High;
        }
        if (level == Level::High || strongDevice) {
            expfHuawei = true;
            level = Level::High;
        }
    }
    if (brand == "samsung" && adrenoGpu == 0 && strongDevice) {
        expfSamsung = true;
        level = Level::High;
    }
    Performance = level;
}

int DeviceInfo::GetNumInString(std::string_view str, std::string_view prefix, int defaultRet) {
    const std::string text = Lower(str);
    const std::size_t at = text.find(Lower(prefix));
    if (at == std::string::npos) return defaultRet;
    // Skips whatever stands between prefix and number: "Adreno (TM) 640" with the prefix "Adreno"
    // passes over " (TM) " and reads 640.
    std::size_t i = at + prefix.size();
    while (i < text.size() && !IsDigit(text[i])) ++i;
    if (i == text.size()) return kNoNumber;
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the long long itself from overflowing: 2147483647 is
        // still accepted, 2147483648 is not.
        if (value > std::numeric_limits<int>::max()) return kNoNumber;
    }
    return static_cast<int>(value);
}

DeviceInfo::GPUCompany DeviceInfo::GetGpuCompany() {
    const std::string name = Lower(engine::SystemInfo::graphicsDeviceName());
    auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    if (has("adreno")) return GPUCompany::Adreno;
    if (has("mali")) return GPUCompany::Mali;
    if (has("powervr")) return GPUCompany::PowerVR;
    if (has("intel")) return GPUCompany::Intel;
    if (has("amd") || has("radeon")) return GPUCompany::AMD;
    if (has("nvdia") || has("geforce")) return GPUCompany::Nvdia;
    return GPUCompany::Other;
}

int DeviceInfo::GetAndroidAPILevel() {
    return GetNumInString(engine::SystemInfo::operatingSystem(), "API", 30);
}

int DeviceInfo::GetArenoGpuNum() {
    const std::string& name = engine::SystemInfo::graphicsDeviceName();
    const int number = GetNumInString(name, "Adreno", 0);
    if (number == kNoNumber) {
        adrenoGpuNameError = name;
        // The marker is turned into 0 so that RateAndroid's tests for "above 0" and "equal to 0"
        // cover this case too.
        return 0;
    }
    return number;
}

void DeviceInfo::Log(std::string_view str) {
    engine::Log::Write(engine::LogLevel::Info, std::string(str));
}

const char* DeviceInfo::ToString(PerformanceLevel level) {
    switch (level) {
        case PerformanceLevel::High:
            return "High";
        case PerformanceLevel::Medium:
            return "Medium";
        case PerformanceLevel::Low:
            return "Low";
        case PerformanceLevel::VeryLow:
            return "VeryLow";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "VeryLow";
}
