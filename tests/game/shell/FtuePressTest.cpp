// The tutorial's press test: a press while a step waits reaches the overlay as the receiver's
// object when something under it carries a press receiver (on it or an ancestor), and not
// otherwise; receivers on the UI layer get a collider twice their rectangle.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "shell/FtueManager.h"
#include "shell/FtuePressReceiver.h"

namespace {

using namespace engine;

class PressAdapter : public FtueManager::IFtueAdapter {
public:
    std::vector<GameObject*> pressed;
    void SetData(const FtueData::FTUE&) override {}
    void Start() override {}
    void End() override {}
    void OnEventTrigger(const FtueManager::Objects& o) override { pressed.insert(pressed.end(), o.begin(), o.end()); }
    bool IsFtueObj(const FtueManager::Objects&) override { return false; }
    void ContinuePauseFtue() override {}
    Camera* GetCamera() override { return nullptr; }
    bool IsAction(FtueData::FTUE::ContinueType) override { return false; }
};

class FtuePressTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Input::Reset();
        Input::Install();
        PlayerPrefs::OpenInMemory();
        FtueManager::ResetClassWide();
        backend = std::make_unique<HeadlessBackend>(200, 200, false);
        RenderSystem::SetBackend(backend.get());
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 1.0f;  // 100 pixels per unit
        manager = std::make_unique<FtueManager>();
        FtueManager::SetFtue(&adapter);
        FtueData::FTUE record;
        record.condition.type = FtueData::FTUE::TriggerType::ShowUI;
        FtueManager::Prepare().Test(&record);
        FtueManager::WaitingAction();
    }
    void TearDown() override {
        manager.reset();
        FtueManager::ResetClassWide();
        Engine::Reset();
        RenderSystem::SetBackend(nullptr);
    }
    // A press at a screen point, seen by the manager in the next frame.
    void Press(Vector2 screen) {
        Input::Inject(InputEvent::Down(screen));
        Engine::Step(1.0f / 60.0f);
        FtueManager::Update();
        Input::Inject(InputEvent::Up(screen));
        Engine::Step(1.0f / 60.0f);
        FtueManager::Update();
    }
    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<FtueManager> manager;
    PressAdapter adapter;
};

TEST_F(FtuePressTest, PressOnATargetReachesTheOverlayOnce) {
    // A button with a child label: the press lands on the label's collider and finds the
    // receiver on its parent.
    GameObject* button = GameObject::Create("Button");
    FtuePressReceiver* receiver = FtuePressReceiver::Add(button);
    ASSERT_NE(receiver, nullptr);
    button->GetComponent<BoxCollider2D>()->size = {0.2f, 0.2f};
    GameObject* label = GameObject::Create("Label", button->transform());
    label->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
    GameObject* elsewhere = GameObject::Create("Elsewhere");
    elsewhere->transform()->localPosition = {-0.7f, 0, 0};
    elsewhere->AddComponent<BoxCollider2D>()->size = {0.3f, 0.3f};

    Press({125, 100});  // on the label only
    ASSERT_EQ(adapter.pressed.size(), 1u);
    EXPECT_EQ(adapter.pressed[0], button);

    Press({30, 100});   // a collider without a receiver
    Press({180, 180});  // nothing at all
    EXPECT_EQ(adapter.pressed.size(), 1u);

    // Not waiting for the player: presses are not tested.
    FtueManager::Pause();
    Press({100, 100});
    EXPECT_EQ(adapter.pressed.size(), 1u);

    // Released: the receiver goes, and the collider Add made with it; the label keeps its own.
    FtueManager::WaitingAction();
    FtuePressReceiver::Release(receiver);
    EXPECT_EQ(button->GetComponent<FtuePressReceiver>(), nullptr);
    EXPECT_EQ(button->GetComponent<BoxCollider2D>(), nullptr);
    EXPECT_NE(label->GetComponent<BoxCollider2D>(), nullptr);
    Press({100, 100});
    EXPECT_EQ(adapter.pressed.size(), 1u);
}

TEST_F(FtuePressTest, UiTargetsGetAColliderTwiceTheirRectangle) {
    GameObject* ui = GameObject::Create<RectTransform>("Target");
    ui->layer = Layers::NameToLayer("UI");
    auto* rect = static_cast<RectTransform*>(ui->transform());
    rect->sizeDelta = {0.4f, 0.2f};
    rect->pivot = {0.5f, 0.0f};
    FtuePressReceiver::Add(ui);
    const auto* c = ui->GetComponent<BoxCollider2D>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->size.x, 0.8f);
    EXPECT_FLOAT_EQ(c->size.y, 0.4f);
    EXPECT_FLOAT_EQ(c->offset.y, 0.2f);

    // An object off the UI layer keeps the collider it had; a second Add keeps one receiver.
    GameObject* mask = GameObject::Create<RectTransform>("Mask");
    mask->AddComponent<BoxCollider2D>()->size = {3, 3};
    FtuePressReceiver* first = FtuePressReceiver::Add(mask);
    EXPECT_EQ(FtuePressReceiver::Add(mask), first);
    EXPECT_EQ(mask->GetComponent<BoxCollider2D>()->size.x, 3.0f);
    FtuePressReceiver::Release(first);
    EXPECT_NE(mask->GetComponent<BoxCollider2D>(), nullptr);
}

}  // namespace
