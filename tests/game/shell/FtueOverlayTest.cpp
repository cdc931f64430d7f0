// The tutorial overlay on the started game: a window's button lifted above the mask with the
// finger on it, the press that reaches the overlay through the press test and runs the button's
// action once, the next step, the end that remembers the tutorial; the skip button; a swap step
// of a stage tutorial that waits for the board; and a map tutorial that was prepared but never
// started giving way to stage 1's tutorial, which then plays in the level on the level's views.

#include <cstdlib>
#include <filesystem>

#include "economy/offers/SubscribeManager.h"
#include "ui/account/UILogin.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/data/DB.h"
#include "match/GameLogic.h"
#include "match/views/GameBlock.h"
#include "shell/FtueManager.h"
#include "shell/GameState.h"
#include "player/GlobalVars.h"
#include "player/LocalUser.h"
#include "shell/MapPopManager.h"
#include "shell/MapState.h"
#include "shell/UIFtue.h"
#include "tests/game/support/ShellTestSupport.h"
#include "tests/game/support/TextContrast.h"
#include "ui/level/LevelWindows.h"

namespace shelltest {
namespace {

using FTUE = FtueData::FTUE;

// A window of the map with two buttons that count their presses.
class UIFtueTarget final : public UIWindowManager::UIWindow {
public:
    static constexpr const char* kClassName = "UIFtueTarget";
    int pressesA = 0;
    int pressesB = 0;

protected:
    void OnCreate() override {
        AddClickEvent("ButtonA", [this] { ++pressesA; });
        AddClickEvent("ButtonB", [this] { ++pressesB; });
    }
};

constexpr const char* kTargetTemplate = R"({"name": "UIFtueTarget", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
 "components": [{"type": "UIWindowAnimation", "id": "UIFtueOverlay", "layerType": 1}],
 "children": [
  {"name": "Back", "rect": {"sizeDelta": [900, 700]}, "components": [{"type": "Image", "color": [0.3, 0.5, 0.3, 1]}]},
  {"name": "ButtonA", "rect": {"anchoredPosition": [-220, 0], "sizeDelta": [300, 140]},
   "components": [{"type": "Image", "color": [0.9, 0.5, 0.1, 1]}, {"type": "Button"}]},
  {"name": "ButtonB", "rect": {"anchoredPosition": [220, 0], "sizeDelta": [300, 140]},
   "components": [{"type": "Image", "color": [0.2, 0.5, 0.9, 1]}, {"type": "Button"}]}]})";

constexpr const char* kPathA = "UI/PopUp/UIFtueTarget/ButtonA";
constexpr const char* kPathB = "UI/PopUp/UIFtueTarget/ButtonB";

FTUE::Item Step(FTUE::LightType light, FTUE::ContinueType next, FTUE::FingerType finger, std::vector<std::string> paths,
                std::string text = "Ftue_TapTheButton") {
    FTUE::Item item;
    item.view.pos = {0, -420, 0};
    item.contents.push_back({std::move(text), 0.0f});
    item.action.lightMode = light;
    item.action.continueType = next;
    item.action.fingerTo = finger;
    int order = 1;
    for (std::string& p : paths) {
        FTUE::Action::LightObj target;
        target.uiObjPath = std::move(p);
        target.fingerOrder = static_cast<FTUE::FingerOrder>(order++);
        item.action.lightObjPaths.push_back(std::move(target));
    }
    return item;
}

FTUE Record(int id, FTUE::TriggerType type, std::vector<FTUE::Item> items) {
    FTUE record;
    record.id = id;
    record.condition.type = type;
    record.condition.showUI = UIFtueTarget::kClassName;
    record.items = std::move(items);
    return record;
}

