/*
 * Plays a level without views from a text script and returns the outcome as JSON. Run resets the
 * shared clocks, builds a SimLogic core, advances it one frame and then carries out the script
 * line by line, mostly running frames until IsStill holds. Meanwhile SimLogic collects the hits
 * and StepMessages the step changes; Report joins both with the final board, and AddTrace adds the
 * presentation requests on demand. A failing line ends the run with an exit code and an error
 * instead of a report. Timer, engine time and Position::add are static, so runs must follow one
 * another and not overlap.
 */
#include "board/BoardSim.h"

#include <any>
#include <charconv>
#include <cmath>
#include <span>
#include <sstream>
#include <type_traits>
#include <vector>

#include "board/BoardGeometry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/json/Json.h"
#include "framework/kernel/MessageCenter.h"
#include "framework/tools/time/Timer.h"
#include "level/StageJson.h"
#include "level/StageValidator.h"

namespace {

using E = GameElements;
using engine::OrderedJson;

// The size of a piece view: cells are 110 world units wide, as in the game, so that the
// truncated drawing offsets of a fall arrive when they do on screen.
constexpr float kPieceScale = 100.0f;

// The table is indexed by the enum's value, so its order must follow TBlockColor. A value outside
// 0..7 is written as its number, which keeps an odd board reportable.
std::string ColorName(TBlockColor c) {
    static constexpr const char* kNames[] = {"None", "Color1", "Color2", "Color3", "Color4", "Color5", "Color6", "MaxCount"};
    const int v = ToInt(c);
    return v >= 0 && v <= 7 ? kNames[v] : std::to_string(v);
}

// ParseHitType searches these same names, so a name changed here also changes what scripts must
// write. A new hit type needs its entry in the table and a higher bound both here and in that
// loop.
std::string HitName(HitType h) {
    static constexpr const char* kNames[] = {"None",      "Match",   "LineBomb",      "Bomb",    "Rainbow",
                                             "Item",      "FlyBomb", "SideMatch",     "DoubleRainbow",
                                             "MergeBomb", "Basket",  "FruitBox",      "CreationPumpkin"};
    const int v = ToInt(h);
    return v >= 0 && v <= 12 ? kNames[v] : std::to_string(v);
}

std::string ActionName(ExchangeReslut::ExchangeAction a) {
    switch (a) {
        case ExchangeReslut::ExchangeAction::P1_To_P2: return "P1_To_P2";
        case ExchangeReslut::ExchangeAction::P2_To_P1: return "P2_To_P1";
        case ExchangeReslut::ExchangeAction::P1_Click: return "P1_Click";
        case ExchangeReslut::ExchangeAction::P2_Click: return "P2_Click";
    }
    return "?";
}

}  // namespace

// An element that has no name appears as its number, so the report never holds an empty kind.
std::string BoardSim::ElementText(GameElements e) {
    const std::string_view name = ElementName(e);
    return name.empty() ? std::to_string(ToInt(e)) : std::string(name);
}

namespace {

OrderedJson Cell(const Position& p) {
    OrderedJson j;
    j["x"] = p.x;
    j["y"] = p.y;
    return j;
}

// The controller of a simulated level: the rule side, recording every hit as it takes effect.
class SimLogic : public GameLogicCore {
public:
    // In the order in which the commands took effect; Run hands the list to Report once the script
    // has ended.
    std::vector<BoardSim::Hit> hits;

    void OnEatCommandTrigger(const GridEatingCommand& cmd) override { hits.push_back(BoardSim::HitOf(cmd)); }
};

}  // namespace

// The time is the game clock at the moment of the call, not something the command carries, so this
// has to be called while the command triggers.
BoardSim::Hit BoardSim::HitOf(const GridEatingCommand& cmd) {
    return {Timer::s_currentGameTime, cmd.GetEatPos(), cmd.GetElement(), cmd.GetHitBy(), cmd.GetActionPos()};
}

