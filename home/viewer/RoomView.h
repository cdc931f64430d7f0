#pragma once
// The stand-alone room viewer: shows any room apart from the map, on its own copy of the room
// layers far from the map room and through its own camera. It loads the room's bundles, shows
// the background and the base forms, then lets the player's built furniture appear one by one
// with their appear animations and ends with the room-complete burst, when its close button
// shows. Closing it stops the sequence at its next wait and unloads the bundles it loaded.
//
// Bundles already loaded (the map's room) count as loaded at once and stay loaded when the
// viewer closes. A furniture the player has not built is skipped, its base form staying. A
// furniture object without appear animation shows at once, so the sequence never waits for it.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Controls.h"
#include "home/RoomManager.h"

class RoomView {
public:
    RoomView() = delete;

    static constexpr const char* kTemplate = "RoomView";
    static constexpr int kSlots = 30;
    // Where the viewer sits, away from the map room.
    static inline const engine::Vector3 kPosition{50000.0f, 5000.0f, 0.0f};
    // The first furniture appears this long after the viewer shows, the next ones this far apart.
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kStep = 0.35f;

    // Once per run: makes the viewer from the template "RoomView" of the loaded bundles, away
    // from the map room and inactive. False (logged) while the template is missing.
    static bool Init();
    // Shows the room at the index once its bundles are in; `action` runs after the show.
    static void LoadRoom(int index, std::function<void()> action);
    static void Show();
    static void Hide();
    // Forgets the viewer (a new run; tests).
    static void Reset();

    static inline bool HasInit = false;
    static inline engine::Ref<engine::GameObject> m_roomView;
    static inline engine::Ref<engine::GameObject> m_room;
    static inline std::array<engine::Ref<engine::SortingGroup>, kSlots> m_depthLayer;
    static inline engine::Ref<engine::Transform> m_customDepthLayer;
    static inline engine::Ref<engine::Transform> m_effectDepthLayer;
    static inline engine::Ref<engine::Transform> m_bgDepthLayer;
    static inline engine::Ref<engine::Camera> m_roomCamera;
    static inline engine::Ref<engine::Button> buttonClose;
    // The viewer's furniture objects, slot = furniture id - 1.
    static inline std::array<engine::Ref<engine::GameObject>, kSlots> slots;
    static inline int roomIndex = -1;
    static inline RoomData* roomData = nullptr;
    static inline std::vector<FurnitureData>* furnitures = nullptr;
    static inline bool stop = false;

    // The bundles whose loads the viewer started (Hide unloads only these).
    static const std::vector<std::string>& LoadedByViewer() { return s_loadedByViewer; }
    // The furniture placed by the current appear sequence, in order (tools and tests).
    static const std::vector<int>& Placed() { return s_placed; }

private:
    static engine::Routine WaitForBundles(int serial, std::vector<std::string> bundles, std::function<void()> action);
    static engine::Routine EditorDelay(int serial, std::function<void()> action);
    static engine::Routine AppearSequence(int serial);
    static void PlaceBase(const FurnitureData& furniture);
    // Puts a furniture in a view with its appear animation; the last one's end plays the
    // complete effect.
    static void ShowFurniture(const FurnitureData& furniture, const ViewData& view, bool last, int serial);
    static void PlayCompleteEffect();
    static engine::Transform* Layer(int depth, bool custom);
    static engine::GameObject* Create(const std::string& resName, engine::Transform* parent);

    static inline std::vector<std::string> s_loadedByViewer;
    static inline std::vector<int> s_placed;
    // Each LoadRoom and Hide starts a new one, so late callbacks of an earlier showing do nothing.
    static inline int s_serial = 0;
};
