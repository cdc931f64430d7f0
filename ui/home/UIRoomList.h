#pragma once
// The room list: every room of the current release schedule, the latest at the top, with its
// picture, name, number, lock and build progress; the room on screen carries a marker, and a
// reached room another than it carries a view button that moves the map onto it. When every
// released room is finished, a coming-soon row heads the list. The build window's area button
// opens it; its close button, its back key and the marker open the build window again.
//
// The rows are cells of a recycling list: each cell object gets one row binding the first time
// the list fills it and keeps it while the window lives; every reuse redraws it.

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "presentation/windows/UIWindowManager.h"

namespace engine {
class Button;
struct FontMaterial;
class Image;
struct ImageMaterial;
class RecyclingListView;
class Text;
class Transform;
}  // namespace engine

class UIRoomList final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIRoomList";
    static constexpr const char* kPictureBundle = "ui/ui_chapter";
    // A pending room view gives up after this long.
    static constexpr float kLoadingTimeout = 5.0f;

    // One row: the children of a cell object.
    class RoomItem {
    public:
        void Init(engine::Transform* cell);
        void RefreshView(int roomIndex, bool finishObj);
        void ShowLoading();
        void HideLoading();

        engine::Ref<engine::Transform> transform;
        engine::Image* boardBottom = nullptr;
        engine::Image* boardUp = nullptr;
        engine::Image* roomImg = nullptr;
        engine::Text* roomName = nullptr;
        engine::Text* roomId = nullptr;
        engine::Image* progress = nullptr;
        engine::Text* progressText = nullptr;
        engine::Button* btn = nullptr;
        engine::Ref<engine::GameObject> progressTrans;
        engine::Ref<engine::GameObject> completeTrans;
        engine::Image* lockTrans = nullptr;
        engine::Ref<engine::GameObject> loading;
        engine::Button* selectedBtn = nullptr;
        int roomIndex = 0;
        // The window whose glows and look the row uses.
        UIRoomList* owner = nullptr;
    };

    ~UIRoomList() override;

    // Reloads the class-wide fonts and colours for the current language and build variant.
    static void RefreshMaterial();
    void OnRoomObjCellScroll(engine::Transform* cell, int index);
    // Switches the viewed room; false when refused (its bundles are still downloading).
    bool OnRoomChange(int roomIndex);
    // Ends a pending room view early.
    void OnLoadFinish();
    void OnBackKey() override;

    // The class-wide look shared by all rows.
    static inline std::shared_ptr<const engine::FontMaterial> fontBlue;
    static inline engine::Color colorBlue{35.0f / 255.0f, 118.0f / 255.0f, 170.0f / 255.0f, 1.0f};
    static inline std::shared_ptr<const engine::FontMaterial> fontGrey;
    static inline engine::Color colorGrey{0.2655f, 0.3285f, 0.3679f, 1.0f};
    static inline std::shared_ptr<const engine::FontMaterial> fontPurple;
    static inline engine::Color colorPurple{153.0f / 255.0f, 41.0f / 255.0f, 205.0f / 255.0f, 1.0f};
    static inline std::shared_ptr<const engine::ImageMaterial> imageGrey;

    // A pending room view: its start (game time; 0 for none) and its row. No operation of the
    // window starts one; an owner that does sets both.
    float loadingTime = 0.0f;
    RoomItem* loadingItem = nullptr;

    bool m_addFinishItem = false;
    bool m_needRefreshNextFrame = false;
    engine::RecyclingListView* m_roomScroll = nullptr;
    // The number of rows the list holds now.
    int ItemCount() const;
    RoomItem* ItemOf(engine::Transform* cell);

protected:
    void OnCreate() override;
    void OnPreShow() override;
    void OnShowOver() override;
    void OnPreHide() override;
    void OnHideOver() override;
    void OnUpdate() override;

private:
    friend class RoomItem;
    void HideGlows();
    // The build window, popped in place of this list.
    static void PopBuild();

    engine::Button* buttonClose = nullptr;
    std::map<engine::Transform*, std::unique_ptr<RoomItem>> m_roomItems;
    engine::Ref<engine::Transform> effect_Progress;
    engine::Ref<engine::Transform> effect_Select;
    bool m_listening = false;
};
