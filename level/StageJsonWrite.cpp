// Writing StageData as its compact stage text: every stored field, in file order.

#include <charconv>

#include "level/StageData.h"
#include "level/StageJson.h"

namespace {

using namespace stagedata;

// Turns a stage into one compact JSON text by appending to a single string, with no whitespace and
// no string values. Stage lists the fields, and nested callbacks describe the value under a key;
// Object, Array, Dictionary and List supply the framing around them. Comma placement rests on one
// shared flag that the scalar and framing helpers update as they append, so output has to go
// through them in text order. A writer serves one stage: Stage runs first, then Take hands over
// the result.
class StageWriter {
public:
    // Moves the buffer out, so the writer no longer holds the text afterwards. The comma flag is
    // not reset, and a second Stage call on the same writer would start its text with a comma.
    std::string Take() { return std::move(m_out); }

    void Stage(const StageData& s);

private:
    // Object and array framing: a comma goes before every member or element but the first.
    void Open(char c) {
        m_out += c;
        // The flag needs no stack: opening a level sets it for the first item inside, and Close
        // sets it for the level outside.
        m_first = true;
    }
    void Close(char c) {
        m_out += c;
        // The closed object or array counts as an item of its parent. Without this an empty array
        // would leave the flag set, and the next member would follow "[]" with no comma.
        m_first = false;
    }
    // Runs before each key and each value. For {"x":3,"y":5}, the key x finds the flag set and
    // writes no comma, Key sets it again so 3 follows the colon directly, 3 leaves it clear, and
    // the key y therefore gets its comma.
    void Sep() {
        if (!m_first) m_out += ',';
        m_first = false;
    }
    void Key(std::string_view k) {
        Sep();
        m_out += '"';
        // Nothing is escaped here, so a key holding a quote or a backslash would break the text.
        m_out += k;  // field names are plain ASCII
        m_out += "\":";
        m_first = true;  // the value that follows takes no comma of its own
    }
    void Int(int v) {
        Sep();
        // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion fits and
        // its error code needs no test.
        char buf[16];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        // to_chars writes no terminating zero; r.ptr marks the end of the digits. Its output also
        // ignores the locale, so no digit grouping can slip in.
        m_out.append(buf, r.ptr);
    }
    void Bool(bool v) {
        Sep();
        m_out += v ? "true" : "false";
    }
    template <class E>
    void Enum(E v) {
        // Enumerators are stored by number, not by name. Renumbering or reordering them changes
        // what existing stage text means.
        Int(static_cast<int>(v));
    }

    // A member of an object.
    template <class F>
    void Member(std::string_view k, F&& writeValue) {
        Key(k);
        // The callback has to write exactly one value. With none the key is left dangling, and a
        // second one would land in the object without a key.
        writeValue();
        m_first = false;
    }
    // The callback runs before this returns, which is why callers can capture locals and record
    // references with [&]. Keeping a callback for later would leave those references dangling.
    template <class F>
    void Object(F&& writeMembers) {
        Sep();
        Open('{');
        writeMembers();
        Close('}');
    }
    template <class T, class F>
    void Array(const std::vector<T>& items, F&& writeOne) {
        Sep();
        Open('[');
        // An empty vector skips the loop and yields "[]", so the member stays present in the text.
        for (const T& item : items) writeOne(item);
        Close(']');
    }
    void Ints(const std::vector<int>& v) {
        Array(v, [this](int i) { Int(i); });
    }
    template <class E>
    void Enums(const std::vector<E>& v) {
        Array(v, [this](E e) { Enum(e); });
    }
    void Bools(const std::vector<bool>& v) {
        Sep();
        Open('[');
        // A const vector<bool> yields plain bool values rather than references to stored elements,
        // so the loop takes copies.
        for (bool b : v) Bool(b);
        Close(']');
    }

