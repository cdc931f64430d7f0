/*
 * Converts a stage between StageData and an editable text, in both directions. The Parser reads
 * header lines into the stage, then takes the rows after "grid" as cell codes, and attaches the
 * drop rules to their cells once the whole text has proved right. The Formatter first checks that
 * the text form can carry the stage, codes the cells while collecting their distinct drop rules,
 * and then writes headers, rules, obstacles and grid. Both sides share the name tables and
 * LayerOf, so a change to a word, an order or a default has to be made for both.
 */
#include "tools/stagegen/StageText.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>
#include <vector>

#include "framework/tools/text/DotNet.h"
#include "level/ElementTable.h"
#include "level/StageData.h"

namespace {

using stagedata::DataItem;
using stagedata::DropConfig;
using stagedata::DropData;
using stagedata::GridData;

constexpr int kBlockLayerDefault = 5;
constexpr std::array<const char*, 5> kOptionNames = {"intervaldrop", "holding", "pathdrop", "closesubweight",
                                                     "startwithoutdrop"};
// Direction words in TDirection order, from EDir_Up.
constexpr std::array<const char*, 8> kDirectionNames = {"up",        "right",    "down",   "left",
                                                        "rightup",   "rightdown", "leftdown", "leftup"};
// Flag letters in GridFlag order; Generate is on unless "~".
constexpr std::array<char, 5> kFlagLetters = {'~', 'x', 'p', 'f', 's'};

// Runs of blanks give no empty words, so a caller may read the first character of a word without a
// check. '\r' counts as a blank, which makes lines ending in "\r\n" read like those ending in
// "\n".
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r') {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Unlike SplitWords, this keeps empty parts: "a::b" split on ':' gives "a", "" and "b", and an
// empty text gives one empty part. The result therefore has at least one entry, and callers can
// check the exact count.
std::vector<std::string> SplitOn(std::string_view text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(std::move(part));
    return parts;
}

int LayerOf(const StageData& s, GameElements e) {
    const std::size_t i = static_cast<std::size_t>(ToInt(e));
    // The stage's own table wins where its entry is 1 or more; 0 means no override and falls back
    // to ElementTable. An element thus cannot be moved to layer 0 by the stage, only left there by
    // the default table.
    if (i < s.ElementLayerIndex.size() && s.ElementLayerIndex[i] >= 1) return s.ElementLayerIndex[i];
    return ElementTable::GetElementLayer(e);
}

// ---------------------------------------------------------------------------------------------
// Reading

class Parser {
public:
    // Keeps a view of the text and a reference to the stage, so both must outlive the parser. The
    // stage is filled while reading and may be half done after a failure.
    Parser(std::string_view text, StageData& out) : m_text(text), m_s(out) {}

    bool Run(std::string* error);

private:
    // Keeps the first error, since later ones often follow from it. It returns false so that a
    // check can end with "return Fail(...)" in one step.
    bool Fail(std::string what) {
        if (m_error.empty()) m_error = "line " + std::to_string(m_line) + ": " + std::move(what);
        return false;
    }
    // `out` is written only on success, so a default set by the caller survives a bad word.
    bool Int(const std::string& word, int& out) {
        const auto v = ParseInt(word);
        if (!v || word.find_first_of(" \t") != std::string::npos)
            return Fail("\"" + word + "\" is not an integer");
        out = *v;
        return true;
    }
    bool Element(const std::string& word, GameElements& out) {
        // ElementFromName reports an unknown name as Max, which is why Max is refused here and
        // must not serve as a real element.
        out = ElementFromName(word);
        if (out == GameElements::Max) return Fail("\"" + word + "\" is not an element name");
        return true;
    }
    // "Name:n:m..." with exactly `count` integers after the name.
    bool ElementInts(const std::string& word, std::size_t count, GameElements& e, std::vector<int>& ints) {
        const auto parts = SplitOn(word, ':');
        // With a count of 2, "Name:3:20" has three parts and gives ints {3, 20}, while "Name:3"
        // has two and is refused.
        if (parts.size() != count + 1)
            return Fail("\"" + word + "\" must be Name and " + std::to_string(count) + " numbers");
        if (!Element(parts[0], e)) return false;
        ints.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            if (!Int(parts[i + 1], ints[i])) return false;
        }
        return true;
    }
    bool Header(const std::vector<std::string>& w);
    bool ObstacleLine(const std::vector<std::string>& w, bool& handled);
    bool GridRow(const std::vector<std::string>& w, int y);
    bool CellCode(const std::string& code, int x, int y);

    std::string_view m_text;
    StageData& m_s;
    std::string m_error;
    int m_line = 0;
    // The rules by letter, filled by the "drop" lines before the grid begins.
    std::map<char, DropData> m_rules;
    // Holds the same letters as m_rules; a cell that names a rule turns its entry true.
    std::map<char, bool> m_ruleUsed;
    std::vector<std::pair<int, char>> m_births;  // cell index, rule
};

// Works in two states, header and grid, and then runs the checks that need the whole text. Each
// stage of those checks starts only if no error is noted yet.
bool Parser::Run(std::string* error) {
    bool sawStage = false, sawSteps = false, sawColors = false;
    // -1 while header lines are read, then the number of the next grid row, and BlockCountY once
    // the grid is full.
    int gridRow = -1;
    std::size_t pos = 0;
    // The "<=" lets the last line be read when no newline ends it. A text that does end in a
    // newline gets one more, empty pass: "a\nb\n" has size 4, the third pass starts at 4, and
    // m_line ends at 3. The checks after the loop report that last number.
    while (pos <= m_text.size() && m_error.empty()) {
        const std::size_t end = std::min(m_text.find('\n', pos), m_text.size());
        const std::string_view line = m_text.substr(pos, end - pos);
        pos = end + 1;
        ++m_line;
        const auto words = SplitWords(line);
        // Blank lines are passed over in the header and between grid rows alike, but they have
        // been counted already, so error numbers stay right.
        if (words.empty()) continue;
        // Once the grid has begun, each line with words is taken as a row, so header lines cannot
        // follow it.
        if (gridRow >= 0) {
            if (gridRow >= StageLayout::BlockCountY) {
                Fail("text after the 11 grid rows");
                break;
            }
            // The result can be dropped because a failure sets m_error, which ends the loop.
            GridRow(words, gridRow++);
            continue;
        }
        if (words[0] == "grid") {
            if (words.size() != 1) {
                Fail("\"grid\" stands alone on its line");
                break;
            }
            gridRow = 0;
            continue;
        }
        // These note that a line is present, not that it is valid; a bad value is caught by
        // Header, whose error ends the loop just the same.
        sawStage |= words[0] == "stage";
        sawSteps |= words[0] == "steps";
        sawColors |= words[0] == "colors";
        Header(words);
    }
    if (m_error.empty()) {
        if (!sawStage || !sawSteps || !sawColors) {
            Fail("the lines stage, steps and colors are required");
        } else if (gridRow != StageLayout::BlockCountY) {
            Fail("the grid needs 11 rows");
        }
    }
    if (m_error.empty()) {
        // The map runs in letter order and Fail keeps the first error, so with b and d unused the
        // message names b.
        for (const auto& [name, used] : m_ruleUsed) {
            if (!used) Fail(std::string("drop rule ") + name + " is not used by any cell");
        }
    }
    if (m_error.empty()) {
        // Each birth cell gets its own copy, because several cells may name one rule. CellCode has
        // checked that the letter exists, so the lookup here does not create an empty rule.
        for (const auto& [index, rule] : m_births) m_s.dropData.target.Set(index, DropData(m_rules[rule]));
    }
    if (!m_error.empty()) {
        if (error) *error = m_error;
        return false;
    }
    return true;
}

