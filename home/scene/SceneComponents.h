#pragma once
// The room scene's template components, read by class name: AdaptationRoom, BuildEffectMaker,
// GrowAnimMaker, GrowAnimSelector, CameraFocusCurve and ImageForCollider. Their fields are the
// classes' field names:
//
//   {"type": "BuildEffectMaker", "effectList": [{"parent": "Top", "size": [2, 3], "scale": 100,
//                                                "offset": [0, 0.5]}]}
//   {"type": "GrowAnimSelector", "agile": "BasicAgile", "alpha": true, "scale": true,
//    "position": false, "rotation": true, "color": true}
//   {"type": "CameraFocusCurve", "focusDuration": 0.5, "focusCurve": {"keys": [...]},
//    "backDuration": 0.5, "backCurve": {"keys": [...]}}
//
// A puff's scale multiplies the effect template, which is made for the room's effect layer
// (100 at the size the template draws at). Registering again replaces the readers.
void RegisterRoomSceneComponents();