class FtueOverlayTest : public ShellTest {
protected:
    void TearDown() override {
        MapPopManager::Reset();
        UIWindows::Reset();
        ShellTest::TearDown();
    }
    // A first run goes on to stage 1; the second start stays on the map.
    void ToMap() {
        // The player saw the subscription offer and the first room's welcome on an earlier start,
        // so neither covers the map.
        ToMapOnSecondStart([] {
            DB::SetInt(SubscribeManager::kPopTipKey, 1);
            DB::SetInt("HasPopedAcceptRoom0", 1);
        });
        if (HasFatalFailure()) return;
        overlay = dynamic_cast<UIFtue*>(FtueManager::GetAdapter());
        ASSERT_NE(overlay, nullptr) << "the map installs the overlay as the tutorial's adapter";
    }
    UIFtueTarget* OpenTarget() {
        if (!target) {
            engine::TemplateContext context;
            context.templateName = UIFtueTarget::kClassName;
            std::string error;
            engine::GameObject* object = engine::ObjectTemplates::Build(std::string_view(kTargetTemplate), nullptr, context, &error);
            EXPECT_NE(object, nullptr) << error;
            target = UIWindowManager::Create<UIFtueTarget>(object);
        }
        UIWindowManager::Pop<UIFtueTarget>();
        return target;
    }
    engine::GameObject* Find(const char* path) { return engine::GameObject::Find(path); }
    bool Waiting() { return FtueManager::GetState() == FtueManager::FtueState::WaitingAction; }
    // A press and its release at an object's centre, through the engine's input.
    void PressAt(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        ASSERT_NE(GlobalVars::cameraUI, nullptr);
        const engine::Vector3 s = GlobalVars::cameraUI->WorldToScreenPoint(object->transform()->position());
        engine::Input::Inject(engine::InputEvent::Down({s.x, s.y}));
        Frame();
        Frame();
        engine::Input::Inject(engine::InputEvent::Up({s.x, s.y}));
        Frame();
    }
    void Picture(const char* name) {
        const char* dir = std::getenv("HOLLOWTOP_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        engine::HeadlessBackend drawing(1080, 1920, true);
        engine::RenderSystem::SetBackend(&drawing);
        engine::RenderSystem::RenderFrame();
        EXPECT_TRUE(engine::RenderSystem::SaveScreenshot((std::filesystem::path(dir) / name).string()));
        EXPECT_EQ(gametest::ContrastFailures(gametest::MeasureTextContrast()), "") << name;
        engine::RenderSystem::SetBackend(backend.get());
    }
    static int Finished(int id) {
        const auto& ids = FtueManager::FinishedIds();
        return static_cast<int>(std::count(ids.begin(), ids.end(), id));
    }

    UIFtue* overlay = nullptr;
    UIFtueTarget* target = nullptr;
};

TEST_F(FtueOverlayTest, TwoFullStepsLiftAWindowsButtonsAndRunEachPressOnce) {
    ToMap();
    if (HasFatalFailure()) return;
    FtueData data;
    data.ftues.push_back(Record(9101, FTUE::TriggerType::ShowUI,
                                {Step(FTUE::LightType::Full, FTUE::ContinueType::ClickObj, FTUE::FingerType::Obj, {kPathA}),
                                 Step(FTUE::LightType::Full, FTUE::ContinueType::ClickObj, FTUE::FingerType::Obj, {kPathB},
                                      "Ftue_WellDone")}));
    FtueManager::AppendData(std::move(data), "fixture");
    // The window's showing prepares the tutorial and its shown state starts it.
    OpenTarget();
    // Lifted, the buttons leave their paths: they are held from here.
    engine::GameObject* a = Find(kPathA);
    engine::GameObject* b = Find(kPathB);
    ASSERT_TRUE(a && b);
    engine::Transform* home = a->transform()->parent();
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 600));
    EXPECT_TRUE(overlay->Activite());
    EXPECT_EQ(a->transform()->parent()->gameObject()->name(), "LightPanel") << "the button is lifted above the mask";
    EXPECT_TRUE(overlay->ui_maskAll->gameObject()->activeInHierarchy());
    EXPECT_TRUE(overlay->ftueDialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(overlay->content->text, "Tap the lit button to go on.");
    ASSERT_TRUE(RunUntil([&] { return overlay->finger->gameObject()->activeInHierarchy(); }, 5));
    EXPECT_TRUE(overlay->fingerClick->gameObject()->activeSelf());
    EXPECT_NEAR(overlay->finger->position().x, a->transform()->position().x, 0.01f) << "the finger points at the button";
    EXPECT_TRUE(target->IsEventLocked() == false) << "the highlight gives input back";
    Picture("ftue_step1.png");

    // The press reaches the overlay through the press test; the overlay runs the button's action,
    // and the release that follows over the next step's mask presses nothing.
    PressAt(a);
    ASSERT_TRUE(RunUntil([&] { return Waiting() && overlay->CurrentIndex() == 1; }, 600));
    EXPECT_EQ(target->pressesA, 1);
    EXPECT_EQ(a->transform()->parent(), home) << "step 1's button is back in its window";
    EXPECT_EQ(b->transform()->parent()->gameObject()->name(), "LightPanel");
    EXPECT_EQ(overlay->content->text, "Well done! Now tap this one.");
    for (int i = 0; i < 5; ++i) Frame();
    Picture("ftue_step2.png");

    // A press beside the lit button is no step's action.
    PressAt(a);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(overlay->CurrentIndex(), 1);
    EXPECT_EQ(target->pressesA, 1);

    PressAt(b);
    ASSERT_TRUE(RunUntil([&] { return FtueManager::GetState() == FtueManager::FtueState::End && !overlay->Activite(); }, 600));
    EXPECT_EQ(target->pressesB, 1);
    EXPECT_EQ(Finished(9101), 1);
    EXPECT_NE(DB::GetString(FtueManager::FinishedFTUE, "").find("9101"), std::string::npos);
    EXPECT_EQ(b->transform()->parent(), home);
    EXPECT_TRUE(target->Activite());
    EXPECT_FALSE(target->IsEventLocked());
}