// The whole token must be a number: "-3" passes, while "12a", "+3", an empty token and a value too
// large for int fail. After "12a" `out` already holds 12, so callers must go by the answer and not
// by the value.
bool BoardSim::ParseInt(std::string_view token, int& out) {
    const auto* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::vector<BoardSim::ScriptLine> BoardSim::ScriptLines(std::string_view script) {
    std::vector<ScriptLine> out;
    std::size_t pos = 0;
    int number = 0;
    while (pos <= script.size()) {
        const std::size_t end = std::min(script.find('\n', pos), script.size());
        std::string_view line = script.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // A comment may start anywhere in a line, even directly after a token.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> t = Tokens(line);
        // Lines without tokens are dropped here; Run relies on it when it reads t[0] and sizes its
        // arguments as t.size() - 1.
        if (!t.empty()) out.push_back({number, std::move(t)});
        if (end == script.size()) break;
    }
    return out;
}

// The carriage return counts as a blank, so scripts with Windows line ends give the same tokens.
// Runs of blanks produce no empty tokens.
std::vector<std::string_view> BoardSim::Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

namespace {

// ---- The obstacles' live records, in binding order ----

OrderedJson ColorList(std::span<const TBlockColor> colors) {
    // Starting from array() makes an empty list come out as an empty array and not as null.
    OrderedJson out = OrderedJson::array();
    for (const TBlockColor c : colors) out.push_back(ColorName(c));
    return out;
}

OrderedJson ObstacleRecords(const GameArea& board) {
    OrderedJson out = OrderedJson::array();
    // Writes one entry per record: the kind from the record type's kElement, the anchor, then
    // whatever `fields` adds. The decay strips const and reference from `r`, without which the
    // static member could not be named.
    auto add = [&out](const auto& list, auto&& fields) {
        for (const auto& r : list.Records()) {
            OrderedJson j;
            j["kind"] = BoardSim::ElementText(std::decay_t<decltype(r)>::kElement);
            j["anchor"] = Cell(r.Anchor());
            fields(r, j);
            out.push_back(j);
        }
    };
    auto hp = [](const auto& r, OrderedJson& j) { j["hp"] = r.hp; };
    add(board.IceBoxes, hp);
    add(board.Machines, hp);
    add(board.ExplodeBoxs, [](const StageData::ExplodeBox& r, OrderedJson& j) {
        // The key is kept with a null value; the state this kind reports is its list of colours.
        j["hp"] = nullptr;
        j["color"] = ColorList(r.color);
    });
    add(board.CupsGroups, [](const StageData::CupsGroup& r, OrderedJson& j) {
        OrderedJson cups = OrderedJson::array();
        for (const auto& cup : r.cupsList) {
            OrderedJson c = Cell(cup.point);
            c["hited"] = cup.hited;
            cups.push_back(c);
        }
        j["cupsList"] = cups;
    });
    add(board.ColorMachines, [](const StageData::ColorMachine& r, OrderedJson& j) {
        j["hp"] = r.hp;
        j["runColors"] = ColorList(r.runColors);
        OrderedJson hits = OrderedJson::array();
        for (const bool h : r.hits) hits.push_back(h);
        j["hits"] = hits;
    });
    add(board.FruitBoxs, [](const StageData::FruitBox& r, OrderedJson& j) {
        j["hp"] = r.hp;
        OrderedJson cells = OrderedJson::array();
        for (const Position& p : r.genPos) cells.push_back(Cell(p));
        j["genPos"] = cells;
        OrderedJson candidates = OrderedJson::array();
        for (const Position& p : r.tmpContainer) candidates.push_back(Cell(p));
        j["tmpContainer"] = candidates;
    });
    add(board.HardMachines, hp);
    add(board.NeonBoxes, [](const StageData::NeonBox& r, OrderedJson& j) {
        j["hp"] = r.hp;
        j["ColorIndex"] = r.ColorIndex;
        j["color"] = ColorName(r.GetCurrentColor());
        j["colorListRunTime"] = ColorList(r.colorListRunTime);
    });
    add(board.Bowlings, hp);
    add(board.JuiceBoxs, [](const StageData::JuiceBox& r, OrderedJson& j) {
        j["hp"] = r.hp;
        j["firstHitted"] = r.firstHitted;
        j["firstActionPos"] = Cell(r.firstActionPos);
    });
    add(board.Palettes, [](const StageData::Palette& r, OrderedJson& j) {
        OrderedJson wells = OrderedJson::array();
        for (const bool painted : r.hitColors) wells.push_back(static_cast<bool>(painted));
        j["hitColors"] = wells;
    });
    add(board.FourFlowers, [](const StageData::FourFlower& r, OrderedJson& j) {
        j["hp"] = r.hp;
        OrderedJson petals = OrderedJson::array();
        // The petals become an array of pairs in the container's own order, each with its
        // collected state.
        for (const auto& [color, collected] : r.hitColors) {
            OrderedJson p;
            p["color"] = ColorName(color);
            p["collected"] = collected;
            petals.push_back(p);
        }
        j["hitColors"] = petals;
    });
    add(board.Curtains, [](const StageData::Curtain& r, OrderedJson& j) {
        j["pointEnd"] = Cell(r.pointEnd);
        j["target"] = BoardSim::ElementText(r.collectItem.target);
        j["color"] = ColorName(r.collectItem.color);
        j["targetNum"] = r.collectItem.targetNum;
        j["currentNum"] = r.collectItem.currentNum;
        j["temp_currentNum"] = r.collectItem.temp_currentNum;
    });
    // Shared by three kinds; GrowGrasses calls it first and then adds its own field.
    auto line = [](const auto& r, OrderedJson& j) {
        j["growDir"] = ToInt(r.growDir);
        j["coverLength"] = r.coverLength;
    };
    add(board.GrowGrasses, [&line](const StageData::GrowGrass& r, OrderedJson& j) {
        line(r, j);
        j["hitInStep"] = r.hitInStep;
    });
    add(board.BandTapes, line);
    add(board.HardPipes, line);
    add(board.LinkGroups, [](const StageData::LinkGroup& r, OrderedJson& j) {
        OrderedJson cells = OrderedJson::array();
        for (const Position& p : r.links) cells.push_back(Cell(p));
        j["links"] = cells;
        j["hasSentCommand"] = r.hasSentCommand;
    });
    auto sweet = [](const StageData::SoftSweetsData& r, OrderedJson& j) {
        j["hp"] = r.hp;
        j["MaxHp"] = r.MaxHp;
        j["showState"] = r.showState;
    };
    add(board.softSweetsData, sweet);
    // The entries of tempCreationSoftSweets follow the ordinary records and do not go through
    // `add`, so kind and anchor are written by hand. The extra `made` key tells them from the
    // entries above.
    for (const StageData::SoftSweetsData& r : board.softSweetsData.tempCreationSoftSweets) {
        OrderedJson j;
        j["kind"] = "SoftSweets";
        j["anchor"] = Cell(r.Anchor());
        sweet(r, j);
        j["made"] = true;
        out.push_back(j);
    }
    add(board.Rockets, [](const StageData::Rocket& r, OrderedJson& j) {
        j["dir"] = ToInt(r.dir);
        j["color"] = ColorName(r.color);
        j["count"] = r.count;
        j["collectedCount"] = r.collectedCount;
        j["temp_collectCount"] = r.temp_collectCount;
    });
    add(board.moleBox, [](const StageData::MoleBox& r, OrderedJson& j) {
        j["hp"] = r.hp;
        j["HasBlow"] = r.HasBlow;
    });
    add(board.TreasureMaps, [](const StageData::TreasureMap& r, OrderedJson& j) {
        j["needCollectCount"] = r.needCollectCount;
        j["collectedCount"] = r.collectedCount;
    });
    // The feeders, by cell, each with its kind's class-wide counters.
    auto feeders = [&out](const auto& dictionary, auto&& fields) {
        // `fields` gets only the JSON object, since the counters are static members: two feeders
        // of one kind repeat the same counter values and differ only in anchor and hp.
        for (const auto& [key, r] : dictionary.target) {
            OrderedJson j;
            j["kind"] = BoardSim::ElementText(std::decay_t<decltype(r)>::kElement);
            j["anchor"] = Cell(r.Anchor());
            j["hp"] = r.hp;
            fields(j);
            out.push_back(j);
        }
    };
    feeders(board.BlueBaskets, [](OrderedJson& j) {
        j["m_totalGenCount"] = StageData::BlueBasket::m_totalGenCount;
        j["m_finishedCount"] = StageData::BlueBasket::m_finishedCount;
        j["IsClose"] = StageData::BlueBasket::IsClose;
    });
    feeders(board.Crucibles, [](OrderedJson& j) {
        j["m_gatherCount"] = StageData::Crucible::m_gatherCount;
        j["m_fieldCount"] = StageData::Crucible::m_fieldCount;
        j["IsClose"] = StageData::Crucible::IsClose;
    });
    feeders(board.SeedBoxData, [](OrderedJson& j) {
        j["m_TotalGenCount"] = StageData::SeedBoxData::m_TotalGenCount;
        j["m_FinishedCound"] = StageData::SeedBoxData::m_FinishedCound;
        j["IsClose"] = StageData::SeedBoxData::IsClose;
    });
    return out;
}

// The hit type named in a script, or false.
bool ParseHitType(std::string_view token, HitType& out) {
    // Compares names exactly, case included: "Bomb" gives 3, while "bomb" and the number "3" are
    // refused. `out` is untouched when nothing matches.
    for (int v = 0; v <= 12; ++v) {
        if (HitName(static_cast<HitType>(v)) == token) {
            out = static_cast<HitType>(v);
            return true;
        }
    }
    return false;
}

}  // namespace

// Checks the complete line before it touches the board, so a false answer means that nothing was
// started. True only says that the command was started; its effect comes in the frames that the
// caller runs afterwards.
bool BoardSim::ScriptHit(GameLogicCore& core, const std::vector<std::string_view>& t) {
    int x = 0;
    int y = 0;
    int color = 0;
    HitType type = HitType::None;
    // The count includes the word "hit" itself. A missing colour stays 0, which is None, and 7 is
    // refused because it is the enum's MaxCount and not a colour.
    if (t.size() < 4 || t.size() > 5 || !ParseInt(t[1], x) || !ParseInt(t[2], y) || !ParseHitType(t[3], type) ||
        (t.size() == 5 && (!ParseInt(t[4], color) || color < 0 || color > 6))) {
        return false;
    }
    // As a move does, the hit starts on the board's copy of the game clock.
    core.Board().CurTime = Timer::s_currentGameTime;
    core.Board()
        .CreateEatCommand(Position(x, y), Position::UnAvailablePos.GetMegaPosition(), E::None)
        .SetHitBy(type)
        .SetHitByColor(static_cast<TBlockColor>(color))
        .Start();
    return true;
}

// Extends a finished report by the keys presentation, targets and gridRedraws. The presentation
// part has content only if tracing was switched on in the core beforehand, which Run does ahead of
// Init.
void BoardSim::AddTrace(GameLogicCore& core, OrderedJson& out) {
    OrderedJson requests = OrderedJson::array();
    for (const GameLogicCore::PresentationRequest& r : core.PresentationTrace()) {
        OrderedJson j;
        j["kind"] = r.kind;
        j["time"] = r.time;
        j["delay"] = r.delay;
        j["name"] = r.name;
        if (!r.sprite.empty()) j["sprite"] = r.sprite;
        // A request that belongs to no cell has a negative coordinate; it gets a null cell and no
        // position key at all.
        if (r.cell.x >= 0 && r.cell.y >= 0) {
            j["cell"] = Cell(r.cell);
            OrderedJson at;
            at["x"] = r.x;
            at["y"] = r.y;
            j["position"] = at;
        } else {
            j["cell"] = nullptr;
        }
        j["scale"] = r.scale;
        if (!r.at.empty()) j["at"] = r.at;
        requests.push_back(j);
    }
    out["presentation"] = requests;
    OrderedJson targets = OrderedJson::array();
    const GameArea& board = core.Board();
    for (int i = 0; i < StageLayout::CollectTargetCount; ++i) {
        const StageData::CollectItem& t = board.CollectTargets[static_cast<std::size_t>(i)];
        // Unused slots are skipped but the others keep their index, so with targets in slots 0 and
        // 2 the list has two entries, numbered 0 and 2.
        if (t.target == E::None) continue;
        OrderedJson j;
        j["slot"] = i;
        j["element"] = ElementText(t.target);
        j["color"] = ColorName(t.color);
        j["targetNum"] = t.targetNum;
        j["currentNum"] = t.currentNum;
        j["temp_targetNum"] = t.temp_targetNum;
        j["temp_currentNum"] = t.temp_currentNum;
        targets.push_back(j);
    }
    out["targets"] = targets;
    out["gridRedraws"] = core.GridSpriteRedraws();
}

// Describes what was asked, accepted or not; a tap passes the same cell for both positions.
OrderedJson BoardSim::Move(const Position& p1, const Position& p2, bool accepted, ExchangeReslut::ExchangeAction action,
                           GameElements gen) {
    OrderedJson m;
    m["p1"] = Cell(p1);
    m["p2"] = Cell(p2);
    m["accepted"] = accepted;
    m["action"] = ActionName(action);
    m["gen"] = ElementText(gen);
    return m;
}

// Reads the board as it stands at the call, whether or not it has come to rest. After a final
// `frames` command the cells may therefore show a position in the middle of a fall.
OrderedJson BoardSim::Report(GameLogicCore& core, const std::vector<Hit>& hitList, const OrderedJson& moves,
                             const OrderedJson& messages) {
    GameArea& board = core.Board();
    OrderedJson out;
    out["seed"] = board.Seed;
    out["steps"] = board.leftSteps;
    out["moves"] = moves;

    OrderedJson cells = OrderedJson::array();
    const int blockLayer = board.BlockLayer();
    // Rows are the outer loop, so the cells are listed row by row from y 0, each row by rising x.
    for (int y = 0; y < StageLayout::BlockCountY; ++y) {
        for (int x = 0; x < StageLayout::BlockCountX; ++x) {
            // Cells without grid data are left out of the list, and the dereference of GridDatas
            // below relies on this check.
            if (!board.HasGridDatas(x, y, false)) continue;
            OrderedJson c;
            c["x"] = x;
            c["y"] = y;
            if (const LogicBlock* piece = board.GetBlock(x, y)) {
                OrderedJson b;
                b["element"] = ElementText(piece->element);
                b["color"] = ColorName(piece->color);
                b["hp"] = piece->hp;
                c["block"] = b;
            } else {
                c["block"] = nullptr;
            }
            OrderedJson layers = OrderedJson::array();
            const auto& grids = board.GridDatas[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]->Grids;
            for (std::size_t l = 0; l < grids.size(); ++l) {
                // The piece layer is already reported under `block`, so listing it here would show
                // it twice.
                if (static_cast<int>(l) == blockLayer || grids[l].element == E::None) continue;
                OrderedJson layer;
                layer["layer"] = static_cast<int>(l);
                layer["element"] = ElementText(grids[l].element);
                layer["color"] = ColorName(grids[l].color);
                layer["hp"] = grids[l].hp;
                layers.push_back(layer);
            }
            c["layers"] = layers;
            cells.push_back(c);
        }
    }
    out["cells"] = cells;
    // The key is present only when the board has at least one obstacle record; readers must expect
    // it to be missing.
    if (OrderedJson obstacles = ObstacleRecords(board); !obstacles.empty()) out["obstacles"] = obstacles;

    OrderedJson collected = OrderedJson::array();
    for (const StageData::CollectItem& t : board.CollectTargets) {
        if (t.target == E::None) continue;
        OrderedJson c;
        c["element"] = ElementText(t.target);
        c["color"] = ColorName(t.color);
        c["count"] = t.currentNum;
        collected.push_back(c);
    }
    out["collected"] = collected;

    OrderedJson hits = OrderedJson::array();
    for (const Hit& h : hitList) {
        OrderedJson j;
        j["time"] = h.time;
        j["cell"] = Cell(h.cell);
        j["element"] = ElementText(h.element);
        j["hitType"] = HitName(h.hitType);
        j["action"] = Cell(h.action);
        hits.push_back(j);
    }
    out["hits"] = hits;
    out["messages"] = messages;
    return out;
}

// The handler captures `this` and is registered with the address of m_messages, so the object must
// stay where it was built: a copy or a move would leave the handler writing to the old one.
BoardSim::StepMessages::StepMessages()
    : m_handler(&m_messages, "BoardSim.record", [this](const MessageCenter::Values& v) {
          OrderedJson args = OrderedJson::array();
          for (const std::any& a : v) {
              // Only int arguments are kept. Others become null and so hold their place: the
              // arguments 5 and 2.0f are recorded as 5 and null.
              if (const int* i = std::any_cast<int>(&a)) {
                  args.push_back(*i);
              } else {
                  args.push_back(nullptr);
              }
          }
          OrderedJson m;
          m["name"] = "ON_STEPS_CHANGE";
          m["args"] = args;
          m_messages.push_back(m);
      }) {
    MessageCenter::AddListener("ON_STEPS_CHANGE", m_handler);
}

// MessageCenter is reached through static calls and outlives this object, so without the removal a
// later step change would call a dead handler.
BoardSim::StepMessages::~StepMessages() { MessageCenter::RemoveListener("ON_STEPS_CHANGE", m_handler); }

// The order matters: parse, upgrade, fill up the grid, then validate, so that the validator judges
// the stage in the form in which it will be played. `error` may be null. After a refusal `out` may
// already be partly filled or changed and must not be played.
bool BoardSim::ReadStage(std::string_view text, StageData& out, std::string* error) {
    std::string reason;
    if (!StageJson::Read(text, out, &reason)) {
        if (error) *error = "stage file refused: " + reason;
        return false;
    }
    out.CheckDataUpGrade();
    // Only a short list is changed, by appending default entries up to CellCount; a longer one
    // goes to the validator as it is.
    if (out.GridSettings.target.size() < static_cast<std::size_t>(StageLayout::CellCount)) {
        out.GridSettings.target.resize(StageLayout::CellCount);
    }
    if (auto problem = StageValidator::Check(out)) {
        if (error) *error = "stage file refused: " + problem->ToString();
        return false;
    }
    return true;
}

// Restores the static state that a former run in the same process leaves behind, so that equal
// input gives equal results. It must run before the core is built. Pending delayed calls are
// dropped first, as they may refer to a core that no longer exists.
void BoardSim::ResetRunState() {
    Timer::ClearDelayTask();
    Timer::ResetClocks();
    engine::Time::Reset();
    Position::add = 1000;
    BoardGeometry::SetCellSize(kPieceScale, kPieceScale);
}

bool BoardSim::IsStill(GameLogicCore& core) {
    GameArea& board = core.Board();
    // Nothing moving is not enough. A waiting eat command, an unprocessed drop end, a flight or a
    // flying bomb can still change the board in a later frame, so each of them keeps it from
    // counting as still.
    return core.IsNothingMoving() && !board.HasEatCommand() && !board.m_needProcessDropDownEnd &&
           core.FlightsInAir() == 0 && core.GetFlyBombCount() == 0;
}

void BoardSim::Frame(GameLogicCore& core, float dt) {
    // The clocks move as on screen: the engine's frame clocks first, then the game's clocks by the
    // engine's scaled delta, with the delayed calls worked off; then the board's frame.
    Timer::Tick(engine::Engine::HeadlessFrame(dt));
    core.Update();
}

// Rest is tested before each frame, so a board already at rest costs no frame, and once more after
// the last one. With maxFrames 3 there are up to three frames and four tests. False can mean too
// few frames or an unplayable level; core.Result() tells which.
bool BoardSim::RunUntilStill(GameLogicCore& core, float dt, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (IsStill(core)) return true;
        // A level ended as unplayable never comes to rest.
        if (core.Result() == GameLogicCore::StageResult::Unplayable) return false;
        Frame(core, dt);
    }
    return IsStill(core);
}

