// Reading a stage text into StageData with the pull cursor, field by field.

#include <utility>

#include "level/JsonCursor.h"
#include "level/StageData.h"
#include "level/StageJson.h"

namespace {

using namespace stagedata;

// Walks the text once through a shared cursor. Each method reads exactly one value, stores it in
// its argument and returns false on failure; callers pass that false straight up, so the first
// error ends the whole read. The generic helpers (Field, Object, Array, Dictionary, List) handle
// the structure, and the record methods only name members and choose a reader for each.
class StageReader {
public:
    explicit StageReader(JsonCursor& cursor) : c(cursor) {}

    bool Stage(StageData& s);

private:
    // Reads a value under `key` in the error path.
    template <class F>
    bool Field(std::string_view key, F&& read) {
        // The key is on the path while the value is read, so a failure inside can be located. Pop
        // runs on success and on failure alike, which keeps pushes and pops balanced through the
        // nested readers.
        c.PushKey(key);
        const bool ok = read();
        c.Pop();
        return ok;
    }

    // An object: `onMember(key)` reads the value of each member it knows and returns false only on
    // failure; members it does not know are skipped. A null stands for a default object.
    template <class F>
    bool Object(F&& onMember) {
        // A null writes nothing: the target keeps what it already holds, which is its defaults
        // when it was just constructed.
        if (c.TakeNull()) return true;
        if (!c.BeginObject()) return false;
        std::string_view key;
        while (c.NextMember(key)) {
            // The callback clears this flag only when it falls through its list of keys without
            // reading anything. The value is then still unread and has to be skipped, or the next
            // NextMember would start in the middle of it. A callback that has read its value must
            // leave the flag true.
            bool known = true;
            if (!onMember(key, known)) return false;
            if (!known && !c.SkipValue()) return false;
        }
        // The loop ends both at the closing brace and on malformed text, so the cursor's state
        // decides which of the two it was.
        return !c.Failed();
    }

    // An array read element by element into `out` (replacing what it held).
    template <class T, class F>
    bool Array(std::vector<T>& out, F&& readOne, std::size_t expected = 0) {
        // Clearing first means the text alone sets the length: lists that StageData creates with a
        // fixed number of entries shrink or grow to what is listed. `expected` is only a capacity
        // hint and is never compared with the number of elements read.
        out.clear();
        out.reserve(expected);
        if (!c.BeginArray()) return false;
        while (c.NextElement()) {
            // The element is default-constructed in place and then filled, so members absent from
            // the text keep their defaults. Its index goes on the error path: while the third
            // element is read, size is 3 and the path shows 2.
            out.emplace_back();
            c.PushIndex(out.size() - 1);
            const bool ok = readOne(out.back());
            c.Pop();
            if (!ok) return false;
        }
        return !c.Failed();
    }

    bool Int(int& v) { return c.ReadInt(v); }
    bool Bool(bool& v) { return c.ReadBool(v); }
    template <class E>
    bool Enum(E& v) {
        // Read through a temporary, so `v` is untouched on failure. The number is cast without
        // comparing it with the enumerators, so code that uses the value as an index must check
        // its range itself.
        int i = 0;
        if (!c.ReadInt(i)) return false;
        v = static_cast<E>(i);
        return true;
    }
    bool Ints(std::vector<int>& v) {
        return Array(v, [this](int& i) { return Int(i); });
    }
    template <class E>
    bool Enums(std::vector<E>& v) {
        return Array(v, [this](E& e) { return Enum(e); });
    }
    bool Bools(std::vector<bool>& v) {
        // std::vector<bool> has no references to elements; read through a plain list.
        std::vector<char> flags;
        // Each flag is held as 0 or 1 until the whole array has been read; `v` is replaced only
        // after that, so a failure part way leaves it as it was.
        if (!Array(flags, [this](char& f) {
                bool b = false;
                if (!Bool(b)) return false;
                f = b ? 1 : 0;
                return true;
            })) {
            return false;
        }
        v.assign(flags.begin(), flags.end());
        return true;
    }