TEST_F(FtueOverlayTest, TheSkipButtonEndsATutorialOncePerShowing) {
    ToMap();
    if (HasFatalFailure()) return;
    int ends = 0;
    const auto counter = FtueManager::Instance()->OnStateChanged.AddListener([&](FtueManager::FtueState s) {
        if (s == FtueManager::FtueState::End) ++ends;
    });
    engine::Button* skip = overlay->buttonSkip;
    ASSERT_NE(skip, nullptr);
    for (int id : {9111, 9112}) {
        SCOPED_TRACE(id);
        const FTUE record = Record(id, FTUE::TriggerType::ShowUI, {Step(FTUE::LightType::None, FTUE::ContinueType::ClickFinger,
                                                                        FTUE::FingerType::None, {})});
        FtueManager::Prepare().Test(&record);
        ASSERT_TRUE(FtueManager::Start(FTUE::TriggerType::ShowUI));
        ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 600));
        const int before = ends;
        skip->Press();
        skip->Press();
        EXPECT_EQ(ends, before + 1);
        EXPECT_EQ(Finished(id), 1) << "a skipped map tutorial counts as finished";
        ASSERT_TRUE(RunUntil([&] { return !overlay->Activite(); }, 600));
        skip->Press();
        EXPECT_EQ(ends, before + 1);
    }
    FtueManager::Instance()->OnStateChanged.RemoveListener(counter);
}

// A step with several texts, or one that hides its dialog, goes on with a press anywhere while
// its texts show; the highlight comes after the last text (after the dialog went, with
// hideDialog).
TEST_F(FtueOverlayTest, PressesAnywhereTurnTheTextsAndHideTheDialog) {
    ToMap();
    if (HasFatalFailure()) return;
    FTUE::Item item = Step(FTUE::LightType::None, FTUE::ContinueType::ClickAny, FTUE::FingerType::None, {});
    item.contents.push_back({"Ftue_WellDone", 0.0f});
    item.action.hideDialog = true;
    const FTUE record = Record(9141, FTUE::TriggerType::ShowUI, {item});
    FtueManager::Prepare().Test(&record);
    ASSERT_TRUE(FtueManager::Start(FTUE::TriggerType::ShowUI));
    ASSERT_TRUE(RunUntil([&] { return overlay->Flow() == UIFtue::FtueUIFlow::ShowText; }, 600));
    EXPECT_EQ(overlay->DialogIndex(), 1);
    EXPECT_EQ(overlay->content->text, "Tap the lit button to go on.");
    engine::GameObject* anywhere = overlay->buttonSkip ? overlay->transform()->Find("Center")->gameObject() : nullptr;
    PressAt(anywhere);
    ASSERT_TRUE(RunUntil([&] { return overlay->DialogIndex() == 2; }, 600));
    EXPECT_EQ(overlay->content->text, "Well done! Now tap this one.");
    EXPECT_EQ(overlay->Flow(), UIFtue::FtueUIFlow::ShowText) << "the dialog stays up until the next press";
    for (int i = 0; i < 30; ++i) Frame();
    PressAt(anywhere);
    ASSERT_TRUE(RunUntil([&] { return Waiting() && !overlay->ftueDialog->gameObject()->activeSelf(); }, 600));
    FtueManager::End(false);
}

// Authored steps that name what is not there: the missing target is logged by its path and
// skipped, a finger without a path entry is logged and not shown, and the step still waits.
TEST_F(FtueOverlayTest, MissingTargetsAndFingerlessPathsAreLoggedAndSkipped) {
    ToMap();
    if (HasFatalFailure()) return;
    Lines lines;
    FTUE::Item item = Step(FTUE::LightType::Full, FTUE::ContinueType::ClickAny, FTUE::FingerType::Obj, {"UI/PopUp/NoSuchWindow/Button"});
    item.action.lightObjPaths[0].fingerOrder = FTUE::FingerOrder::None;
    const FTUE record = Record(9151, FTUE::TriggerType::ShowUI, {item});
    FtueManager::Prepare().Test(&record);
    ASSERT_TRUE(FtueManager::Start(FTUE::TriggerType::ShowUI));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 600));
    EXPECT_EQ(lines.Count("could not found:UI/PopUp/NoSuchWindow/Button"), 1);
    EXPECT_EQ(lines.Count("asks for a finger but no target has a finger order"), 1);
    EXPECT_TRUE(overlay->LightObjs().empty());
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(overlay->finger->gameObject()->activeSelf());
    FtueManager::End(false);
}