// Plays one drag as a player would make it. A false result means that no exchange was executed,
// and p1 and p2 are filled in for the early refusals as well. An accepted swap is only started
// here; the caller must run frames to see its matches and falls.
ExchangeReslut BoardSim::PlayerSwap(GameLogicCore& core, const Position& p1, const Position& p2) {
    GameArea& board = core.Board();
    ExchangeReslut refused;
    refused.p1 = p1;
    refused.p2 = p2;
    // The drag: two neighbouring cells that both take part in a swap.
    if (!GameArea::CheckPosAvailable(p1) || !GameArea::CheckPosAvailable(p2)) return refused;
    if (Position::GetSqrtDistance(p1, p2) != 1) return refused;
    if (!board.CheckGridExchangeAble(p1.x, p1.y) || !board.CheckGridExchangeAble(p2.x, p2.y)) return refused;
    // The swap animation, which here takes no time: it starts while the stage is unfinished,
    // steps are left and a piece stands on one of the cells, and its end is answered while the
    // flow is Playing.
    if (core.m_gameFlow != TGameFlow::EGameState_Playing || core.IsStageFinish()) return refused;
    // Only stages of type Normal are held to the step count here.
    if (board.StageType == stagedata::StageType::Normal && board.leftSteps < 1) return refused;
    if (!board.GetBlock(p1) && !board.GetBlock(p2)) return refused;
    core.ClearHelpPoint();
    // The board's answer on the game clock of the frame; an answer that moves a piece is executed.
    board.CurTime = Timer::s_currentGameTime;
    ExchangeReslut r = board.CanExchange(p1, p2, false);
    // A positive answer whose direction is EDir_InSitu moves nothing, so it is turned into a
    // refusal. PlayRandomSwaps depends on this: it would otherwise count a move that never took
    // place.
    if (!r.result || r.GetDir() == TDirection::EDir_InSitu) {
        r.result = false;
        return r;
    }
    board.ProcessExchange(r);
    return r;
}

