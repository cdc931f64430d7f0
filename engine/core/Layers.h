#pragma once
// Names of the 32 object layers. Templates and code give an object a layer number; code that
// asks "is this on the UI layer" looks the number up by name. The defaults are the usual
// engine ones (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"); a program
// may name the free ones.

#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    // The layer of that name; -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The layer's name; empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names a layer (an empty name clears it); out-of-range layers are ignored.
    static void SetName(int layer, std::string name);
    // Back to the default names.
    static void Reset();
};

}  // namespace engine
