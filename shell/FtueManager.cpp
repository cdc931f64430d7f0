/*
 * Picks one tutorial record at a time and drives the display adapter through it. A caller's
 * builder goes through Trigger, where Select copies the matching record into it and the class-wide
 * slot m_prepare keeps it. Start hands that record to the adapter; End books the id as finished,
 * runs the callbacks and frees the slot. Until then the taken slot refuses other triggers. The
 * manager must exist before the data is loaded, and a trigger is refused until its asset's load
 * has run. Update, once a frame, drops stale tutorials and turns presses into adapter events.
 */
#include "shell/FtueManager.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/data/DB.h"
#include "framework/kernel/App.h"
#include "framework/tools/logging/GameDebug.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "shell/FtuePressReceiver.h"

namespace {

constexpr std::string_view kTag = "FtueManager";

// An empty string counts as blank too, since the search then finds nothing.
bool Blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// The link is filled in whenever the tutorial's code is part of the program, from the start of
// the run; the shell installs it again at start.
[[maybe_unused]] const bool kTutorialLinkInstalled = (InstallTutorialLink(), true);

}  // namespace

void InstallTutorialLink() {
    // The entries are matched by position, so their order has to follow the link's own.
    TutorialLink::Install({
        [] { return FtueManager::GetState(); },
        [] { return FtueManager::Working(); },
        [](int stage, int dimension, bool ignoreFinish) { return FtueManager::HasStageFtue(stage, dimension, ignoreFinish); },
        [](int stage, int dimension, TutorialLink::TriggerType type) {
            // This builder carries only a stage and a dimension, so in practice it serves
            // GameStart: Select refuses BuildFinished without a furniture id and ShowHUD without a
            // condition.
            return FtueManager::Prepare().Stage(stage).Dimension(dimension).Trigger(type);
        },
        [](TutorialLink::TriggerType type) { return FtueManager::Start(type); },
        [](const TutorialLink::Objects& objects) { return FtueManager::IsFtueObj(objects); },
        [](TutorialLink::ContinueType action) { return FtueManager::IsAction(action); },
        [](const TutorialLink::Objects& objects) { FtueManager::OnEventTrigger(objects); },
        [] { FtueManager::ContinuePauseFtue(); },
        [](std::function<void()> onFinish) { FtueManager::SetOnFinish(std::move(onFinish)); },
    });
}

// ---- The builder ------------------------------------------------------------------------------

struct FtueManager::FtuePrepare::Fields {
    // What the caller has described so far. An id of 0 or an empty text means that part was not
    // given.
    std::string m_name;
    // The builder's own copy of the chosen record, filled by Select or Test. Once it is set,
    // Trigger skips the matching.
    std::optional<FtueData::FTUE> m_ftue;
    int m_stage = 0;
    int m_dimension = 0;
    int m_roomId = 0;
    std::string m_showUI;
    std::string m_hideUI;
    int m_furniture = 0;
    std::function<bool()> m_condition;
    std::function<void()> m_onStart;
    std::function<void()> m_onComplete;
};

// Copies of the builder point at the same Fields, so a callback added after Trigger still reaches
// the prepared tutorial.
FtueManager::FtuePrepare::FtuePrepare() : m(std::make_shared<Fields>()) {}

