#pragma once
// The device's rating, made once per run: a memory level from the installed memory and a
// performance level from the graphics processor, the processor and the screen, with corrections
// for some brands. The kernel counts a device rated Low or VeryLow as low-end, which switches the
// game to its low-quality assets by default.
//
// Everything is read through the engine's system information and Android bridge, so tests (and
// the SDK settings file) decide what the device reports; ResetInstance makes the next Instance()
// rate the device again.

#include <optional>
#include <string>
#include <string_view>

class DeviceInfo {
public:
    enum class PerformanceLevel { High = 0, Medium = 1, Low = 2, VeryLow = 3 };
    enum class MemoryLevel { High = 0, Medium = 1, Low = 2 };
    enum class GPUCompany { Adreno = 0, Mali = 1, PowerVR = 2, Intel = 3, AMD = 4, Nvdia = 5, Other = 6 };

    // Creates the record (and rates the device) on first use.
    static DeviceInfo* Instance();
    // Tests: drops the record so that the next Instance() rates the device again.
    static void ResetInstance();

    PerformanceLevel Performance = PerformanceLevel::VeryLow;
    MemoryLevel Memory = MemoryLevel::Low;
    GPUCompany gpuCompany = GPUCompany::Other;
    // The graphics device name when it names an Adreno without a readable number.
    std::optional<std::string> adrenoGpuNameError;
    int adrenoGpu = 0;
    int processorFrequency = 0;  // MHz
    int systemMemorySize = 0;    // MB
    int processorCount = 0;
    // The Android build's names in lower case; absent when they could not be read.
    std::optional<std::string> model;
    std::optional<std::string> brand;
    std::optional<std::string> product;
    bool expfHuawei = false;
    bool expfSamsung = false;

    // The number written after `prefix` in `str` (both compared in lower case): the digits that
    // follow the first occurrence, after skipping what is not a digit. `defaultRet` when the
    // prefix does not occur; -9999 when no number can be read (no digits, or too large).
    static int GetNumInString(std::string_view str, std::string_view prefix, int defaultRet);
    // The company of the graphics device, from its name.
    static GPUCompany GetGpuCompany();
    // The number after "API" in the operating-system text; 30 when there is none.
    static int GetAndroidAPILevel();
    // The Adreno model number of the graphics device, 0 when there is none; an unreadable number
    // stores the device name in adrenoGpuNameError and gives 0.
    int GetArenoGpuNum();
    // This platform is not iOS: the empty text and 0.
    static std::string GetIOSVersion() { return {}; }
    static int GetIOSVersionID() { return 0; }
    static void InitIOS() {}
    // Writes `str` to the engine's information log.
    static void Log(std::string_view str);

    static const char* ToString(PerformanceLevel level);

private:
    DeviceInfo();
    void ReadBuildNames();
    void RateAndroid();
};
