#pragma once
// Registers the object-template readers of the animation components: UIAgileObject ("id",
// "fixOriginal"), UIWindowAnimation (also "layerType", "IsTestMode", "UseDefaultAnimation"), UILayerCheck
// and the animation camera's AdaptationCamera. Safe to call more than once.

void RegisterAgileTemplateComponents();