FtueManager::FtuePrepare& FtueManager::FtuePrepare::Name(std::string name) {
    m->m_name = std::move(name);
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::Stage(int stage) {
    m->m_stage = stage;
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::Dimension(int dimension) {
    m->m_dimension = dimension;
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::Room(int roomId) {
    m->m_roomId = roomId;
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::ShowUI(std::string window) {
    m->m_showUI = std::move(window);
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::HideUI(std::string window) {
    m->m_hideUI = std::move(window);
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::Furniture(int furnitureId) {
    m->m_furniture = furnitureId;
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::Condition(std::function<bool()> condition) {
    m->m_condition = std::move(condition);
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::OnStart(std::function<void()> onStart) {
    m->m_onStart = std::move(onStart);
    return *this;
}
FtueManager::FtuePrepare& FtueManager::FtuePrepare::OnComplete(std::function<void()> onComplete) {
    m->m_onComplete = std::move(onComplete);
    // The name is checked at the moment of this call, so Name comes earlier in the chain. The
    // callback is stored either way.
    if (Blank(m->m_name)) GameDebug::LogError(kTag, "指定名称的Ftue才能添加OnComplete");
    return *this;
}

// Points into the shared Fields: it lasts only while some copy of the builder lives and no other
// record is put in.
const FtueData::FTUE* FtueManager::FtuePrepare::Data() const { return m->m_ftue ? &*m->m_ftue : nullptr; }
const std::string& FtueManager::FtuePrepare::GetName() const { return m->m_name; }

void FtueManager::FtuePrepare::Start() const {
    if (m->m_onStart) m->m_onStart();
}
void FtueManager::FtuePrepare::Complete() const {
    if (m->m_onComplete) m->m_onComplete();
}

// Replaces whatever is prepared and passes by the checks Trigger makes: loaded data, IsOpen, a
// free slot. The current game state is noted as usual, so DropStale treats a test tutorial like
// any other.
void FtueManager::FtuePrepare::Test(const FtueData::FTUE* record) {
    if (!record) {
        m_prepare.reset();
        return;
    }
    m->m_ftue = *record;
    m_prepare = *this;
    m_preparedIn = CurrentState();
    ChangeState(FtueState::Prepare);
}

bool FtueManager::FtuePrepare::Trigger(TriggerType type) {
    // Has to come before the slot check below, or a tutorial left over from an earlier game state
    // would refuse this one.
    DropStale();
    // GameStart records are expected from the stage asset and the other kinds from the map asset,
    // so each kind waits for its own load.
    if (type == TriggerType::GameStart ? !LoadedStageData : !LoadedMapData) return false;
    if (!IsOpen || m_prepare) return false;
    if (!m->m_ftue && !Select(*this, type)) return false;
    // The slot and the game state are set before the change to Prepare, so a listener that asks
    // for the prepared tutorial finds it and DropStale compares against the right state.
    m_prepare = *this;
    m_preparedIn = CurrentState();
    ChangeState(FtueState::Prepare);
    return true;
}

// Checks that the builder holds what its trigger kind needs, then looks for the record. On success
// the builder owns a copy; on refusal it is unchanged.
bool FtueManager::Select(FtuePrepare& builder, TriggerType type) {
    if (!s_instance) return false;
    FtuePrepare::Fields& b = *builder.m;
    if (type == TriggerType::ShowHUD) {
        if (!b.m_condition) {
            GameDebug::LogError(kTag, "ShowHud触发的引导必须调用Condition添加条件");
            return false;
        }
        // The condition is evaluated first, so it runs even when the stage or the name then
        // refuses the attempt.
        if (!b.m_condition() || b.m_stage < 1 || Blank(b.m_name)) return false;
    }
    if (type == TriggerType::GameStart && b.m_stage < 1) return false;
    if (type == TriggerType::BuildFinished && b.m_furniture < 1) return false;

    const auto matches = [&](const FtueData::FTUE& f) {
        const FtueData::FTUE::Trigger& t = f.condition;
        if (t.type != type) return false;
        switch (type) {
            case TriggerType::ShowUI: return t.showUI == b.m_showUI;
            case TriggerType::HideUI: return t.hideUI == b.m_hideUI;
            case TriggerType::GameStart:
                // A record for stage 5 with dimensions {1, 2} matches Stage(5).Dimension(2) but
                // not Dimension(3). A builder that never set a dimension asks for 0.
                return t.stage == b.m_stage &&
                       std::find(t.dimensions.begin(), t.dimensions.end(), b.m_dimension) != t.dimensions.end();
            case TriggerType::BuildFinished: return t.furnitureId == b.m_furniture;
            case TriggerType::ShowHUD: return t.name == b.m_name && t.stage == b.m_stage;
            // ActiveRoom and EnterFestivalRoom have no rule here, so a tutorial of those kinds can
            // be prepared only when the builder already holds its record.
            default: return false;
        }
    };
    const std::vector<FtueData::FTUE>& records = s_instance->m_Datas.ftues;
    const auto it = std::find_if(records.begin(), records.end(), matches);
    // Only the first match counts: if it is finished the attempt is refused, and later matching
    // records are not tried. Record order therefore matters.
    if (it == records.end() || IsFinishedFTUE(it->id)) return false;
    // Copied, because AppendData can grow the record list and move its elements while this
    // tutorial is held.
    b.m_ftue = *it;
    return true;
}

// ---- The manager ------------------------------------------------------------------------------

FtueManager::FtueManager() {
    // A later manager stays empty and unused by the static operations, which all go through
    // s_instance.
    if (s_instance) return;
    s_instance = this;
    LoadFinishId(DB::GetString(FinishedFTUE, ""));
}

FtueManager::~FtueManager() {
    if (s_instance == this) s_instance = nullptr;
}

FtueManager::FtuePrepare FtueManager::Prepare() { return FtuePrepare(); }

// Starts the prepared tutorial only if its record has this trigger type; otherwise it stays
// prepared for a later call.
bool FtueManager::Start(TriggerType type) {
    if (!IsOpen || !m_prepare || !m_prepare->Data() || m_prepare->Data()->condition.type != type) return false;
    const FtueData::FTUE& record = *m_prepare->Data();
    GameDebug::DebugTrace(kTag, std::to_string(record.id) + " ready!");
    if (!s_instance || !s_instance->m_adapter) {
        GameDebug::LogError(kTag, "m_adapter  =  null !");
        return false;
    }
    // Set before the callback and the adapter run, so that a state either of them sets, such as
    // WaitingAction, is not overwritten.
    ChangeState(FtueState::Playing);
    // The adapter gets the record the callback saw, even if the callback prepared nothing new.
    const FtuePrepare prepared = *m_prepare;
    prepared.Start();
    s_instance->m_adapter->SetData(*prepared.Data());
    s_instance->m_adapter->Start();
    return true;
}

// Names are compared exactly, including case; "None" is not in the table and starts nothing.
bool FtueManager::Start(std::string_view typeName) {
    static constexpr std::pair<std::string_view, TriggerType> kNames[] = {
        {"ShowUI", TriggerType::ShowUI},       {"HideUI", TriggerType::HideUI},
        {"ActiveRoom", TriggerType::ActiveRoom}, {"GameStart", TriggerType::GameStart},
        {"BuildFinished", TriggerType::BuildFinished}, {"EnterFestivalRoom", TriggerType::EnterFestivalRoom},
        {"ShowHUD", TriggerType::ShowHUD},
    };
    for (const auto& [name, type] : kNames)
        if (name == typeName) return Start(type);
    return false;
}

void FtueManager::End(bool saveFinished) {
    ChangeState(FtueState::End);
    // This copy keeps the record and its callbacks alive after the slot is cleared.
    const std::optional<FtuePrepare> prepared = m_prepare;
    // With nothing prepared only the bookkeeping is skipped: the adapter is still ended and the
    // finish callback still runs.
    if (!prepared || !prepared->Data()) {
        engine::Log::Write(engine::LogLevel::Error, "End Ftue:m_prepare is null");
    } else if (prepared->Data()->condition.type != TriggerType::GameStart || saveFinished) {
        if (s_instance) {
            s_instance->m_finishedIds.push_back(prepared->Data()->id);
            Save();
        }
    }
    if (s_instance && s_instance->m_adapter) s_instance->m_adapter->End();
    if (prepared && prepared->Data()) prepared->Complete();
    // Cleared after the completion callback, so a Trigger made inside that callback is refused;
    // the finish callback below runs with the slot free and can prepare the next tutorial.
    m_prepare.reset();
    if (s_instance && s_instance->onFinish) {
        // Moved out and emptied before the call, so it runs once and a callback that sets a new
        // finish callback does not lose it.
        std::function<void()> finish = std::move(s_instance->onFinish);
        s_instance->onFinish = nullptr;
        finish();
    }
}

void FtueManager::Pause() { ChangeState(FtueState::Pause); }
void FtueManager::WaitingAction() { ChangeState(FtueState::WaitingAction); }

void FtueManager::ChangeState(FtueState state) {
    if (!s_instance) return;
    // Stored before the event goes out, so listeners that call GetState see the new state.
    s_instance->m_state = state;
    s_instance->OnStateChanged.Invoke(state);
}

void FtueManager::ContinuePauseFtue() {
    // Working also proves that the manager and the adapter exist, which the last line here relies
    // on.
    if (!Working()) return;
    if (!m_prepare) {
        GameDebug::LogError(kTag, "Ftue Data is null");
        return;
    }
    ChangeState(FtueState::Playing);
    s_instance->m_adapter->ContinuePauseFtue();
}

bool FtueManager::Working() {
    return s_instance && s_instance->m_adapter && s_instance->m_state != FtueState::None &&
           s_instance->m_state != FtueState::End;
}

FtueManager::FtueState FtueManager::GetState() { return s_instance ? s_instance->m_state : FtueState::None; }

bool FtueManager::IsFtueObj(const Objects& objects) {
    // Objects belong to the tutorial only while a step waits for the player; in every other state
    // the answer is false.
    if (!s_instance || !s_instance->m_adapter || s_instance->m_state != FtueState::WaitingAction) return false;
    return s_instance->m_adapter->IsFtueObj(objects);
}

bool FtueManager::IsAction(ContinueType action) {
    if (!m_prepare || !s_instance || !s_instance->m_adapter) return false;
    return s_instance->m_adapter->IsAction(action);
}

void FtueManager::OnEventTrigger(const Objects& objects) {
    if (!s_instance || !s_instance->m_adapter || s_instance->m_state != FtueState::WaitingAction) return;
    s_instance->m_adapter->OnEventTrigger(objects);
}

// Answers from the records appended so far and loads nothing. The first record for the stage and
// dimension decides. If that record is finished, the answer is false, or true with ignoreFinish.
bool FtueManager::HasStageFtue(int stage, int dimension, bool ignoreFinish) {
    if (!s_instance) return false;
    for (const FtueData::FTUE& f : s_instance->m_Datas.ftues) {
        const FtueData::FTUE::Trigger& t = f.condition;
        if (t.type != TriggerType::GameStart || t.stage != stage) continue;
        if (std::find(t.dimensions.begin(), t.dimensions.end(), dimension) == t.dimensions.end()) continue;
        return ignoreFinish || !IsFinishedFTUE(f.id);
    }
    return false;
}

bool FtueManager::IsFinishedFTUE(int id) {
    if (!s_instance) return false;
    const std::vector<int>& ids = s_instance->m_finishedIds;
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Marks a tutorial as finished without playing it and stores the list at once. A tutorial already
// prepared is not touched.
void FtueManager::JumpFtue(int id) {
    if (!s_instance) return;
    s_instance->m_finishedIds.push_back(id);
    Save();
}

void FtueManager::Init() { LoadFinishId(DB::GetString(FinishedFTUE, "")); }

// The cloud sync can replace the stored text, so each entry is checked: decimal 32-bit integers
// are kept, anything else is skipped with a log.
void FtueManager::LoadFinishId(std::string_view text) {
    // A blank text leaves the ids in memory as they are; any other text replaces them.
    if (!s_instance || Blank(text)) return;
    std::vector<int>& ids = s_instance->m_finishedIds;
    ids.clear();
    std::size_t start = 0;
    // The bound includes text.size() so that a text ending in a comma closes with an empty entry,
    // which is skipped silently. "12,x7,,30" gives 12 and 30 and logs x7.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(start, end - start);
        if (!entry.empty()) {
            int value = 0;
            const auto [ptr, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
            // Both tests are needed: from_chars reads "12a" as 12 and stops at the letter, which
            // only the pointer shows, while a number too big for int shows in ec.
            if (ec == std::errc() && ptr == entry.data() + entry.size()) {
                ids.push_back(value);
            } else {
                GameDebug::LogError(kTag, "FinishedFtue entry skipped: " + engine::Log::Quoted(entry));
            }
        }
        start = end + 1;
    }
}

// Writes the form LoadFinishId reads: ids 3, 7 and 12 become "3,7,12".
void FtueManager::Save() {
    if (!s_instance) return;
    std::string text;
    for (std::size_t i = 0; i < s_instance->m_finishedIds.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(s_instance->m_finishedIds[i]);
    }
    DB::SetString(FinishedFTUE, text);
}

namespace {

// The text of a tutorial asset; empty (and one error line) when the bundle lacks it.
std::string ReadTutorialAsset(std::string_view bundle, std::string_view asset) {
    const auto text = GameBundleManager::GetAsset<engine::TextAsset>(bundle, asset);
    if (!text) {
        GameDebug::LogError(kTag, std::string(asset) + " is missing from " + std::string(bundle));
        return {};
    }
    return text->text();
}

}  // namespace

void FtueManager::LoadMapData() {
    if (LoadedMapData) return;
    // Set before reading, so a missing or broken asset is reported once and not read again. It
    // also opens Trigger for the map kinds, even if no record came in.
    LoadedMapData = true;
    const std::string text = ReadTutorialAsset("datas/gamedatas", "MapFtueData");
    if (!text.empty()) AppendData(FtueData::Parse(text, "MapFtueData"), "MapFtueData");
}

void FtueManager::LoadStageData() {
    if (LoadedStageData) return;
    LoadedStageData = true;
    const std::string text = ReadTutorialAsset("datas/stage", "StageFtueData");
    if (!text.empty()) AppendData(FtueData::Parse(text, "StageFtueData"), "StageFtueData");
}

void FtueManager::AppendData(FtueData data, std::string_view source) {
    if (!s_instance) return;
    std::vector<FtueData::FTUE>& records = s_instance->m_Datas.ftues;
    // Holds the ids already merged and those added in this call, so a repeat inside the new data
    // is dropped as well. With 1 and 2 present, incoming 2, 3, 3 adds a single 3.
    std::set<int> ids;
    for (const FtueData::FTUE& f : records) ids.insert(f.id);
    for (FtueData::FTUE& f : data.ftues) {
        if (!ids.insert(f.id).second) {
            GameDebug::LogError(kTag, std::string(source) + " record id " + std::to_string(f.id) + " dropped: the id is taken");
            continue;
        }
        records.push_back(std::move(f));
    }
}

// The pointer is borrowed: the manager never deletes the adapter, so its owner has to set null or
// another adapter before destroying it.
void FtueManager::SetFtue(IFtueAdapter* adapter) {
    if (s_instance) s_instance->m_adapter = adapter;
}

FtueManager::IFtueAdapter* FtueManager::GetAdapter() { return s_instance ? s_instance->m_adapter : nullptr; }

// There is one finish callback; a new one replaces the old, and the next End uses it up.
void FtueManager::SetOnFinish(std::function<void()> finish) {
    if (s_instance) s_instance->onFinish = std::move(finish);
}

void FtueManager::Update() {
    DropStale();
    if (!m_prepare || !s_instance || !s_instance->m_adapter) return;
    // While the overlay shows a step's texts it goes on with a press anywhere; otherwise only a
    // waiting step tests presses.
    const bool anyPress = GetState() == FtueState::Playing && s_instance->m_adapter->WantsAnyPress();
    if (GetState() != FtueState::WaitingAction && !anyPress) return;
    if (engine::Input::touchCount() > 0 && !m_isTouching) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // Only a press that begins in this frame counts. A finger already down when the step
        // starts to wait has to be lifted and pressed again.
        if (touch.phase == engine::TouchPhase::Began) {
            m_isTouching = true;
            m_touchPos = {touch.position.x, touch.position.y, 0.0f};
        }
    }
    if (!m_isTouching) return;
    // Released in the same frame, so one press makes at most one event.
    m_isTouching = false;
    if (anyPress) {
        // Goes straight to the adapter, because the manager's own OnEventTrigger forwards only in
        // WaitingAction and the state here is Playing.
        s_instance->m_adapter->OnEventTrigger({});
        return;
    }
    if (engine::Camera::allCameras().empty()) return;
    for (engine::BoxCollider2D* hit : engine::Physics2D::HitsAtScreenPoint(m_touchPos)) {
        FtuePressReceiver* receiver = FtuePressReceiver::Find(hit->gameObject());
        if (!receiver) continue;
        if (GetState() == FtueState::WaitingAction && s_instance && s_instance->m_adapter)
            s_instance->m_adapter->OnEventTrigger({receiver->gameObject()});
        // The first hit with a receiver ends the search, so colliders further along the list never
        // see this press.
        return;
    }
}

// The pointer serves as an identity to compare and is not dereferenced. Without an App it is null.
const void* FtueManager::CurrentState() {
    const App* app = App::Instance();
    return app ? app->CurentState() : nullptr;
}

// A tutorial prepared for one state never starts in another (the map's HUD tutorials wait for
// the HUD, which a level does not show), and a prepared tutorial blocks every other trigger, so
// it is dropped once the game has moved on to another state.
void FtueManager::DropStale() {
    // Only a tutorial still waiting to start can go stale; one that is playing, paused or waiting
    // for an action survives a change of game state.
    if (!m_prepare || GetState() != FtueState::Prepare || CurrentState() == m_preparedIn) return;
    DropPrepared("the game changed state before it started");
}

void FtueManager::DropPrepared(std::string_view reason) {
    if (!m_prepare || GetState() != FtueState::Prepare) return;
    const FtueData::FTUE* data = m_prepare->Data();
    // Logged before the reset, since data points into the builder that the slot may be the last to
    // hold.
    GameDebug::Log(kTag, "prepared tutorial " + std::to_string(data ? data->id : 0) + " dropped: " + std::string(reason));
    // The id is not marked finished and no callback runs, so the same tutorial can be triggered
    // again later.
    m_prepare.reset();
    ChangeState(FtueState::None);
}

const FtueManager::FtuePrepare* FtueManager::Prepared() { return m_prepare ? &*m_prepare : nullptr; }

const std::vector<int>& FtueManager::FinishedIds() {
    // Gives the returned reference something lasting to refer to when there is no manager.
    static const std::vector<int> kNone;
    return s_instance ? s_instance->m_finishedIds : kNone;
}

const FtueData& FtueManager::Datas() {
    static const FtueData kNone;
    return s_instance ? s_instance->m_Datas : kNone;
}

// Touches the class-wide values only; an existing manager keeps its records, finished ids, state
// and adapter.
void FtueManager::ResetClassWide() {
    IsOpen = true;
    LoadedMapData = false;
    LoadedStageData = false;
    m_prepare.reset();
    m_preparedIn = nullptr;
    m_isTouching = false;
    m_touchPos = {};
}