// Plays until the steps run out, the stage is finished, no swap is found or the board fails to
// settle, and returns the number of accepted swaps. The flow must already be Playing, since
// PlayerSwap refuses everything before that.
std::int64_t BoardSim::PlayRandomSwaps(GameLogicCore& core, int seed, float dt) {
    GameArea& board = core.Board();
    std::vector<std::pair<Position, Position>> pairs;
    for (int x = BoardArea::BlockXStart; x <= BoardArea::BlockXEnd; ++x) {
        for (int y = BoardArea::BlockYStart; y <= BoardArea::BlockYEnd; ++y) {
            // Pairing each cell only with its right and lower neighbour lists every adjacent pair
            // once: a 3 x 3 area gives 6 + 6 = 12 pairs.
            if (x < BoardArea::BlockXEnd) pairs.emplace_back(Position(x, y), Position(x + 1, y));
            if (y < BoardArea::BlockYEnd) pairs.emplace_back(Position(x, y), Position(x, y + 1));
        }
    }
    std::int64_t moves = 0;
    // The conversion to unsigned lets a negative seed wrap around, and the same seed always gives
    // the same start.
    std::size_t next = static_cast<std::size_t>(seed) * 7919u;
    while (board.leftSteps > 0 && !core.IsStageFinish()) {
        // The hint search says a swap exists; pairs are tried from a seeded start until one is
        // taken.
        if (!core.Help(false)) break;
        bool done = false;
        for (std::size_t i = 0; i < pairs.size() && !done; ++i) {
            // Steps of 37 spread the tries over the board. With 100 pairs and a start of 95 the
            // indices are 95, 32, 69, 6 and so on.
            const auto& [p1, p2] = pairs[(next + i * 37u) % pairs.size()];
            done = PlayerSwap(core, p1, p2).result;
        }
        // Moves the start on for the next turn by unsigned arithmetic that wraps on overflow, so
        // the sequence depends on nothing but the seed.
        next = next * 1103515245u + 12345u;
        if (!done) break;
        ++moves;
        // The move was counted just before, so a last swap that never settles is still part of the
        // result.
        if (!RunUntilStill(core, dt)) break;
    }
    return moves;
}

