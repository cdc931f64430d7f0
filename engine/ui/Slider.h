#pragma once
// Slider: a value from 0 to 1 shown as the filled part of an image.
//
// The slider drives a Filled image (its `fillRect`): setting the value sets the image's fill
// amount, so a progress bar reads its state from one number. A value that is not a number reads
// 0; values outside 0..1 are clamped. Changing the value raises onValueChanged unless the
// "without notify" form is used. The slider does not take pointer input: it shows progress.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Slider final : public Component {
public:
    // The image whose fill shows the value; the slider makes it a Filled image.
    Ref<Image> fillRect;
    Event<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // Sets the fill image and shows the current value on it.
    void SetFillRect(Image* image);

    Slider() = default;
    Slider(const Slider&) = default;
    // A copied slider fills the copied image.
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnEnable() override { UpdateFill(); }

private:
    void Set(float value, bool notify);
    void UpdateFill();

    float m_value = 0.0f;
};

}  // namespace engine