    void Pos(const Position& p) {
        Object([&] {
            Member("x", [&] { Int(p.x); });
            Member("y", [&] { Int(p.y); });
        });
    }
    // Wraps a bare integer list as {"target":[1,2]}. It accepts any type whose target member is a
    // vector of int, such as the ColorWeight field and the entries of GridSettings.
    template <class W>
    void TargetInts(const W& w) {
        Object([&] { Member("target", [&] { Ints(w.target); }); });
    }
    // Stores a map as two parallel arrays: entries 4:a and 9:b become
    // {"keys":[4,9],"values":[a,b]}. A key and its value are matched by position alone, so both
    // loops must walk the same unchanged dictionary, and writeValue must write one value per
    // entry.
    template <class V, class F>
    void Dictionary(const IndexDictionary<V>& d, F&& writeValue) {
        Object([&] {
            Member("keys", [&] {
                Sep();
                Open('[');
                for (const auto& e : d) Int(e.first);
                Close(']');
            });
            Member("values", [&] {
                Sep();
                Open('[');
                for (const auto& e : d) writeValue(e.second);
                Close(']');
            });
        });
    }
    // The inner key comes from the list type's kStoredName, so each list has two names in the
    // text: the member key given in Stage and this one around the record array.
    template <class L, class F>
    void List(const L& list, F&& writeRecord) {
        Object([&] { Member(L::kStoredName, [&] { Array(list.Records(), writeRecord); }); });
    }

    void Grid(const GridData& g) {
        Object([&] {
            Member("element", [&] { Enum(g.element); });
            Member("color", [&] { Enum(g.color); });
            Member("hp", [&] { Int(g.hp); });
        });
    }
    void Cell(const DataItem& d) {
        Object([&] {
            Member("Grids", [&] { Array(d.Grids, [this](const GridData& g) { Grid(g); }); });
            // A cell without a path gets no "Path" member at all, rather than a null or an empty
            // object. The test also guards the dereferences below.
            if (d.Path) {
                Member("Path", [&] {
                    Object([&] {
                        Member("fromGrids", [&] { Ints(d.Path->fromGrids); });
                        Member("toGrid", [&] { Int(d.Path->toGrid); });
                    });
                });
            }
        });
    }
    void Collect(const CollectItem& t) {
        Object([&] {
            Member("targetNum", [&] { Int(t.targetNum); });
            Member("color", [&] { Enum(t.color); });
            Member("target", [&] { Enum(t.target); });
        });
    }
    // Record types share this shape but store their position under different keys, so the caller
    // passes both the position and its key: "point", "boxPosition" or "position".
    template <class R>
    void AnchorHp(const R& r, const Position& anchor, std::string_view anchorKey) {
        Object([&] {
            Member(anchorKey, [&] { Pos(anchor); });
            Member("hp", [&] { Int(r.hp); });
        });
    }
    // Works on one record and knows nothing of its container, so it serves lists such as Machines
    // as well as the BlueBaskets dictionary.
    template <class R>
    void PointHp(const R& r) {
        AnchorHp(r, r.point, "point");
    }
    template <class R>
    void Line(const R& r) {
        Object([&] {
            Member("point", [&] { Pos(r.point); });
            Member("growDir", [&] { Enum(r.growDir); });
            Member("coverLength", [&] { Int(r.coverLength); });
        });
    }

