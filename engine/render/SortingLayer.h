#pragma once
// Sorting layers: named bands of draw order. Renderers in a later layer draw above those in an
// earlier one whatever their sorting order. "Default" (id 0) always exists and comes first; more
// layers are appended (or inserted) by name at start-up.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
public:
    struct Layer {
        int id;
        std::string name;
    };

    // Adds a layer after the existing ones and returns its id; an existing name returns its id.
    static int Add(std::string_view name);
    // Id of a layer name; 0 (Default) for an unknown name.
    static int NameToID(std::string_view name);
    // Name of a layer id; "" for an unknown id.
    static std::string IDToName(int id);
    // Place of the layer in the draw order (0 for Default); 0 for an unknown id, as for Default.
    static int GetLayerValueFromID(int id);
    static int GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }
    static bool IsValid(int id);
    // Every layer in draw order.
    static const std::vector<Layer>& layers();
    // Back to "Default" alone (tests).
    static void Reset();
};

}  // namespace engine