// Exit code 2 stands for a stage that the board refuses or that proves unplayable, 3 for a bad
// option or script line, 4 for a board that does not come to rest. In these cases `output` is not
// filled, even if earlier lines were carried out.
BoardSimResult BoardSim::Run(const StageData& stage, std::string_view script, const BoardSimOptions& options) {
    BoardSimResult result;
    // The negated comparison also catches NaN, which `dt <= 0` would let through; isfinite then
    // rules out infinity.
    if (!(options.dt > 0.0f) || !std::isfinite(options.dt)) {
        result.exitCode = 3;
        result.error = "--dt must be a positive number of seconds";
        return result;
    }
    ResetRunState();

    // Built before the core so that step changes sent during Init are recorded too, and therefore
    // destroyed after it.
    const StepMessages messages;

    SimLogic core;
    core.TracePresentation(options.trace);
    if (!core.Init(stage, options.seed)) {
        result.exitCode = 2;
        result.error = "stage " + std::to_string(stage.StageNum) + " refused by the board";
        return result;
    }

    // The level's first frame starts play; moves come after it, on a running game clock.
    Frame(core, options.dt);

    OrderedJson moves = OrderedJson::array();
    int lineNumber = 0;
    // Captures by reference, so lineNumber must be set before a line is handled. It returns a copy
    // of the result, which lets callers write `return fail(...)`.
    auto fail = [&](int code, const std::string& what) {
        result.exitCode = code;
        result.error = "line " + std::to_string(lineNumber) + ": " + what;
        return result;
    };
    for (const ScriptLine& line : ScriptLines(script)) {
        lineNumber = line.number;
        const std::vector<std::string_view>& t = line.tokens;
        // hit X Y HITTYPE [COLOR]: one eat command on the cell as a fresh action; no step.
        if (t[0] == "hit") {
            if (!ScriptHit(core, t)) return fail(3, kHitUsage);
            if (!RunUntilStill(core, options.dt)) {
                return fail(4, "the board did not come to rest within " + std::to_string(kMaxStillFrames) + " frames");
            }
            continue;
        }
        std::vector<int> n(t.size() - 1, 0);
        // The arguments are converted before the command word is looked at, so an unknown command
        // with a word as argument is reported as a bad number.
        for (std::size_t i = 1; i < t.size(); ++i) {
            if (!ParseInt(t[i], n[i - 1])) return fail(3, "'" + std::string(t[i]) + "' is not a whole number");
        }
        const std::string_view cmd = t[0];
        bool settle = false;
        if (cmd == "swap") {
            if (n.size() != 4) return fail(3, "swap takes X1 Y1 X2 Y2");
            const Position p1(n[0], n[1]);
            const Position p2(n[2], n[3]);
            const ExchangeReslut r = PlayerSwap(core, p1, p2);
            // A refused swap is no error: it is recorded with accepted false and the script goes
            // on.
            moves.push_back(Move(p1, p2, r.result, r.action, r.gen));
            settle = true;
        } else if (cmd == "tap") {
            if (n.size() != 2) return fail(3, "tap takes X Y");
            const Position p(n[0], n[1]);
            const bool fired = core.TapSpecial(p);
            moves.push_back(Move(p, p, fired, ExchangeReslut::ExchangeAction::P1_Click, E::None));
            settle = true;
        } else if (cmd == "frames") {
            if (n.size() != 1 || n[0] < 0) return fail(3, "frames takes a count of 0 or more");
            // Does not wait for rest afterwards, so the next command can act while pieces are
            // still falling.
            for (int i = 0; i < n[0]; ++i) Frame(core, options.dt);
        } else if (cmd == "still") {
            if (!n.empty()) return fail(3, "still takes no argument");
            settle = true;
        } else {
            return fail(3, "unknown command '" + std::string(cmd) + "'");
        }
        const bool still = !settle || RunUntilStill(core, options.dt);
        // Tested before `still`, because RunUntilStill answers false for an unplayable level too
        // and the run would otherwise end with code 4.
        if (core.Result() == GameLogicCore::StageResult::Unplayable) {
            return fail(2, "stage " + std::to_string(stage.StageNum) + " is unplayable: the board did not come to rest after " +
                               std::to_string(GameLogicCore::kMaxCascades) + " cascades");
        }
        if (!still) {
            return fail(4, "the board did not come to rest within " + std::to_string(kMaxStillFrames) + " frames");
        }
    }
    // With an empty script this shows the board after its first frame, with no moves.
    OrderedJson out = Report(core, core.hits, moves, messages.Messages());
    if (options.trace) AddTrace(core, out);
    result.output = out.dump();
    return result;
}