    // The coordinates are independent and not checked against the board. For a fresh position,
    // {"x":3} gives (3,0).
    bool Pos(Position& p) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "x") return Field("x", [&] { return Int(p.x); });
            if (k == "y") return Field("y", [&] { return Int(p.y); });
            known = false;
            return true;
        });
    }

    // {"target": [int, ...]}
    template <class W>
    bool TargetInts(W& w) {
        // Serves both ListInt and IntArray, since all it needs from W is a vector of ints named
        // target.
        return Object([&](std::string_view k, bool& known) {
            if (k == "target") return Field("target", [&] { return Ints(w.target); });
            known = false;
            return true;
        });
    }

    // {"keys": [...], "values": [...]} into a dictionary: pairs up to the shorter list, in order; a
    // key listed twice is refused.
    template <class V, class F>
    bool Dictionary(IndexDictionary<V>& out, F&& readValue) {
        // Keys and values are collected separately because either list may come first in the text;
        // they can be paired only once the whole object has been read. Until then `out` is not
        // touched.
        std::vector<int> keys;
        std::vector<V> values;
        const bool ok = Object([&](std::string_view k, bool& known) {
            if (k == "keys") return Field("keys", [&] { return Ints(keys); });
            if (k == "values") return Field("values", [&] { return Array(values, readValue); });
            known = false;
            return true;
        });
        if (!ok) return false;
        // The old entries go even when the object was null or had neither list, so such a text
        // gives an empty dictionary, unlike the other objects, where a null changes nothing.
        out.Clear();
        // Surplus entries on either side are dropped without an error: keys [4,7,9] with two
        // values give entries for 4 and 7 only.
        const std::size_t n = std::min(keys.size(), values.size());
        for (std::size_t i = 0; i < n; ++i) {
            // Add refuses a key that is already present. For keys [4,7,4] the failure comes at i =
            // 2, and the pushes below make the error path point at that entry of the key list.
            // `out` then already holds the earlier pairs, which does no harm because Read throws
            // the whole stage away on failure.
            if (!out.Add(keys[i], std::move(values[i]))) {
                c.PushKey("keys");
                c.PushIndex(i);
                c.Fail("key " + std::to_string(keys[i]) + " is listed twice");
                c.Pop();
                c.Pop();
                return false;
            }
        }
        return true;
    }

    // {"<member>": [record, ...]} of a list container.
    template <class L, class F>
    bool List(L& list, F&& readRecord) {
        return Object([&](std::string_view k, bool& known) {
            // The container type supplies its own member name, and the records are read straight
            // into its vector, replacing those it held. An object without that member leaves the
            // list unchanged.
            if (k == L::kStoredName) return Field(L::kStoredName, [&] { return Array(list.Records(), readRecord); });
            known = false;
            return true;
        });
    }

    bool Grid(GridData& g) {
        // A layer in the writer's own form is read without the general member loop; anything
        // else (other order, white space, missing or extra members) takes the general path.
        const JsonCursor::Mark mark = c.GetMark();
        // Locals hold the numbers until the closing brace has matched, so an attempt that stops
        // half way leaves `g` unchanged for the general path.
        int element = 0, color = 0, hp = 0;
        // The calls consume the text strictly from left to right, so they must stay in the
        // writer's member order. {"element":3,"color":1,"hp":2} matches in full; a single space or
        // a swapped member stops the chain. A mismatch here is not an error, it only means that
        // the general path decides.
        if (c.TryLiteral("{\"element\":") && c.TryInt(element) && c.TryLiteral(",\"color\":") && c.TryInt(color) &&
            c.TryLiteral(",\"hp\":") && c.TryInt(hp) && c.TryLiteral("}")) {
            g = {static_cast<GameElements>(element), static_cast<TBlockColor>(color), hp};
            // The braces were matched as plain text, without BeginObject and NextMember, so the
            // cursor has to be told here that a complete value has been read.
            c.EndValue();
            return true;
        }
        // A failed attempt may already have moved the cursor: with {"element":3,"hp":2} it stops
        // after the 3. Without going back to the mark, the general path would start inside the
        // object.
        c.Reset(mark);
        return Object([&](std::string_view k, bool& known) {
            if (k == "element") return Field("element", [&] { return Enum(g.element); });
            if (k == "color") return Field("color", [&] { return Enum(g.color); });
            if (k == "hp") return Field("hp", [&] { return Int(g.hp); });
            known = false;
            return true;
        });
    }

    bool Path(PathData& p) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "fromGrids") return Field("fromGrids", [&] { return Ints(p.fromGrids); });
            if (k == "toGrid") return Field("toGrid", [&] { return Int(p.toGrid); });
            known = false;
            return true;
        });
    }

    bool Cell(DataItem& d) {
        return Object([&](std::string_view k, bool& known) {
            // The layer count is only a reservation. A cell stored with fewer layers keeps its
            // shorter list here, and StageData::CheckDataUpGrade extends it later.
            if (k == "Grids") return Field("Grids", [&] { return Array(d.Grids, [this](GridData& g) { return Grid(g); }, StageLayout::LayerCount); });
            if (k == "Path") {
                return Field("Path", [&] {
                    // Null has to be caught before Path is called. Object also accepts a null, and
                    // would leave the cell with an empty path instead of none.
                    if (c.TakeNull()) {
                        d.Path.reset();
                        return true;
                    }
                    // Creates a fresh PathData for Path to fill, discarding one left by an earlier
                    // "Path" member of the same cell.
                    d.Path.emplace();
                    return Path(*d.Path);
                });
            }
            known = false;
            return true;
        });
    }

    // The stored row, col and values are taken as they stand; nothing here checks that row times
    // col matches the number of cells. Code that runs after the read has to go through the checked
    // access that CheckDataUpGrade uses, which can return null.
    bool Cells(ArrayDataItem& a) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "row") return Field("row", [&] { return Int(a.row); });
            if (k == "col") return Field("col", [&] { return Int(a.col); });
            if (k == "values") return Field("values", [&] { return Array(a.values, [this](DataItem& d) { return Cell(d); }, StageLayout::CellCount); });
            known = false;
            return true;
        });
    }

    // Used for the entries of CollectTargets and also for the single collect item inside a
    // curtain.
    bool Collect(CollectItem& t) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "targetNum") return Field("targetNum", [&] { return Int(t.targetNum); });
            if (k == "color") return Field("color", [&] { return Enum(t.color); });
            if (k == "target") return Field("target", [&] { return Enum(t.target); });
            known = false;
            return true;
        });
    }

    bool DropCountRecord(TotalDropCount& d) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "element") return Field("element", [&] { return Enum(d.element); });
            if (k == "totalCount") return Field("totalCount", [&] { return Int(d.totalCount); });
            known = false;
            return true;
        });
    }

    bool Drop(DropData& d) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "specialDropConfigs") {
                return Field("specialDropConfigs", [&] {
                    return Array(d.specialDropConfigs, [this](DropConfig& cfg) {
                        // The nested object needs its own key and flag. If it cleared the outer
                        // `known`, the outer Object would try to skip a value that has already
                        // been read.
                        return Object([&](std::string_view ck, bool& cknown) {
                            if (ck == "element") return Field("element", [&] { return Enum(cfg.element); });
                            if (ck == "hp") return Field("hp", [&] { return Int(cfg.hp); });
                            if (ck == "count") return Field("count", [&] { return Int(cfg.count); });
                            cknown = false;
                            return true;
                        });
                    });
                });
            }
            if (k == "colorWeight") return Field("colorWeight", [&] { return Ints(d.colorWeight); });
            if (k == "normalPercent") return Field("normalPercent", [&] { return Int(d.normalPercent); });
            known = false;
            return true;
        });
    }

    bool PortalRecord(Portal& p) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "from") return Field("from", [&] { return Pos(p.from); });
            if (k == "to") return Field("to", [&] { return Pos(p.to); });
            if (k == "flag") return Field("flag", [&] { return Int(p.flag); });
            known = false;
            return true;
        });
    }

    bool SpBox(SpBoxTarget& t) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "hp") return Field("hp", [&] { return Int(t.hp); });
            if (k == "score") return Field("score", [&] { return Int(t.score); });
            known = false;
            return true;
        });
    }

    bool IceCage(IceCageData& d) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "elements") return Field("elements", [&] { return Enum(d.elements); });
            if (k == "hp") return Field("hp", [&] { return Int(d.hp); });
            if (k == "color") return Field("color", [&] { return Enum(d.color); });
            known = false;
            return true;
        });
    }

    bool Fukubukuro(FukubukuroData& d) {
        return Object([&](std::string_view k, bool& known) {
            if (k == "Weight") return Field("Weight", [&] { return Ints(d.Weight); });
            known = false;
            return true;
        });
    }

    // A record whose stored fields are an anchor under `anchorKey` and `hp`.
    template <class R>
    bool AnchorHp(R& r, Position& anchor, const char* anchorKey) {
        // The anchor is passed separately because the records name it differently: point, position
        // or boxPosition. It must refer to a member of `r`, so that position and hp end up in the
        // same record.
        return Object([&](std::string_view k, bool& known) {
            if (k == anchorKey) return Field(anchorKey, [&] { return Pos(anchor); });
            if (k == "hp") return Field("hp", [&] { return Int(r.hp); });
            known = false;
            return true;
        });
    }
    template <class R>
    bool PointHp(R& r) {
        return AnchorHp(r, r.point, "point");
    }

    template <class R>
    bool Line(R& r) {
        // Shared by BandTape, HardPipe and GrowGrass, which store a start cell, a direction and a
        // length but no hp. Neither the direction nor the length is checked, so a line may reach
        // past the board.
        return Object([&](std::string_view k, bool& known) {
            if (k == "point") return Field("point", [&] { return Pos(r.point); });
            if (k == "growDir") return Field("growDir", [&] { return Enum(r.growDir); });
            if (k == "coverLength") return Field("coverLength", [&] { return Int(r.coverLength); });
            known = false;
            return true;
        });
    }

    // Held by reference, so the cursor must outlive the reader. Read position, error and path all
    // live there, which is why a plain false is enough to report a failure.
    JsonCursor& c;
};

