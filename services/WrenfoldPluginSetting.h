#pragma once
// The platform layer's settings: the package name the game reports itself under.

#include <string>

class WrenfoldPluginSetting {
public:
    static std::string GetPackageName() { return "com.wrenfold.hollowtop"; }
};