TEST_F(FtueOverlayTest, ASwapStepOfAStageTutorialWaitsForTheBoard) {
    ToMap();
    if (HasFatalFailure()) return;
    OpenTarget();
    ASSERT_TRUE(RunUntil([&] { return target->State() == UIWindowManager::UIWindowState::Show; }, 600));
    engine::GameObject* a = Find(kPathA);
    engine::GameObject* b = Find(kPathB);
    ASSERT_TRUE(a && b);
    const FTUE record = Record(9121, FTUE::TriggerType::GameStart,
                               {Step(FTUE::LightType::Full, FTUE::ContinueType::DragObj, FTUE::FingerType::PathMove, {kPathA, kPathB}),
                                Step(FTUE::LightType::None, FTUE::ContinueType::ClickAny, FTUE::FingerType::None, {})});
    FtueManager::Prepare().Test(&record);
    ASSERT_TRUE(FtueManager::Start(FTUE::TriggerType::GameStart));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 600));
    // The dragging finger runs from the first target to the second.
    ASSERT_EQ(overlay->FingerTos().size(), 1u);
    EXPECT_NEAR(overlay->FingerFrom().x, a->transform()->position().x, 0.01f);
    EXPECT_NEAR(overlay->FingerTos()[0].x, b->transform()->position().x, 0.01f);
    EXPECT_TRUE(overlay->fingerDrag->gameObject()->activeSelf());

    // A swap the other way round is not the step's.
    FtueManager::OnEventTrigger({b, a});
    EXPECT_TRUE(Waiting());
    FtueManager::OnEventTrigger({a, b});
    EXPECT_EQ(FtueManager::GetState(), FtueManager::FtueState::Pause);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(FtueManager::GetState(), FtueManager::FtueState::Pause) << "the next step waits for the board to settle";
    EXPECT_EQ(overlay->CurrentIndex(), 1);
    EXPECT_FALSE(overlay->DialogShown());
    EXPECT_EQ(overlay->Flow(), UIFtue::FtueUIFlow::HideDialog);

    FtueManager::ContinuePauseFtue();
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 600));
    EXPECT_EQ(overlay->CurrentIndex(), 1);
    EXPECT_TRUE(overlay->DialogShown());
    // A skipped stage tutorial is shown again next time.
    FtueManager::End(false);
    EXPECT_EQ(Finished(9121), 0);
}

TEST_F(FtueOverlayTest, AMapTutorialThatNeverStartedGivesWayToTheLevelsTutorial) {
    ToMap();
    if (HasFatalFailure()) return;
    // The map's loading window has gone for good before the level's comes.
    for (int i = 0; i < 60; ++i) Frame();
    const int stage = LocalUser::Current()->AvailabeStage;
    ASSERT_EQ(stage, 1);
    FtueData data;
    FTUE hud = Record(9131, FTUE::TriggerType::ShowHUD, {Step(FTUE::LightType::None, FTUE::ContinueType::ClickAny, FTUE::FingerType::None, {})});
    hud.condition.name = "FixtureHud";
    hud.condition.stage = stage;
    data.ftues.push_back(hud);
    FTUE level = Record(9132, FTUE::TriggerType::GameStart, {Step(FTUE::LightType::None, FTUE::ContinueType::ClickAny, FTUE::FingerType::None, {})});
    level.condition.stage = 1;
    level.condition.dimensions = {0, 1, 2, 3, 4, 5};
    data.ftues.push_back(level);
    FtueManager::AppendData(std::move(data), "fixture");
    if (const auto* p = FtueManager::Prepared()) ADD_FAILURE() << "prepared on the map: " << (p->Data() ? p->Data()->id : -1);
    ASSERT_TRUE(FtueManager::Prepare().Name("FixtureHud").Stage(stage).Condition([] { return true; }).Trigger(FTUE::TriggerType::ShowHUD));

    app->ChangeState(std::make_unique<GameState>());
    ASSERT_TRUE(RunUntil([&] { return InLevel(); }));
    ASSERT_NE(FtueManager::Prepared(), nullptr);
    ASSERT_NE(FtueManager::Prepared()->Data(), nullptr);
    EXPECT_EQ(FtueManager::Prepared()->Data()->id, 9132) << "stage 1's tutorial prepared at level set-up";
    // It starts with the level's start effect, on the overlay the map installed.
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 1200));
    EXPECT_TRUE(overlay->Activite());

    // The level's views: a lit cell's piece sorts above the board mask and goes back.
    GameLogic* logic = GameLogic::Instance();
    engine::GameObject* lit = logic->ShowFtueLight(4, 5);
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(logic->GetFtueObj(4, 5), lit) << "the object the tutorial compares swaps with";
    auto* piece = dynamic_cast<GameBlock*>(logic->Board().GetBlock(4, 5));
    ASSERT_TRUE(piece && piece->sort);
    const int depth = GameLogic::GetLayerDepth(logic->Board().GetElementLayerIndex(piece->element));
    EXPECT_EQ(piece->sort->sortingOrder, 5 * 100 + depth + GameLogic::FTUE_DEPTH);
    logic->HideHightLight(4, 5);
    EXPECT_LT(piece->sort->sortingOrder, GameLogic::FTUE_DEPTH);
    FtueManager::End(false);
}

