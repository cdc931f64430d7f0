#pragma once
// Registers the object-template readers of the widgets: PageView, PageSelector,
// ScrollViewPageDragger, NumberDrawer, TextMeshWriterEffect, RawImageColor and VideoLoader.
// References to other objects are name paths below the component's own object ("Digits/D0"),
// linked once the whole tree is built. Safe to call more than once.
//
//   {"type": "PageView", "posList": [0, 0.25, 0.5, 0.75, 1], "curIndex": 2, "recoverSpeed": 4,
//    "fastRecover": false, "dragSpeedCheck": true, "dragSpeedLimit": 1, "maxSpeedCheckTime": 0.2}
//   {"type": "PageSelector", "moveDuration": 0.2, "curIndex": 2}
//   {"type": "ScrollViewPageDragger", "listScrollView": "List", "recyclingListView": "List"}
//   {"type": "NumberDrawer", "SurName": "num_", "maxIntLenth": 3, "numbers": ["D0", "D1", "D2"],
//    "FilledWithZero": false, "NumberInterval": 20, "Align": "Center", "AttachLabel": "Label"}
//   {"type": "TextMeshWriterEffect", "charsPerSecond": 0.2, "delay": 0}
//   {"type": "VideoLoader", "showSkipTime": 5, "alphaDuration": 1}
//   {"type": "RawImageColor", "color": [1, 1, 1, 1], "image_list": ["A", "B"], "rawImage_list": []}

void RegisterWidgetTemplateComponents();
