/*
 * Holds one number in 0..1 and copies it to an image's fill amount whenever the number or the
 * image is set and when the component is enabled.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void Slider::RemapReferences(const CloneMap& map) { fillRect = map.Map(fillRect); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetFillRect(Image* image) {
    fillRect = image;
    UpdateFill();
}

void Slider::Set(float v, bool notify) {
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    // Compared after clamping, so setting 1.5 on a slider at 1 raises no event.
    const bool changed = v != m_value;
    m_value = v;
    UpdateFill();
    if (changed && notify) onValueChanged.Invoke(m_value);
}

void Slider::UpdateFill() {
    Image* fill = fillRect.get();
    if (!fill) return;
    fill->type = ImageType::Filled;
    fill->fillAmount = m_value;
}

}  // namespace engine
