#pragma once
// Forces one colour on a set of images every frame, after the updates.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

class RawImageColor : public engine::Component {
public:
    // Editor values.
    std::vector<engine::Ref<engine::RawImage>> rawImage_list;
    std::vector<engine::Ref<engine::Image>> image_list;
    engine::Color color = engine::Color::white();

    RawImageColor() = default;
    RawImageColor(const RawImageColor&) = default;
    void RemapReferences(const engine::CloneMap& map) override {
        for (auto& i : rawImage_list) i = map.Map(i);
        for (auto& i : image_list) i = map.Map(i);
    }

protected:
    void LateUpdate() override;
};