// A display that waits for the objects it is given and records what reaches it, in place of the
// overlay, so the board's side of a step can be driven cell by cell.
struct BoardStepDisplay final : FtueManager::IFtueAdapter {
    FtueManager::Objects wanted;
    FTUE::ContinueType action = FTUE::ContinueType::ClickObj;
    std::vector<FtueManager::Objects> events;
    void SetData(const FTUE&) override {}
    void Start() override {}
    void End() override {}
    void OnEventTrigger(const FtueManager::Objects& objects) override { events.push_back(objects); }
    bool IsFtueObj(const FtueManager::Objects& objects) override { return objects == wanted; }
    void ContinuePauseFtue() override {}
    engine::Camera* GetCamera() override { return nullptr; }
    bool IsAction(FTUE::ContinueType a) override { return a == action; }
};

TEST_F(FtueOverlayTest, ABoardStepTakesOnlyTheTapOrSwapItWaitsFor) {
    ToMap();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 60; ++i) Frame();
    FtueData data;
    FTUE level = Record(9141, FTUE::TriggerType::GameStart, {Step(FTUE::LightType::None, FTUE::ContinueType::ClickAny, FTUE::FingerType::None, {})});
    level.condition.stage = 1;
    level.condition.dimensions = {0, 1, 2, 3, 4, 5};
    data.ftues.push_back(level);
    FtueManager::AppendData(std::move(data), "fixture");
    app->ChangeState(std::make_unique<GameState>());
    ASSERT_TRUE(RunUntil([&] { return InLevel(); }));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 1200));
    GameLogic* logic = GameLogic::Instance();
    ASSERT_NE(logic, nullptr);
    engine::GameObject* a = logic->GetFtueObj(4, 5);
    engine::GameObject* b = logic->GetFtueObj(5, 5);
    ASSERT_TRUE(a && b);
    BoardStepDisplay display;
    FtueManager::IFtueAdapter* overlayAdapter = FtueManager::GetAdapter();
    FtueManager::SetFtue(&display);

    // A tap on the step's cell reaches the tutorial; a tap elsewhere, or a tap on a swap step,
    // is dropped.
    display.wanted = {a};
    logic->ClickCell(Position(3, 5));
    EXPECT_TRUE(display.events.empty());
    display.action = FTUE::ContinueType::DragObj;
    logic->ClickCell(Position(4, 5));
    EXPECT_TRUE(display.events.empty());
    display.action = FTUE::ContinueType::ClickObj;
    logic->ClickCell(Position(4, 5));
    ASSERT_EQ(display.events.size(), 1u);
    EXPECT_EQ(display.events[0], FtueManager::Objects{a});

    // Only the swap of the step's two cells, in its order, starts.
    display.wanted = {a, b};
    EXPECT_FALSE(logic->MoveSelected(Position(5, 5), Position(4, 5)));
    EXPECT_EQ(display.events.size(), 1u);
    EXPECT_TRUE(logic->MoveSelected(Position(4, 5), Position(5, 5)));
    ASSERT_EQ(display.events.size(), 2u);
    EXPECT_EQ(display.events[1], (FtueManager::Objects{a, b}));

    FtueManager::SetFtue(overlayAdapter);
    FtueManager::End(false);
}

}  // namespace
}  // namespace shelltest