// The 2 x 2 obstacle records, one line each: "KIND X Y hp=N" (the explode box stores no hp; a
// colour machine adds "colors=a,b,c,d"), and "fruitexits I J ...", the fruit-exit cell indexes.
bool Parser::ObstacleLine(const std::vector<std::string>& w, bool& handled) {
    // Set first, so the early returns below count as handled. There are three outcomes: false for
    // a bad line, true with `handled` for a stored record, and true without it for a key that
    // belongs to Header.
    handled = true;
    const std::string& key = w[0];
    if (key == "fruitexits") {
        for (std::size_t i = 1; i < w.size(); ++i) {
            int index = 0;
            if (!Int(w[i], index)) return false;
            // The indexes are stored in the order given, and a second "fruitexits" line adds to
            // the first.
            m_s.FruitExitMap.push_back(index);
        }
        return true;
    }
    // Anchor and "name=value" fields of a record line.
    const auto fields = [&](Position& anchor, std::map<std::string, std::string>& named) {
        if (w.size() < 3) return Fail(key + " takes X Y and its fields");
        if (!Int(w[1], anchor.x) || !Int(w[2], anchor.y)) return false;
        for (std::size_t i = 3; i < w.size(); ++i) {
            // The split is at the first '=', so a value may itself contain one. If a name is
            // repeated, its last value is kept.
            const std::size_t eq = w[i].find('=');
            if (eq == std::string::npos) return Fail("\"" + w[i] + "\" must be name=value");
            named[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        return true;
    };
    // Reads one field and takes it out of the map. What remains after the known fields are taken
    // must be a misspelt or unsupported name, and that is how the callers find unknown fields.
    const auto take = [&](std::map<std::string, std::string>& named, const char* name, bool required,
                          const std::function<bool(const std::string&)>& read) {
        const auto it = named.find(name);
        // A missing optional field is a success and leaves the record's default in place; a
        // missing required one is an error.
        if (it == named.end()) return !required || Fail(key + " needs " + name + "=");
        // The value is copied first, since erasing the entry destroys the string it holds.
        const std::string value = it->second;
        named.erase(it);
        return read(value);
    };
    // One reader for many record types. `anchorOf` yields the record's position, which is not
    // called the same in each type, and `hasHp` says whether the line must carry hp=.
    const auto record = [&](auto& list, auto& anchorOf, bool hasHp) {
        using Record = typename std::decay_t<decltype(list)>::RecordType;
        Record r;
        std::map<std::string, std::string> named;
        if (!fields(anchorOf(r), named)) return false;
        // Decided at compile time: for a record type without an hp member the body is dropped,
        // since it would not compile there.
        if constexpr (requires { r.hp; }) {
            if (hasHp && !take(named, "hp", true, [&](const std::string& v) { return Int(v, r.hp); }))
                return false;
        }
        const auto colors = [&](std::vector<TBlockColor>& out) {
            return take(named, "colors", false, [&](const std::string& v) {
                // A given list replaces the default one. Empty pieces are skipped, so
                // "colors=1,,3" gives 1 and 3, and "colors=" gives an empty list, which is what
                // the writer prints for a colour machine without colours.
                out.clear();
                for (const std::string& c : SplitOn(v, ',')) {
                    int n = 0;
                    if (c.empty()) continue;
                    if (!Int(c, n)) return false;
                    out.push_back(static_cast<TBlockColor>(n));
                }
                return true;
            });
        };
        if constexpr (std::is_same_v<Record, StageData::ColorMachine>) {
            if (!colors(r.dataColors)) return false;
        }
        if constexpr (std::is_same_v<Record, StageData::NeonBox>) {
            if (!colors(r.colorList)) return false;
        }
        // Runs after the known fields are taken out, so colors= on an icebox, for example, ends
        // here as an unknown field.
        if (!named.empty()) return Fail(key + " has no field " + named.begin()->first);
        // Some kinds are kept in a dictionary keyed by the anchor's cell index, the others in a
        // plain record list. The type of the container decides which branch is compiled.
        if constexpr (requires { list.target; }) {
            // Copied before the call, because the order in which arguments are evaluated is not
            // fixed and the record is moved from in the same call.
            const Position at = anchorOf(r);
            list.target.Add(Position::ToInt(at.x, at.y), std::move(r));
        } else {
            list.Records().push_back(std::move(r));
        }
        return true;
    };
    // A group line: "KIND X,Y X,Y ...", the group's cells in order.
    const auto cells = [&](std::vector<Position>& out) {
        // "links 1,2 2,2" gives the cells (1,2) and (2,2); the order in the text is the order in
        // the group.
        if (w.size() < 2) return Fail(key + " takes its cells as X,Y");
        for (std::size_t i = 1; i < w.size(); ++i) {
            const std::vector<std::string> xy = SplitOn(w[i], ',');
            Position p;
            if (xy.size() != 2) return Fail("\"" + w[i] + "\" must be X,Y");
            if (!Int(xy[0], p.x) || !Int(xy[1], p.y)) return false;
            out.push_back(p);
        }
        return true;
    };
    // The written-out reference type matters: a lambda without it would return a copy, and
    // fields() has to fill in the record itself.
    const auto point = [](auto& r) -> Position& { return r.point; };
    const auto box = [](StageData::BowlingBox& r) -> Position& { return r.boxPosition; };
    const auto mole = [](StageData::MoleBox& r) -> Position& { return r.position; };
    const auto at = [](auto& r) -> Position& { return r.position; };
    if (key == "icebox") return record(m_s.IceBoxes, point, true);
    if (key == "machine") return record(m_s.Machines, point, true);
    if (key == "explodebox") return record(m_s.ExplodeBoxs, point, false);
    if (key == "colormachine") return record(m_s.ColorMachines, point, true);
    if (key == "fruitbox") return record(m_s.FruitBoxs, point, true);
    if (key == "hardmachine") return record(m_s.HardMachines, point, true);
    if (key == "bowlingbox") return record(m_s.BowlingBoxs, box, true);
    if (key == "juicebox") return record(m_s.JuiceBoxs, point, true);
    if (key == "molebox") return record(m_s.moleBox, mole, true);
    if (key == "neonbox") return record(m_s.NeonBoxes, point, true);
    if (key == "fourflower") return record(m_s.FourFlowers, point, true);
    if (key == "softsweets") return record(m_s.SoftSweetsBoxData, at, false);
    if (key == "basket") return record(m_s.BlueBaskets, point, true);
    if (key == "crucible") return record(m_s.Crucibles, at, true);
    if (key == "seedbox") return record(m_s.SeedBox, at, true);
    if (key == "cups") {
        std::vector<Position> list;
        if (!cells(list)) return false;
        StageData::CupsGroup g;
        for (const Position& p : list) g.cupsList.emplace_back(p);
        m_s.CupsGroups.Records().push_back(std::move(g));
        return true;
    }
    if (key == "links") {
        StageData::LinkGroup g;
        if (!cells(g.links)) return false;
        m_s.LinkGroups.Records().push_back(std::move(g));
        return true;
    }
    const auto direction = [&](const std::string& v, TDirection& out) {
        const auto it = std::find(kDirectionNames.begin(), kDirectionNames.end(), v);
        if (it == kDirectionNames.end()) return Fail("\"" + v + "\" is not a direction (up, right, down, left, rightup, ...)");
        // The position in the name table is the enum value: "down" stands third and becomes 2.
        out = static_cast<TDirection>(it - kDirectionNames.begin());
        return true;
    };
    const auto noneLeft = [&](const std::map<std::string, std::string>& named) {
        return named.empty() || Fail(key + " has no field " + named.begin()->first);
    };
    // A line: "KIND X Y dir=D length=N", its anchor, the way it runs and the cells beyond the anchor.
    const auto line = [&](auto& list) {
        // Serves the kinds whose records share the members point, growDir and coverLength. Both
        // fields are required, and the chain of checks stops at the first one that fails.
        typename std::decay_t<decltype(list)>::RecordType r;
        std::map<std::string, std::string> named;
        if (!fields(r.point, named)) return false;
        if (!take(named, "dir", true, [&](const std::string& v) { return direction(v, r.growDir); }) ||
            !take(named, "length", true, [&](const std::string& v) { return Int(v, r.coverLength); }) ||
            !noneLeft(named)) {
            return false;
        }
        list.Records().push_back(std::move(r));
        return true;
    };
    if (key == "bandtape") return line(m_s.BandTapes);
    if (key == "hardpipe") return line(m_s.HardPipes);
    if (key == "grass") return line(m_s.GrowGrasses);
    if (key == "curtain") {
        // "curtain X0 Y0 X1 Y1 target=Element:colour:count", its corners and what it takes.
        StageData::Curtain c;
        // Four coordinates come before the fields here, so fields(), which expects two, cannot be
        // used and the name=value loop is repeated from word 5 on.
        if (w.size() < 5) return Fail("curtain takes X0 Y0 X1 Y1 and target=");
        if (!Int(w[1], c.pointStart.x) || !Int(w[2], c.pointStart.y) || !Int(w[3], c.pointEnd.x) ||
            !Int(w[4], c.pointEnd.y)) {
            return false;
        }
        std::map<std::string, std::string> named;
        for (std::size_t i = 5; i < w.size(); ++i) {
            const std::size_t eq = w[i].find('=');
            if (eq == std::string::npos) return Fail("\"" + w[i] + "\" must be name=value");
            named[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        if (!take(named, "target", true, [&](const std::string& v) {
                std::vector<int> n;
                if (!ElementInts(v, 2, c.collectItem.target, n)) return false;
                // The text gives colour before count: "target=Name:2:30" asks for 30 of colour 2.
                c.collectItem.color = static_cast<TBlockColor>(n[0]);
                c.collectItem.targetNum = n[1];
                return true;
            }) ||
            !noneLeft(named)) {
            return false;
        }
        m_s.Curtains.Records().push_back(std::move(c));
        return true;
    }
    if (key == "rocket") {
        StageData::Rocket r;
        std::map<std::string, std::string> named;
        if (!fields(r.point, named)) return false;
        // Read through a plain int, since Int() cannot write to an enum; it is converted once the
        // line has passed.
        int color = 0;
        if (!take(named, "dir", true, [&](const std::string& v) { return direction(v, r.dir); }) ||
            !take(named, "color", true, [&](const std::string& v) { return Int(v, color); }) ||
            !take(named, "count", true, [&](const std::string& v) { return Int(v, r.count); }) || !noneLeft(named)) {
            return false;
        }
        r.color = static_cast<TBlockColor>(color);
        m_s.Rockets.Records().push_back(std::move(r));
        return true;
    }
    if (key == "palette") {
        // "palette X Y painted=1,2": the colours whose wells are already painted, if any.
        StageData::Palette r;
        std::map<std::string, std::string> named;
        if (!fields(r.point, named)) return false;
        if (!take(named, "painted", false,
                  [&](const std::string& v) {
                      for (const std::string& c : SplitOn(v, ',')) {
                          int n = 0;
                          if (!Int(c, n)) return false;
                          // Colours are numbered from 1 and wells from 0, so "painted=1,3" marks
                          // wells 0 and 2. The range check has to come before the index is formed.
                          if (n < 1 || n > static_cast<int>(r.hitColors.size()))
                              return Fail("a palette's wells are colours 1 to 5, not " + c);
                          r.hitColors[static_cast<std::size_t>(n - 1)] = true;
                      }
                      return true;
                  }) ||
            !noneLeft(named)) {
            return false;
        }
        m_s.Palettes.Records().push_back(std::move(r));
        return true;
    }
    if (key == "treasuremap") {
        StageData::TreasureMap r;
        std::map<std::string, std::string> named;
        if (!fields(r.point, named)) return false;
        if (!take(named, "need", true, [&](const std::string& v) { return Int(v, r.needCollectCount); }) ||
            !noneLeft(named)) {
            return false;
        }
        m_s.treasureMap.Records().push_back(std::move(r));
        return true;
    }
    // No obstacle key matched. This is not an error yet, as Header still has its own keys to try.
    handled = false;
    return true;
}

bool Parser::Header(const std::vector<std::string>& w) {
    const std::string& key = w[0];
    bool obstacle = false;
    // Returns at once both for a stored obstacle and for a bad one; m_error tells the two apart.
    // Otherwise the key is still unclaimed and the tests below go on.
    if (!ObstacleLine(w, obstacle) || obstacle) return m_error.empty();
    const auto one = [&](int& out) {
        if (w.size() != 2) return Fail(key + " takes one number");
        return Int(w[1], out);
    };
    if (key == "stage") return one(m_s.StageNum);
    if (key == "version") return one(m_s.Version);
    if (key == "seed") return one(m_s.Seed);
    if (key == "steps") return one(m_s.TotalStep);
    if (key == "duration") return one(m_s.StageDuration);
    if (key == "rewardcoin") return one(m_s.RewardCoin);
    if (key == "colors") return one(m_s.ColorCount);
    if (key == "type") {
        // Only the special type has a word. An ordinary stage leaves the line out, and the writer
        // does the same.
        if (w.size() == 2 && w[1] == "timereward") {
            m_s.Type = StageData::StageType::TimeReward;
            return true;
        }
        return Fail("type is timereward");
    }
    if (key == "difficulty") {
        if (w.size() == 2 && w[1] == "hard") {
            m_s.Difficuty = StageData::StageDifficuty::Hard;
        } else if (w.size() == 2 && w[1] == "superhard") {
            m_s.Difficuty = StageData::StageDifficuty::SuperHard;
        } else {
            return Fail("difficulty is hard or superhard");
        }
        return true;
    }
    if (key == "options") {
        for (std::size_t i = 1; i < w.size(); ++i) {
            const auto it = std::find(kOptionNames.begin(), kOptionNames.end(), w[i]);
            if (it == kOptionNames.end()) return Fail("unknown option " + w[i]);
            // Pointers in the order of kOptionNames, so the index of the word found picks the
            // flag. Options can only be switched on; one that is not named keeps its default.
            bool* flags[] = {&m_s.useIntervalDrop, &m_s.HoldingStage, &m_s.UsePathDrop, &m_s.CloseSubWeight,
                             &m_s.StartWithoutDrop};
            *flags[it - kOptionNames.begin()] = true;
        }
        return true;
    }
    if (key == "targets") {
        // The key is always present in w, so the subtraction cannot wrap below zero. The bound
        // must hold before the loop, which writes to slot i - 1.
        if (w.size() - 1 > static_cast<std::size_t>(StageLayout::CollectTargetCount))
            return Fail("at most 4 targets");
        for (std::size_t i = 1; i < w.size(); ++i) {
            GameElements e;
            std::vector<int> n;
            if (!ElementInts(w[i], 2, e, n)) return false;
            auto& t = m_s.CollectTargets[i - 1];
            t.target = e;
            t.color = static_cast<TBlockColor>(n[0]);
            t.targetNum = n[1];
        }
        return true;
    }
    if (key == "weights") {
        // Replaces the default weights instead of adding to them, so a second "weights" line also
        // overrides the first.
        m_s.ColorWeight.target.clear();
        for (std::size_t i = 1; i < w.size(); ++i) {
            int c = 0;
            if (!Int(w[i], c)) return false;
            m_s.ColorWeight.target.push_back(c);
        }
        return true;
    }
    if (key == "dropcounts") {
        if (w.size() - 1 > static_cast<std::size_t>(StageLayout::MaxDropCounts))
            return Fail("at most 7 drop counts");
        for (std::size_t i = 1; i < w.size(); ++i) {
            GameElements e;
            std::vector<int> n;
            if (!ElementInts(w[i], 1, e, n)) return false;
            m_s.dropCount[i - 1] = {e, n[0]};
        }
        return true;
    }
    if (key == "layers" || key == "flybomb") {
        // Both tables are indexed by element value and share the "Name:n" form. Elements that are
        // not named keep their entry. The layers given here decide where CellCode puts elements,
        // and the header is complete before the first cell is read.
        auto& table = key == "layers" ? m_s.ElementLayerIndex : m_s.ElementFlyBombScore;
        for (std::size_t i = 1; i < w.size(); ++i) {
            GameElements e;
            std::vector<int> n;
            if (!ElementInts(w[i], 1, e, n)) return false;
            table[static_cast<std::size_t>(ToInt(e))] = n[0];
        }
        return true;
    }
    if (key == "drop") {
        if (w.size() < 2 || w[1].size() != 1 || w[1][0] < 'a' || w[1][0] > 'z')
            return Fail("drop takes a rule letter a to z");
        const char name = w[1][0];
        if (m_rules.count(name)) return Fail(std::string("drop rule ") + name + " is defined twice");
        DropData rule;
        std::size_t i = 2;
        // The parts of a rule come in a fixed order: special drops, then colors, then percent,
        // each of them optional. "drop a Name:1:3 colors 10 20 percent 50" has one special drop,
        // two colour weights and a percent of 50.
        for (; i < w.size() && w[i] != "colors" && w[i] != "percent"; ++i) {
            GameElements e;
            std::vector<int> n;
            if (!ElementInts(w[i], 2, e, n)) return false;
            // The text has hp before count, while the constructor takes the count first, so the
            // two numbers change places.
            rule.specialDropConfigs.emplace_back(n[1], e, n[0]);
        }
        if (i < w.size() && w[i] == "colors") {
            for (++i; i < w.size() && w[i] != "percent"; ++i) {
                int c = 0;
                if (!Int(w[i], c)) return false;
                rule.colorWeight.push_back(c);
            }
        }
        if (i < w.size() && w[i] == "percent") {
            // The word must be the last but one, which refuses both a missing number and anything
            // after it.
            if (i + 2 != w.size()) return Fail("percent takes one number at the end");
            if (!Int(w[i + 1], rule.normalPercent)) return false;
        }
        m_rules[name] = rule;
        // Starts as unused; if no cell names the letter, Run rejects the text.
        m_ruleUsed[name] = false;
        return true;
    }
    return Fail("unknown line \"" + key + "\"");
}

bool Parser::GridRow(const std::vector<std::string>& w, int y) {
    if (w.size() != static_cast<std::size_t>(StageLayout::BlockCountX))
        return Fail("a grid row has 9 cell codes");
    for (int x = 0; x < StageLayout::BlockCountX; ++x) {
        if (!CellCode(w[static_cast<std::size_t>(x)], x, y)) return false;
    }
    return true;
}

bool Parser::CellCode(const std::string& code, int x, int y) {
    const int index = Position::ToInt(x, y);
    DataItem* cell = m_s.Datas.target(x, y);
    // Done before the test for '#', so that a grid of holes also gets its full number of entries,
    // which the Formatter asks for. It must precede the reference taken below, because a resize
    // would leave that reference dangling.
    if (m_s.GridSettings.target.size() < static_cast<std::size_t>(StageLayout::CellCount)) {
        m_s.GridSettings.target.resize(StageLayout::CellCount);
    }
    std::vector<int>& flags = m_s.GridSettings.target[static_cast<std::size_t>(index)].target;
    const std::string where = "cell " + Position(x, y).ToString() + " \"" + code + "\": ";
    // A hole keeps the cell and the empty flag list it started with. The writer relies on this,
    // since it refuses a hole that has flags.
    if (code == "#") return true;

    *cell = DataItem::CreateOne();
    // A board cell starts with just Generate on. The letters that follow change single entries, so
    // a plain "." gives {1, 0, 0, 0, 0}.
    flags.assign(StageLayout::FlagCount, 0);
    flags[ToInt(GridFlag::Generate)] = 1;

    std::size_t i = 0;
    // Places an element in the layer that LayerOf gives it; the text never names a layer itself.
    // The head digit and the + parts both come through here, so a clash between them is found too.
    const auto put = [&](GameElements e, int hp, TBlockColor color) {
        const int layer = LayerOf(m_s, e);
        // A "layers" line can hold any number, so the layer is checked before it is used as an
        // index.
        if (layer < 0 || layer >= StageLayout::LayerCount)
            return Fail(where + "layer of the element is out of range");
        GridData& g = cell->Grids[static_cast<std::size_t>(layer)];
        if (g.element != GameElements::None)
            return Fail(where + "two elements in layer " + std::to_string(layer));
        g = {e, color, hp};
        return true;
    };
    // The digit is the colour: '3' puts a Block of colour 3 and hp 1. A Block with another hp
    // cannot use this short form and is written after '.' as a layer part.
    if (code[0] >= '0' && code[0] <= '6') {
        if (!put(GameElements::Block, 1, static_cast<TBlockColor>(code[0] - '0'))) return false;
    } else if (code[0] != '.') {
        return Fail(where + "a cell code starts with #, . or a colour 0 to 6");
    }
    ++i;
    // Flags, then the birth rule, then layers, each at most once and in this order.
    std::size_t nextFlag = 0;
    while (i < code.size() && code[i] != '^' && code[i] != '+') {
        // The search starts behind the last flag found, which enforces the order and forbids
        // repeats: "~x" passes, while in "x~" the search for '~' starts at 'p' and fails.
        const auto it = std::find(kFlagLetters.begin() + static_cast<std::ptrdiff_t>(nextFlag),
                                  kFlagLetters.end(), code[i]);
        if (it == kFlagLetters.end())
            return Fail(where + "unknown or misplaced flag '" + std::string(1, code[i]) + "'");
        const std::size_t f = static_cast<std::size_t>(it - kFlagLetters.begin());
        // The first letter switches its flag off and the others switch theirs on, so "3~p" gives
        // {0, 0, 1, 0, 0}.
        flags[f] = f == 0 ? 0 : 1;
        nextFlag = f + 1;
        ++i;
    }
    if (i < code.size() && code[i] == '^') {
        if (i + 1 >= code.size()) return Fail(where + "^ needs a rule letter");
        const char rule = code[i + 1];
        // Works because header lines cannot follow "grid", so the set of rules is complete by now.
        if (!m_rules.count(rule))
            return Fail(where + "drop rule " + std::string(1, rule) + " is not defined above the grid");
        m_ruleUsed[rule] = true;
        m_births.emplace_back(index, rule);
        i += 2;
    }
    while (i < code.size()) {
        if (code[i] != '+') return Fail(where + "expected +Element");
        // A layer part runs to the next '+' or to the end of the code. "+Name:2:3" means hp 2 and
        // colour 3.
        const std::size_t next = code.find('+', i + 1);
        const auto parts =
            SplitOn(code.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1), ':');
        if (parts.empty() || parts.size() > 3)
            return Fail(where + "a layer is +Name, +Name:hp or +Name:hp:colour");
        GameElements e;
        if (!Element(parts[0], e)) return false;
        int hp = 1;
        int color = 0;
        if (parts.size() >= 2 && !Int(parts[1], hp)) return false;
        if (parts.size() == 3 && !Int(parts[2], color)) return false;
        if (e == GameElements::None) return Fail(where + "None is not a layer element");
        if (!put(e, hp, static_cast<TBlockColor>(color))) return false;
        i = next == std::string::npos ? code.size() : next;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

class Formatter {
public:
    // Holds a reference, so the stage must outlive the formatter.
    explicit Formatter(const StageData& s) : m_s(s) {}

    bool Run(std::string& out, std::string* error);

private:
    // As in the Parser the first error stays, but there is no line number, since the fault lies in
    // the stage and not in a text.
    bool Fail(std::string what) {
        if (m_error.empty()) m_error = std::move(what);
        return false;
    }
    bool Expressible();
    // To be called after Expressible, which checks the table sizes this one indexes with. It also
    // fills m_rules as a side effect.
    bool Cell(int x, int y, std::string& code);
    std::string RuleText(char name, const DropData& d) const;
    void ObstacleLines(std::ostringstream& t) const;

    const StageData& m_s;
    std::string m_error;
    std::vector<std::pair<char, DropData>> m_rules;  // in order of first use
};

// The reverse of the "drop" reader: hp comes before count, and empty parts are left out. A percent
// of 0 is not written, so it depends on the default of a new DropData when read back.
std::string Formatter::RuleText(char name, const DropData& d) const {
    std::string t = "drop " + std::string(1, name);
    for (const DropConfig& c : d.specialDropConfigs) {
        t += " " + std::string(ElementName(c.element)) + ":" + std::to_string(c.hp) + ":" +
             std::to_string(c.count);
    }
    if (!d.colorWeight.empty()) {
        t += " colors";
        for (int c : d.colorWeight) t += " " + std::to_string(c);
    }
    if (d.normalPercent != 0) t += " percent " + std::to_string(d.normalPercent);
    return t;
}

// The record lines of the 2 x 2 obstacles, in binding kind order, and the fruit exits.
void Formatter::ObstacleLines(std::ostringstream& t) const {
    const StageData& s = m_s;
    // Anchor() hides the different names of the position members. hp and the colour list are
    // written if the type has them, and the list only when it is not empty.
    const auto line = [&t](const char* key, const auto& r, bool hasHp) {
            t << key << " " << r.Anchor().x << " " << r.Anchor().y;
            if constexpr (requires { r.hp; }) {
                if (hasHp) t << " hp=" << r.hp;
            }
            if constexpr (requires { r.colorList; }) {
                if (!r.colorList.empty()) {
                    t << " colors=";
                    for (std::size_t i = 0; i < r.colorList.size(); ++i) t << (i ? "," : "") << ToInt(r.colorList[i]);
                }
            }
            t << "\n";
    };
    // The dictionary key is not written, because the reader works it out again from the anchor.
    const auto keyed = [&line](const char* key, const auto& dictionary) {
        for (const auto& [index, r] : dictionary.target) line(key, r, true);
    };
    const auto group = [&t](const char* key, const auto& list, auto&& cellsOf) {
        for (const auto& g : list.Records()) {
            t << key;
            // The loop keeps the returned vector alive until it ends, so `cellsOf` may build its
            // list on the fly, as the one for cups does.
            for (const Position& p : cellsOf(g)) t << " " << p.x << "," << p.y;
            t << "\n";
        }
    };
    const auto lines = [&t](const char* key, const auto& list, bool hasHp) {
        for (const auto& r : list.Records()) {
            t << key << " " << r.Anchor().x << " " << r.Anchor().y;
            if constexpr (requires { r.hp; }) {
                if (hasHp) t << " hp=" << r.hp;
            }
            if constexpr (requires { r.dataColors; }) {
                // Written even when the list is empty. Without the field the reader would keep the
                // default colours of a new record, and the empty list would be lost.
                t << " colors=";
                for (std::size_t i = 0; i < r.dataColors.size(); ++i)
                    t << (i ? "," : "") << ToInt(r.dataColors[i]);
            }
            t << "\n";
        }
    };
    lines("icebox", s.IceBoxes, true);
    lines("machine", s.Machines, true);
    lines("explodebox", s.ExplodeBoxs, false);
    lines("colormachine", s.ColorMachines, true);
    lines("fruitbox", s.FruitBoxs, true);
    lines("hardmachine", s.HardMachines, true);
    lines("bowlingbox", s.BowlingBoxs, true);
    lines("juicebox", s.JuiceBoxs, true);
    lines("molebox", s.moleBox, true);
    for (const auto& r : s.NeonBoxes.Records()) line("neonbox", r, true);
    for (const auto& r : s.FourFlowers.Records()) line("fourflower", r, true);
    for (const auto& r : s.SoftSweetsBoxData.Records()) line("softsweets", r, false);
    keyed("basket", s.BlueBaskets);
    keyed("crucible", s.Crucibles);
    keyed("seedbox", s.SeedBox);
    group("cups", s.CupsGroups, [](const StageData::CupsGroup& g) {
        std::vector<Position> out;
        for (const auto& cup : g.cupsList) out.push_back(cup.point);
        return out;
    });
    group("links", s.LinkGroups, [](const StageData::LinkGroup& g) { return g.links; });
    const auto lineRecords = [&t](const char* key, const auto& list) {
        for (const auto& r : list.Records()) {
            // The table is indexed without a check here; Expressible has already refused
            // directions outside 0 to 7, so it must run first.
            t << key << " " << r.point.x << " " << r.point.y << " dir=" << kDirectionNames[static_cast<std::size_t>(ToInt(r.growDir))]
              << " length=" << r.coverLength << "\n";
        }
    };
    lineRecords("bandtape", s.BandTapes);
    lineRecords("hardpipe", s.HardPipes);
    lineRecords("grass", s.GrowGrasses);
    for (const auto& c : s.Curtains.Records()) {
        t << "curtain " << c.pointStart.x << " " << c.pointStart.y << " " << c.pointEnd.x << " " << c.pointEnd.y
          << " target=" << ElementName(c.collectItem.target) << ":" << ToInt(c.collectItem.color) << ":"
          << c.collectItem.targetNum << "\n";
    }
    for (const auto& r : s.Rockets.Records()) {
        t << "rocket " << r.point.x << " " << r.point.y << " dir=" << kDirectionNames[static_cast<std::size_t>(ToInt(r.dir))]
          << " color=" << ToInt(r.color) << " count=" << r.count << "\n";
    }
    for (const auto& r : s.Palettes.Records()) {
        t << "palette " << r.point.x << " " << r.point.y;
        // The first painted well is introduced by the field name and the later ones by a comma:
        // wells 0 and 2 give " painted=1,3". With none painted, the field is left out.
        const char* sep = " painted=";
        for (std::size_t i = 0; i < r.hitColors.size(); ++i) {
            if (!r.hitColors[i]) continue;
            t << sep << i + 1;
            sep = ",";
        }
        t << "\n";
    }
    for (const auto& r : s.treasureMap.Records()) {
        t << "treasuremap " << r.point.x << " " << r.point.y << " need=" << r.needCollectCount << "\n";
    }
    if (!s.FruitExitMap.empty()) {
        t << "fruitexits";
        for (int index : s.FruitExitMap) t << " " << index;
        t << "\n";
    }
}

// Refuses a stage that the text would change or lose, so that nothing is dropped silently. It
// covers the data outside the grid and the table sizes; Cell checks the single cells.
bool Formatter::Expressible() {
    const StageData& s = m_s;
    // Each entry pairs a field name with the condition that makes it unwritable, and the first
    // true one in this order is reported. A new StageData field that has no text form belongs in
    // this table.
    const std::pair<const char*, bool> unsupported[] = {
        {"PortalMap", !s.PortalMap.target.Empty()},
        {"SpBoxTargets", !s.SpBoxTargets.target.Empty()},
        {"IceCages", !s.IceCages.target.Empty()},
        {"GlassBoxes", !s.GlassBoxes.empty()},
        {"FukubukuroDatas", !s.FukubukuroDatas.target.Empty()},
        {"MaxLayerCount", s.MaxLayerCount != StageLayout::LayerCount},
        {"MaxGameElementCount", s.MaxGameElementCount != StageLayout::ElementCount},
        {"MaxGridFlagCount", s.MaxGridFlagCount != StageLayout::FlagCount},
        {"Type", static_cast<int>(s.Type) < 0 || static_cast<int>(s.Type) > 1},
        {"Difficuty", static_cast<int>(s.Difficuty) < 0 || static_cast<int>(s.Difficuty) > 2},
        {"CollectTargets",
         s.CollectTargets.size() != static_cast<std::size_t>(StageLayout::CollectTargetCount)},
        {"dropCount", s.dropCount.size() != static_cast<std::size_t>(StageLayout::MaxDropCounts)},
        {"ElementLayerIndex",
         s.ElementLayerIndex.size() != static_cast<std::size_t>(StageLayout::ElementCount)},
        {"ElementFlyBombScore",
         s.ElementFlyBombScore.size() != static_cast<std::size_t>(StageLayout::ElementCount)},
        {"GridSettings", s.GridSettings.target.size() != static_cast<std::size_t>(StageLayout::CellCount)},
        {"Datas", s.Datas.row != StageLayout::BlockCountX || s.Datas.col != StageLayout::BlockCountY ||
                      !s.Datas.SizeMatches()},
    };
    for (const auto& [field, bad] : unsupported) {
        if (bad) return Fail(std::string(field) + " cannot be written in the text form");
    }
    // The record lines carry directions by name and colours 0 to 6; a palette has five wells.
    const auto named = [](TDirection d) { return ToInt(d) >= 0 && ToInt(d) < static_cast<int>(kDirectionNames.size()); };
    const auto colour = [](TBlockColor c) { return ToInt(c) >= 0 && ToInt(c) <= 6; };
    const auto linesNamed = [&named](const auto& list) {
        return std::all_of(list.Records().begin(), list.Records().end(), [&](const auto& r) { return named(r.growDir); });
    };
    if (!linesNamed(s.BandTapes) || !linesNamed(s.HardPipes) || !linesNamed(s.GrowGrasses))
        return Fail("a line's growDir is not a direction 0 to 7");
    for (const auto& c : s.Curtains.Records()) {
        if (!IsElementValue(ToInt(c.collectItem.target)) || !colour(c.collectItem.color))
            return Fail("Curtains: target " + std::to_string(ToInt(c.collectItem.target)));
    }
    for (const auto& r : s.Rockets.Records()) {
        if (!named(r.dir) || !colour(r.color)) return Fail("Rockets: dir or color out of range");
    }
    for (const auto& r : s.Palettes.Records()) {
        if (r.hitColors.size() != 5) return Fail("Palettes: hitColors must hold 5 wells");
    }
    for (const auto& t : s.CollectTargets) {
        if (!IsElementValue(ToInt(t.target)))
            return Fail("CollectTargets: element " + std::to_string(ToInt(t.target)));
    }
    for (const auto& d : s.dropCount) {
        if (!IsElementValue(ToInt(d.element)))
            return Fail("dropCount: element " + std::to_string(ToInt(d.element)));
    }
    // Keys in cell order, so that writing the text back gives the same dictionary order.
    int last = -1;
    for (const auto& [key, drop] : s.dropData.target) {
        // Strictly increasing keys also rule out duplicates. `last` starts at -1, so that key 0 is
        // accepted.
        if (key <= last || key < 0 || key >= StageLayout::CellCount) {
            return Fail("dropData keys must be cell indexes in increasing order");
        }
        last = key;
        for (const DropConfig& c : drop.specialDropConfigs) {
            if (!IsElementValue(ToInt(c.element)))
                return Fail("dropData: element " + std::to_string(ToInt(c.element)));
        }
        // The key is split into column and row: with a GRID_COUNT of 9, key 20 is x 2, y 2.
        const DataItem* cell = s.Datas.target(key % Position::GRID_COUNT, key / Position::GRID_COUNT);
        // Cell returns "#" for a hole before it looks for a drop rule, so a rule on a hole would
        // vanish without this check.
        if (!cell || cell->IsHole()) return Fail("dropData: a hole cannot be a birth cell");
    }
    return true;
}

bool Formatter::Cell(int x, int y, std::string& code) {
    const DataItem* cell = m_s.Datas.target(x, y);
    const int index = Position::ToInt(x, y);
    const std::vector<int>& flags = m_s.GridSettings.target[static_cast<std::size_t>(index)].target;
    const std::string where = "cell " + Position(x, y).ToString() + ": ";
    if (cell->IsHole()) {
        // "#" has no room for anything else, so a hole that carries more cannot be written.
        if (!flags.empty() || cell->Path) return Fail(where + "a hole with flags or a path");
        code = "#";
        return true;
    }
    if (cell->Path) return Fail(where + "drop paths cannot be written in the text form");
    if (flags.size() != static_cast<std::size_t>(StageLayout::FlagCount)) {
        return Fail(where + "a board cell needs 5 flags");
    }
    if (cell->Grids.size() != static_cast<std::size_t>(StageLayout::LayerCount))
        return Fail(where + "needs 11 layers");

    const int blockLayer = LayerOf(m_s, GameElements::Block);
    const GridData& piece = cell->Grids[static_cast<std::size_t>(blockLayer)];
    // Tells the layer loop below that the head digit already stands for this piece. Otherwise it
    // would be written twice, and the reader would refuse two elements in one layer.
    bool pieceAsHead = false;
    // The digit implies hp 1 and a colour from 0 to 6. A Block with hp 2 and colour 3 fails the
    // test and becomes "." with a layer part ending in ":2:3".
    if (piece.element == GameElements::Block && piece.hp == 1 && ToInt(piece.color) >= 0 &&
        ToInt(piece.color) <= 6) {
        code = std::to_string(ToInt(piece.color));
        pieceAsHead = true;
    } else {
        code = ".";
    }
    // A letter is written for each flag that differs from the plain cell: {0, 0, 1, 0, 0} gives
    // "~p". Going by index yields the letter order that the reader insists on.
    for (std::size_t f = 0; f < flags.size(); ++f) {
        const int want = f == 0 ? 0 : 1;
        if (flags[f] != 0 && flags[f] != 1) return Fail(where + "flags must be 0 or 1");
        if ((f == 0 && flags[f] == 0) || (f != 0 && flags[f] == want)) code += kFlagLetters[f];
    }
    if (const DropData* drop = m_s.dropData.target.TryGetValue(index)) {
        // Rules are compared by content, so cells with equal rules share one letter. The order of
        // the special drops counts: the same drops in another order make a new rule.
        auto it = std::find_if(m_rules.begin(), m_rules.end(), [&](const auto& r) {
            const DropData& o = r.second;
            if (o.colorWeight != drop->colorWeight || o.normalPercent != drop->normalPercent ||
                o.specialDropConfigs.size() != drop->specialDropConfigs.size()) {
                return false;
            }
            for (std::size_t k = 0; k < o.specialDropConfigs.size(); ++k) {
                const DropConfig& a = o.specialDropConfigs[k];
                const DropConfig& b = drop->specialDropConfigs[k];
                if (a.element != b.element || a.hp != b.hp || a.count != b.count) return false;
            }
            return true;
        });
        if (it == m_rules.end()) {
            // The letters run from a to z, and the reader accepts no others.
            if (m_rules.size() >= 26) return Fail(where + "more than 26 different drop rules");
            // The size before the insert picks the letter, so the third distinct rule becomes 'c'.
            m_rules.emplace_back(static_cast<char>('a' + m_rules.size()), DropData(*drop));
            // Growing the vector may move its entries, which invalidates the old iterator, so it
            // is set again to the new last one.
            it = m_rules.end() - 1;
        }
        code += '^';
        code += it->first;
    }
    for (int layer = 0; layer < StageLayout::LayerCount; ++layer) {
        const GridData& g = cell->Grids[static_cast<std::size_t>(layer)];
        if (layer == blockLayer && pieceAsHead) continue;
        if (g.element == GameElements::None) {
            // The reader sees nothing of an empty layer, so leftover values in it would be lost.
            if (g.hp != 0 || g.color != TBlockColor::None)
                return Fail(where + "an empty layer with hp or colour");
            continue;
        }
        if (!IsElementValue(ToInt(g.element)))
            return Fail(where + "element " + std::to_string(ToInt(g.element)));
        // The reader finds the layer through LayerOf, so an element stored elsewhere would move
        // when read back.
        if (LayerOf(m_s, g.element) != layer) {
            return Fail(where + std::string(ElementName(g.element)) + " is not in its layer");
        }
        code += "+" + std::string(ElementName(g.element));
        // The numbers go by position, so a colour forces the hp out even when it is 1: hp 1 with
        // colour 3 ends in ":1:3". With hp 1 and no colour the name stands alone.
        if (g.hp != 1 || g.color != TBlockColor::None) code += ":" + std::to_string(g.hp);
        if (g.color != TBlockColor::None) code += ":" + std::to_string(ToInt(g.color));
    }
    return true;
}

bool Formatter::Run(std::string& out, std::string* error) {
    const StageData& s = m_s;
    // The cells are coded before anything is written, because that fills m_rules, and the rule
    // lines have to stand above the grid.
    std::array<std::array<std::string, StageLayout::BlockCountX>, StageLayout::BlockCountY> codes;
    bool ok = Expressible();
    // `ok` is part of both loop conditions, so coding stops at the first bad cell.
    for (int y = 0; ok && y < StageLayout::BlockCountY; ++y) {
        for (int x = 0; ok && x < StageLayout::BlockCountX; ++x) ok = Cell(x, y, codes[y][x]);
    }
    if (!ok) {
        if (error) *error = m_error;
        return false;
    }

    std::ostringstream t;
    t << "stage " << s.StageNum << "\n";
    if (s.Type == StageData::StageType::TimeReward) t << "type timereward\n";
    if (s.Difficuty == StageData::StageDifficuty::Hard) t << "difficulty hard\n";
    if (s.Difficuty == StageData::StageDifficuty::SuperHard) t << "difficulty superhard\n";
    // From here on, zero values are left out where the reader starts from the same default. The
    // lines stage, steps and colors are written regardless, since the Parser requires them.
    if (s.Version != 0) t << "version " << s.Version << "\n";
    if (s.Seed != 0) t << "seed " << s.Seed << "\n";
    t << "steps " << s.TotalStep << "\n";
    if (s.StageDuration != 0) t << "duration " << s.StageDuration << "\n";
    if (s.RewardCoin != 0) t << "rewardcoin " << s.RewardCoin << "\n";
    t << "colors " << s.ColorCount << "\n";
    // Must keep the order of kOptionNames, which supplies the word at the same index.
    const bool options[] = {s.useIntervalDrop, s.HoldingStage, s.UsePathDrop, s.CloseSubWeight,
                            s.StartWithoutDrop};
    if (std::any_of(std::begin(options), std::end(options), [](bool b) { return b; })) {
        t << "options";
        for (std::size_t i = 0; i < kOptionNames.size(); ++i) {
            if (options[i]) t << " " << kOptionNames[i];
        }
        t << "\n";
    }
    // Targets and drop counts up to the last one in use; the writer fills the rest with empty ones.
    const auto lastUsed = [](const auto& list, auto isEmpty) {
        // Only the empty entries at the end are cut. For {A, empty, B, empty} it returns 3, so the
        // gap is still written and B keeps its slot.
        std::size_t n = list.size();
        while (n > 0 && isEmpty(list[n - 1])) --n;
        return n;
    };
    const std::size_t targets = lastUsed(s.CollectTargets, [](const auto& c) {
        return c.target == GameElements::None && c.color == TBlockColor::None && c.targetNum == 0;
    });
    if (targets > 0) {
        t << "targets";
        for (std::size_t i = 0; i < targets; ++i) {
            const auto& c = s.CollectTargets[i];
            t << " " << ElementName(c.target) << ":" << ToInt(c.color) << ":" << c.targetNum;
        }
        t << "\n";
    }
    if (!s.ColorWeight.target.empty()) {
        t << "weights";
        for (int c : s.ColorWeight.target) t << " " << c;
        t << "\n";
    }
    const std::size_t counts = lastUsed(
        s.dropCount, [](const auto& d) { return d.element == GameElements::None && d.totalCount == 0; });
    if (counts > 0) {
        t << "dropcounts";
        for (std::size_t i = 0; i < counts; ++i) {
            t << " " << ElementName(s.dropCount[i].element) << ":" << s.dropCount[i].totalCount;
        }
        t << "\n";
    }
    for (const auto& [key, table] :
         {std::pair<const char*, const std::vector<int>*>{"layers", &s.ElementLayerIndex},
          {"flybomb", &s.ElementFlyBombScore}}) {
        std::string line;
        for (std::size_t e = 0; e < table->size(); ++e) {
            // The index is the element value and gives the name. Zero entries are skipped; in the
            // layer table zero means no override anyway.
            if ((*table)[e] != 0) {
                line += " " + std::string(ElementName(static_cast<GameElements>(e))) + ":" +
                        std::to_string((*table)[e]);
            }
        }
        if (!line.empty()) t << key << line << "\n";
    }
    // Written above the grid, because a cell may name only a rule that is already defined.
    for (const auto& [name, rule] : m_rules) t << RuleText(name, rule) << "\n";
    ObstacleLines(t);
    t << "grid\n";
    // The longest code sets the column width, and one blank is added between columns. At width 4
    // the code "3" is followed by four blanks; the last column gets none.
    std::size_t width = 1;
    for (const auto& row : codes) {
        for (const auto& c : row) width = std::max(width, c.size());
    }
    for (const auto& row : codes) {
        std::string line;
        for (std::size_t x = 0; x < row.size(); ++x) {
            line += row[x];
            if (x + 1 < row.size()) line += std::string(width - row[x].size() + 1, ' ');
        }
        t << line << "\n";
    }
    // Assigned only at the end, so a failed call leaves the caller's text as it was.
    out = t.str();
    return true;
}

}  // namespace

namespace StageText {

// Reads into a stage of its own and moves it over on success, so `out` keeps its old content after
// an error. `error` may be null and is written only on failure.
bool Parse(std::string_view text, StageData& out, std::string* error) {
    StageData stage(0);
    Parser parser(text, stage);
    if (!parser.Run(error)) return false;
    out = std::move(stage);
    return true;
}

// A new Formatter for each call starts with no rules, so letters begin at 'a' again. It lives
// until the call returns, as does the stage it refers to.
bool Format(const StageData& stage, std::string& out, std::string* error) {
    return Formatter(stage).Run(out, error);
}

}  // namespace StageText