    std::string m_out;
    bool m_first = true;
};

void StageWriter::Stage(const StageData& s) {
    // Reserves 65536 bytes up front to avoid repeated regrowth while appending; longer text still
    // grows the string as usual.
    m_out.reserve(64 * 1024);
    Object([&] {
        Member("useIntervalDrop", [&] { Bool(s.useIntervalDrop); });
        Member("dropData", [&] {
            Dictionary(s.dropData.target, [this](const DropData& d) {
                Object([&] {
                    Member("specialDropConfigs", [&] {
                        Array(d.specialDropConfigs, [this](const DropConfig& cfg) {
                            Object([&] {
                                Member("element", [&] { Enum(cfg.element); });
                                Member("hp", [&] { Int(cfg.hp); });
                                Member("count", [&] { Int(cfg.count); });
                            });
                        });
                    });
                    // A bare array here, unlike the top-level ColorWeight, which sits inside a
                    // "target" object.
                    Member("colorWeight", [&] { Ints(d.colorWeight); });
                    Member("normalPercent", [&] { Int(d.normalPercent); });
                });
            });
        });
        Member("dropCount", [&] {
            Array(s.dropCount, [this](const TotalDropCount& d) {
                Object([&] {
                    Member("element", [&] { Enum(d.element); });
                    Member("totalCount", [&] { Int(d.totalCount); });
                });
            });
        });
        Member("Type", [&] { Enum(s.Type); });
        // Key literals are the stored format and are independent of the C++ names. Changing the
        // spelling of one changes the text, while renaming only the field does not.
        Member("Difficuty", [&] { Enum(s.Difficuty); });
        Member("Version", [&] { Int(s.Version); });
        Member("Seed", [&] { Int(s.Seed); });
        // LoadStage overwrites this with the number it was asked for, so the stored value does not
        // decide a loaded stage's number.
        Member("StageNum", [&] { Int(s.StageNum); });
        Member("TotalStep", [&] { Int(s.TotalStep); });
        Member("StageDuration", [&] { Int(s.StageDuration); });
        Member("RewardCoin", [&] { Int(s.RewardCoin); });
        Member("ColorCount", [&] { Int(s.ColorCount); });
        Member("HoldingStage", [&] { Bool(s.HoldingStage); });
        Member("UsePathDrop", [&] { Bool(s.UsePathDrop); });
        Member("CloseSubWeight", [&] { Bool(s.CloseSubWeight); });
        Member("StartWithoutDrop", [&] { Bool(s.StartWithoutDrop); });
        Member("CollectTargets", [&] { Array(s.CollectTargets, [this](const CollectItem& t) { Collect(t); }); });
        Member("ColorWeight", [&] { TargetInts(s.ColorWeight); });
        Member("ElementLayerIndex", [&] { Ints(s.ElementLayerIndex); });
        Member("ElementFlyBombScore", [&] { Ints(s.ElementFlyBombScore); });
        // LoadStage pads this list to at least StageLayout::CellCount entries, so saving a loaded
        // stage can write more entries than its source text had.
        Member("GridSettings", [&] {
            Object([&] {
                Member("target", [&] { Array(s.GridSettings.target, [this](const IntArray& a) { TargetInts(a); }); });
            });
        });
        Member("Datas", [&] {
            Object([&] {
                Member("row", [&] { Int(s.Datas.row); });
                Member("col", [&] { Int(s.Datas.col); });
                Member("values", [&] { Array(s.Datas.values, [this](const DataItem& d) { Cell(d); }); });
            });
        });
        Member("PortalMap", [&] {
            Dictionary(s.PortalMap.target, [this](const Portal& p) {
                Object([&] {
                    Member("from", [&] { Pos(p.from); });
                    Member("to", [&] { Pos(p.to); });
                    Member("flag", [&] { Int(p.flag); });
                });
            });
        });
        Member("FruitExitMap", [&] { Ints(s.FruitExitMap); });
        Member("SpBoxTargets", [&] {
            Dictionary(s.SpBoxTargets.target, [this](const SpBoxTarget& t) {
                Object([&] {
                    Member("hp", [&] { Int(t.hp); });
                    Member("score", [&] { Int(t.score); });
                });
            });
        });
        Member("Machines", [&] { List(s.Machines, [this](const Machine& r) { PointHp(r); }); });
        Member("JuiceBoxs", [&] { List(s.JuiceBoxs, [this](const JuiceBox& r) { PointHp(r); }); });
        Member("Palettes", [&] {
            List(s.Palettes, [this](const Palette& r) {
                Object([&] {
                    Member("point", [&] { Pos(r.point); });
                    Member("hitColors", [&] { Bools(r.hitColors); });
                });
            });
        });
        Member("BandTapes", [&] { List(s.BandTapes, [this](const BandTape& r) { Line(r); }); });
        Member("HardPipes", [&] { List(s.HardPipes, [this](const HardPipe& r) { Line(r); }); });
        Member("BlueBaskets", [&] { Dictionary(s.BlueBaskets.target, [this](const BlueBasket& r) { PointHp(r); }); });
        Member("FourFlowers", [&] { List(s.FourFlowers, [this](const FourFlower& r) { PointHp(r); }); });
        Member("Curtains", [&] {
            List(s.Curtains, [this](const Curtain& r) {
                Object([&] {
                    Member("pointStart", [&] { Pos(r.pointStart); });
                    Member("pointEnd", [&] { Pos(r.pointEnd); });
                    // Uses the same object layout as an entry of CollectTargets, so a change to
                    // Collect alters both places.
                    Member("collectItem", [&] { Collect(r.collectItem); });
                });
            });
        });
        Member("GrowGrasses", [&] { List(s.GrowGrasses, [this](const GrowGrass& r) { Line(r); }); });
        Member("ColorMachines", [&] {
            List(s.ColorMachines, [this](const ColorMachine& r) {
                Object([&] {
                    Member("point", [&] { Pos(r.point); });
                    Member("hp", [&] { Int(r.hp); });
                    Member("dataColors", [&] { Enums(r.dataColors); });
                });
            });
        });
        Member("FruitBoxs", [&] { List(s.FruitBoxs, [this](const FruitBox& r) { PointHp(r); }); });
        Member("HardMachines", [&] { List(s.HardMachines, [this](const HardMachine& r) { PointHp(r); }); });
        Member("NeonBoxes", [&] {
            List(s.NeonBoxes, [this](const NeonBox& r) {
                Object([&] {
                    Member("point", [&] { Pos(r.point); });
                    Member("hp", [&] { Int(r.hp); });
                    Member("colorList", [&] { Enums(r.colorList); });
                });
            });
        });
        Member("IceBoxes", [&] { List(s.IceBoxes, [this](const IceBox& r) { PointHp(r); }); });
        Member("ExplodeBoxs", [&] {
            List(s.ExplodeBoxs, [this](const ExplodeBox& r) { Object([&] { Member("point", [&] { Pos(r.point); }); }); });
        });
        Member("IceCages", [&] {
            Dictionary(s.IceCages.target, [this](const IceCageData& d) {
                Object([&] {
                    Member("elements", [&] { Enum(d.elements); });
                    Member("hp", [&] { Int(d.hp); });
                    Member("color", [&] { Enum(d.color); });
                });
            });
        });
        Member("GlassBoxes", [&] { Ints(s.GlassBoxes); });
        Member("CupsGroups", [&] {
            List(s.CupsGroups, [this](const CupsGroup& r) {
                Object([&] {
                    Member("cupsList", [&] {
                        // Each cup is an object around its position, giving
                        // {"cupsList":[{"point":{"x":1,"y":2}}]}.
                        Array(r.cupsList, [this](const CupsGroup::CupsGroupPoint& cup) {
                            Object([&] { Member("point", [&] { Pos(cup.point); }); });
                        });
                    });
                });
            });
        });
        Member("LinkGroups", [&] {
            List(s.LinkGroups, [this](const LinkGroup& r) {
                // Positions stand directly in the array here, giving {"links":[{"x":1,"y":2}]}
                // with no "point" level as in CupsGroups.
                Object([&] { Member("links", [&] { Array(r.links, [this](const Position& p) { Pos(p); }); }); });
            });
        });
        Member("Rockets", [&] {
            List(s.Rockets, [this](const Rocket& r) {
                Object([&] {
                    Member("point", [&] { Pos(r.point); });
                    Member("dir", [&] { Enum(r.dir); });
                    Member("color", [&] { Enum(r.color); });
                    Member("count", [&] { Int(r.count); });
                });
            });
        });
        Member("BowlingBoxs", [&] {
            List(s.BowlingBoxs, [this](const BowlingBox& r) { AnchorHp(r, r.boxPosition, "boxPosition"); });
        });
        Member("Crucibles", [&] {
            Dictionary(s.Crucibles.target, [this](const Crucible& r) {
                Object([&] {
                    Member("position", [&] { Pos(r.position); });
                    Member("hp", [&] { Int(r.hp); });
                    // The m_ prefix is part of the stored key.
                    Member("m_genPos", [&] { Ints(r.m_genPos); });
                    Member("m_tempPos", [&] { Ints(r.m_tempPos); });
                });
            });
        });
        Member("FukubukuroDatas", [&] {
            Dictionary(s.FukubukuroDatas.target,
                       [this](const FukubukuroData& d) { Object([&] { Member("Weight", [&] { Ints(d.Weight); }); }); });
        });
        Member("SeedBox", [&] {
            Dictionary(s.SeedBox.target, [this](const SeedBoxData& r) { AnchorHp(r, r.position, "position"); });
        });
        Member("SoftSweetsBoxData", [&] {
            List(s.SoftSweetsBoxData, [this](const SoftSweetsData& r) { AnchorHp(r, r.position, "position"); });
        });
        Member("moleBox", [&] { List(s.moleBox, [this](const MoleBox& r) { AnchorHp(r, r.position, "position"); }); });
        Member("treasureMap", [&] {
            List(s.treasureMap, [this](const TreasureMap& r) {
                Object([&] {
                    Member("point", [&] { Pos(r.point); });
                    Member("needCollectCount", [&] { Int(r.needCollectCount); });
                });
            });
        });
        Member("MaxLayerCount", [&] { Int(s.MaxLayerCount); });
        Member("MaxGameElementCount", [&] { Int(s.MaxGameElementCount); });
        Member("MaxGridFlagCount", [&] { Int(s.MaxGridFlagCount); });
    });
}

}  // namespace

namespace StageJson {

std::string Write(const StageData& stage) {
    // A fresh writer per call gives an empty buffer and a set comma flag. Save builds the whole
    // text this way before it opens its temporary file.
    StageWriter writer;
    writer.Stage(stage);
    return writer.Take();
}

}  // namespace StageJson
