/*
 * Builds the intro scene from its template and runs the component that plays the video in it.
 * Start either goes straight on to the next scene or wires the video player and the skip button;
 * the end of the video and a click both lead to the same LoadStart. The player's prepare callback
 * raises showSkip, which is what lets Update count down the delay and fade the button in.
 */
#include "presentation/windows/VideoLoader.h"

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/VideoPlayer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "presentation/windows/WidgetTemplates.h"

namespace {
constexpr const char* kTag = "VideoLoader";
}

void VideoLoader::BuildIntroScene() {
    // The readers have to be registered before Instantiate, which needs them to turn the
    // template's widget entries into components.
    RegisterWidgetTemplateComponents();
    engine::GameObject* scene = engine::Resources::Instantiate(kIntroTemplate);
    if (!scene) {
        GameDebug::LogError(kTag, "the intro scene could not be built; going to Start");
        engine::SceneManager::LoadScene(kStartScene);
        return;
    }
    // The children are collected first because detaching one shortens the list that GetChild
    // indexes; detaching inside the first loop would skip every second child.
    std::vector<engine::Transform*> children;
    for (int i = 0; i < scene->transform()->childCount(); ++i) children.push_back(scene->transform()->GetChild(i));
    for (engine::Transform* child : children) child->SetParent(nullptr, false);
    // Only the emptied holder goes; children still attached to it would be destroyed along with
    // it.
    engine::Object::DestroyImmediate(scene);
}

void VideoLoader::LoadStart() { engine::SceneManager::LoadScene(kStartScene); }

void VideoLoader::Start() {
    if (DB::GetInt(kWatchedKey, 0) != 0) {
        LoadStart();
        return;
    }
    DB::SetInt(kWatchedKey, 1);

    engine::GameObject* overlay = engine::GameObject::Find("VideoOverlay");
    engine::GameObject* intro = engine::GameObject::Find("IntroVideo");
    videoPlayer = intro ? intro->GetComponent<engine::VideoPlayer>() : nullptr;
    if (!videoPlayer) {
        // Without its video the intro has nothing to show: the game goes on.
        GameDebug::LogError(kTag, "the intro scene has no video player on \"IntroVideo\"; going to Start");
        LoadStart();
        return;
    }
    // The listeners capture a Ref rather than a bare this and test it, since a callback may arrive
    // after the component is gone.
    engine::Ref<VideoLoader> self(this);
    videoPlayer->loopPointReached.AddListener([self](engine::VideoPlayer*) {
        if (self) self->LoadStart();
    });
    videoPlayer->prepareCompleted.AddListener([self](engine::VideoPlayer* player) {
        if (!self) return;
        self->showSkip = true;
        player->Play();
    });
    // Prepare comes after both listeners are added, so its completion cannot be missed; playback
    // starts from that callback.
    videoPlayer->Prepare();

    engine::Button* skip = overlay ? AppExtensions::FindComponent<engine::Button>(overlay->transform(), "SkipBtn") : nullptr;
    // Without the button the video still plays and its end still loads the next scene; only
    // skipping is lost.
    if (!skip) {
        GameDebug::LogError(kTag, "the intro scene has no button \"SkipBtn\" under \"VideoOverlay\"");
        return;
    }
    AppExtensions::AddListener(skip, [self] {
        if (self) self->LoadStart();
    });
    skipImg = skip->gameObject()->GetComponent<engine::Image>();
    AppExtensions::SetAlpha(skipImg.get(), 0.0f);
}

void VideoLoader::Update() {
    if (!showSkip) return;
    const float dt = engine::Time::deltaTime();
    // The delay runs from the moment the video is prepared, not from scene start. With the
    // defaults, the image stays invisible for 5 seconds, and when alphaPlayTime reaches 0.25 of
    // the 1 second fade its alpha is 0.25.
    showSkipTime -= dt;
    if (showSkipTime > 0.0f) return;
    alphaPlayTime += dt;
    if (alphaPlayTime < alphaDuration) {
        AppExtensions::SetAlpha(skipImg.get(), alphaPlayTime / alphaDuration);
        return;
    }
    // Ends the per-frame work; nothing here raises the flag again unless the player reports
    // another prepare.
    showSkip = false;
}