// Dispatches each top-level member by name, so the order of keys in the text does not matter here.
// A key that is absent leaves the field as StageData's constructor set it. A new stored field
// needs a line here, or its value is skipped without an error.
bool StageReader::Stage(StageData& s) {
    return Object([&](std::string_view k, bool& known) {
        // Scalars.
        if (k == "useIntervalDrop") return Field("useIntervalDrop", [&] { return Bool(s.useIntervalDrop); });
        if (k == "Type") return Field("Type", [&] { return Enum(s.Type); });
        if (k == "Difficuty") return Field("Difficuty", [&] { return Enum(s.Difficuty); });
        if (k == "Version") return Field("Version", [&] { return Int(s.Version); });
        if (k == "Seed") return Field("Seed", [&] { return Int(s.Seed); });
        if (k == "StageNum") return Field("StageNum", [&] { return Int(s.StageNum); });
        if (k == "TotalStep") return Field("TotalStep", [&] { return Int(s.TotalStep); });
        if (k == "StageDuration") return Field("StageDuration", [&] { return Int(s.StageDuration); });
        if (k == "RewardCoin") return Field("RewardCoin", [&] { return Int(s.RewardCoin); });
        if (k == "ColorCount") return Field("ColorCount", [&] { return Int(s.ColorCount); });
        if (k == "HoldingStage") return Field("HoldingStage", [&] { return Bool(s.HoldingStage); });
        if (k == "UsePathDrop") return Field("UsePathDrop", [&] { return Bool(s.UsePathDrop); });
        if (k == "CloseSubWeight") return Field("CloseSubWeight", [&] { return Bool(s.CloseSubWeight); });
        if (k == "StartWithoutDrop") return Field("StartWithoutDrop", [&] { return Bool(s.StartWithoutDrop); });
        // These three say which layout the data was stored with. CheckDataUpGrade compares them
        // with the current StageLayout constants to decide what to resize. When they are absent
        // they keep the current values, so the data counts as up to date.
        if (k == "MaxLayerCount") return Field("MaxLayerCount", [&] { return Int(s.MaxLayerCount); });
        if (k == "MaxGameElementCount") return Field("MaxGameElementCount", [&] { return Int(s.MaxGameElementCount); });
        if (k == "MaxGridFlagCount") return Field("MaxGridFlagCount", [&] { return Int(s.MaxGridFlagCount); });

        // Tables, cells and drop rules.
        if (k == "dropData") return Field("dropData", [&] { return Dictionary(s.dropData.target, [this](DropData& d) { return Drop(d); }); });
        // The list replaces the MaxDropCounts default entries. A shorter list is not padded, so
        // its length afterwards is whatever the text holds; the same goes for CollectTargets
        // below.
        if (k == "dropCount") return Field("dropCount", [&] { return Array(s.dropCount, [this](TotalDropCount& d) { return DropCountRecord(d); }); });
        if (k == "CollectTargets") return Field("CollectTargets", [&] { return Array(s.CollectTargets, [this](CollectItem& t) { return Collect(t); }); });
        if (k == "ColorWeight") return Field("ColorWeight", [&] { return TargetInts(s.ColorWeight); });
        // Either element table may come out shorter or longer than ElementCount. CheckDataUpGrade
        // resizes both, but only when the stored MaxGameElementCount differs from the current one.
        if (k == "ElementLayerIndex") return Field("ElementLayerIndex", [&] { return Ints(s.ElementLayerIndex); });
        if (k == "ElementFlyBombScore") return Field("ElementFlyBombScore", [&] { return Ints(s.ElementFlyBombScore); });
        // Two levels share the name "target": the outer one lists the cells, and each cell is
        // itself an object with a "target" list of flags. {"target":[{"target":[1,0]}]} gives one
        // cell with two flags.
        if (k == "GridSettings") {
            return Field("GridSettings", [&] {
                return Object([&](std::string_view gk, bool& gknown) {
                    if (gk == "target") {
                        return Field("target", [&] {
                            return Array(s.GridSettings.target, [this](IntArray& a) { return TargetInts(a); }, StageLayout::CellCount);
                        });
                    }
                    gknown = false;
                    return true;
                });
            });
        }
        if (k == "Datas") return Field("Datas", [&] { return Cells(s.Datas); });
        // The value reader sees only the Portal; its key comes from the separate key list. As with
        // the other dictionaries here, a repeated key refuses the whole stage.
        if (k == "PortalMap") return Field("PortalMap", [&] { return Dictionary(s.PortalMap.target, [this](Portal& p) { return PortalRecord(p); }); });
        if (k == "FruitExitMap") return Field("FruitExitMap", [&] { return Ints(s.FruitExitMap); });
        if (k == "SpBoxTargets") return Field("SpBoxTargets", [&] { return Dictionary(s.SpBoxTargets.target, [this](SpBoxTarget& t) { return SpBox(t); }); });
        if (k == "IceCages") return Field("IceCages", [&] { return Dictionary(s.IceCages.target, [this](IceCageData& d) { return IceCage(d); }); });
        // A bare array of ints, with no records and no wrapping object, unlike the obstacle lists
        // below.
        if (k == "GlassBoxes") return Field("GlassBoxes", [&] { return Ints(s.GlassBoxes); });
        if (k == "FukubukuroDatas") return Field("FukubukuroDatas", [&] { return Dictionary(s.FukubukuroDatas.target, [this](FukubukuroData& d) { return Fukubukuro(d); }); });

        // Obstacles.
        if (k == "Machines") return Field("Machines", [&] { return List(s.Machines, [this](Machine& r) { return PointHp(r); }); });
        if (k == "JuiceBoxs") return Field("JuiceBoxs", [&] { return List(s.JuiceBoxs, [this](JuiceBox& r) { return PointHp(r); }); });
        // A palette has no hp member; its progress is a list of flags, which goes through Bools.
        if (k == "Palettes") {
            return Field("Palettes", [&] {
                return List(s.Palettes, [this](Palette& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        if (rk == "hitColors") return Field("hitColors", [&] { return Bools(r.hitColors); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "BandTapes") return Field("BandTapes", [&] { return List(s.BandTapes, [this](BandTape& r) { return Line(r); }); });
        if (k == "HardPipes") return Field("HardPipes", [&] { return List(s.HardPipes, [this](HardPipe& r) { return Line(r); }); });
        // The records have the same shape as those of Machines, but they sit in a dictionary, so
        // the text must have "keys" and "values" lists instead of one record list.
        if (k == "BlueBaskets") return Field("BlueBaskets", [&] { return Dictionary(s.BlueBaskets.target, [this](BlueBasket& r) { return PointHp(r); }); });
        if (k == "FourFlowers") return Field("FourFlowers", [&] { return List(s.FourFlowers, [this](FourFlower& r) { return PointHp(r); }); });
        // The two end positions are stored as given, with no check that the start comes before the
        // end.
        if (k == "Curtains") {
            return Field("Curtains", [&] {
                return List(s.Curtains, [this](Curtain& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "pointStart") return Field("pointStart", [&] { return Pos(r.pointStart); });
                        if (rk == "pointEnd") return Field("pointEnd", [&] { return Pos(r.pointEnd); });
                        if (rk == "collectItem") return Field("collectItem", [&] { return Collect(r.collectItem); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "GrowGrasses") return Field("GrowGrasses", [&] { return List(s.GrowGrasses, [this](GrowGrass& r) { return Line(r); }); });
        // The colours are read as a list of any length; it is not compared with hp, so code that
        // picks a colour by hp must check the list's size.
        if (k == "ColorMachines") {
            return Field("ColorMachines", [&] {
                return List(s.ColorMachines, [this](ColorMachine& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        if (rk == "hp") return Field("hp", [&] { return Int(r.hp); });
                        if (rk == "dataColors") return Field("dataColors", [&] { return Enums(r.dataColors); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "FruitBoxs") return Field("FruitBoxs", [&] { return List(s.FruitBoxs, [this](FruitBox& r) { return PointHp(r); }); });
        if (k == "HardMachines") return Field("HardMachines", [&] { return List(s.HardMachines, [this](HardMachine& r) { return PointHp(r); }); });
        if (k == "NeonBoxes") {
            return Field("NeonBoxes", [&] {
                return List(s.NeonBoxes, [this](NeonBox& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        if (rk == "hp") return Field("hp", [&] { return Int(r.hp); });
                        if (rk == "colorList") return Field("colorList", [&] { return Enums(r.colorList); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "IceBoxes") return Field("IceBoxes", [&] { return List(s.IceBoxes, [this](IceBox& r) { return PointHp(r); }); });
        // Only the position is stored. An "hp" member here would count as unknown and be skipped.
        if (k == "ExplodeBoxs") {
            return Field("ExplodeBoxs", [&] {
                return List(s.ExplodeBoxs, [this](ExplodeBox& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        // Three levels deep: the list of groups, the cups of a group, and the point of a cup. Each
        // level has its own flag for unknown members.
        if (k == "CupsGroups") {
            return Field("CupsGroups", [&] {
                return List(s.CupsGroups, [this](CupsGroup& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "cupsList") {
                            return Field("cupsList", [&] {
                                return Array(r.cupsList, [this](CupsGroup::CupsGroupPoint& cup) {
                                    return Object([&](std::string_view ck, bool& cknown) {
                                        if (ck == "point") return Field("point", [&] { return Pos(cup.point); });
                                        cknown = false;
                                        return true;
                                    });
                                });
                            });
                        }
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        // The links are positions directly in the array, without the extra {"point": ...} object
        // that wraps each cup above.
        if (k == "LinkGroups") {
            return Field("LinkGroups", [&] {
                return List(s.LinkGroups, [this](LinkGroup& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "links") return Field("links", [&] { return Array(r.links, [this](Position& p) { return Pos(p); }); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "Rockets") {
            return Field("Rockets", [&] {
                return List(s.Rockets, [this](Rocket& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        if (rk == "dir") return Field("dir", [&] { return Enum(r.dir); });
                        if (rk == "color") return Field("color", [&] { return Enum(r.color); });
                        if (rk == "count") return Field("count", [&] { return Int(r.count); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        if (k == "BowlingBoxs") return Field("BowlingBoxs", [&] { return List(s.BowlingBoxs, [this](BowlingBox& r) { return AnchorHp(r, r.boxPosition, "boxPosition"); }); });
        // Besides the anchor and hp, two lists of ints are restored exactly as stored, with no
        // check of their length or contents.
        if (k == "Crucibles") {
            return Field("Crucibles", [&] {
                return Dictionary(s.Crucibles.target, [this](Crucible& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "position") return Field("position", [&] { return Pos(r.position); });
                        if (rk == "hp") return Field("hp", [&] { return Int(r.hp); });
                        if (rk == "m_genPos") return Field("m_genPos", [&] { return Ints(r.m_genPos); });
                        if (rk == "m_tempPos") return Field("m_tempPos", [&] { return Ints(r.m_tempPos); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        // SeedBox is a dictionary, while the two members after it are lists; all three share the
        // same record shape, with the anchor under "position".
        if (k == "SeedBox") return Field("SeedBox", [&] { return Dictionary(s.SeedBox.target, [this](SeedBoxData& r) { return AnchorHp(r, r.position, "position"); }); });
        if (k == "SoftSweetsBoxData") return Field("SoftSweetsBoxData", [&] { return List(s.SoftSweetsBoxData, [this](SoftSweetsData& r) { return AnchorHp(r, r.position, "position"); }); });
        if (k == "moleBox") return Field("moleBox", [&] { return List(s.moleBox, [this](MoleBox& r) { return AnchorHp(r, r.position, "position"); }); });
        if (k == "treasureMap") {
            return Field("treasureMap", [&] {
                return List(s.treasureMap, [this](TreasureMap& r) {
                    return Object([&](std::string_view rk, bool& rknown) {
                        if (rk == "point") return Field("point", [&] { return Pos(r.point); });
                        if (rk == "needCollectCount") return Field("needCollectCount", [&] { return Int(r.needCollectCount); });
                        rknown = false;
                        return true;
                    });
                });
            });
        }
        // Reached only when no key above matched. It makes Object skip the value, so a text with
        // extra members still loads.
        known = false;
        return true;
    });
}

}  // namespace

namespace StageJson {

// Parses into a local stage first, and `out` is assigned only after the whole text has been
// accepted. `error` may be null, in which case the reason is dropped.
bool Read(std::string_view text, StageData& out, std::string* error) {
    JsonCursor cursor(text);
    // The default constructor takes StageNum from the game's current stage, so a text without that
    // key yields the current number, not 0.
    StageData stage;
    // In the condition below, the null test must come first: Object accepts a null, so Stage would
    // report success with a stage made only of defaults. Finish runs only once the root object has
    // been read completely.
    StageReader reader(cursor);
    // The root must be an object (a null root is not a stage).
    const bool ok = !cursor.TakeNull() && reader.Stage(stage) && cursor.Finish();
    if (!ok) {
        // A null root is consumed without the cursor failing, so it has no error text of its own
        // and gets the fixed message.
        if (error) *error = cursor.Failed() ? cursor.Error() : "not a JSON object";
        return false;
    }
    out = std::move(stage);
    return true;
}

}  // namespace StageJson
