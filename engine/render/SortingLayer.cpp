/*
 * Keeps the layers in one process-wide list whose order is the draw order, and finds them by
 * linear search. Ids come from a counter, not from the position in the list.
 */
#include "engine/render/SortingLayer.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<SortingLayer::Layer>& Layers() {
    static std::vector<SortingLayer::Layer> layers{{0, "Default"}};
    return layers;
}
int& NextId() {
    static int next = 1;
    return next;
}
}  // namespace

int SortingLayer::Add(std::string_view name) {
    auto& layers = Layers();
    for (const auto& l : layers)
        if (l.name == name) return l.id;
    // The counter starts at 1, as id 0 belongs to Default.
    layers.push_back({NextId()++, std::string(name)});
    return layers.back().id;
}

int SortingLayer::NameToID(std::string_view name) {
    for (const auto& l : Layers())
        if (l.name == name) return l.id;
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    for (const auto& l : Layers())
        if (l.id == id) return l.name;
    return {};
}

int SortingLayer::GetLayerValueFromID(int id) {
    const auto& layers = Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].id == id) return static_cast<int>(i);
    return 0;
}

bool SortingLayer::IsValid(int id) {
    const auto& layers = Layers();
    return std::any_of(layers.begin(), layers.end(), [id](const Layer& l) { return l.id == id; });
}

const std::vector<SortingLayer::Layer>& SortingLayer::layers() { return Layers(); }

// Numbering restarts too, so an id kept from before the reset can come to name a different layer
// once layers are added again.
void SortingLayer::Reset() {
    Layers() = {{0, "Default"}};
    NextId() = 1;
}

}  // namespace engine
