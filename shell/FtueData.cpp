/*
 * Turns the text of a tutorial asset into a list of checked records. Parse reads the JSON,
 * converts each entry of "ftues" and keeps it only if Validate finds no problem and its id is new.
 * A bad entry is logged and dropped alone, while a text that is no object or whose list has the
 * wrong type gives empty data. Nothing is shared between calls.
 */
#include "shell/FtueData.h"

#include <set>

#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr std::string_view kTag = "FtueData";

// Both ends are inclusive.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

float SquaredLength(const FtueVector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

// True only when all three vectors are practically zero. The threshold applies to squared length,
// so 1e-10 means a length below about 0.00001.
bool FtueData::FTUE::ViewData::IsEmpty() const {
    constexpr float kEpsilon = 1e-10f;
    return SquaredLength(pos) < kEpsilon && SquaredLength(scale) < kEpsilon && SquaredLength(rotation) < kEpsilon;
}

// Returns an empty string for a usable record, otherwise the first problem found, with the step's
// zero-based index when it lies in a step. A record without steps passes.
std::string FtueData::Validate(const FTUE& record) {
    if (!InRange(static_cast<int>(record.condition.type), 0, 7)) return "trigger type out of range";
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        const FTUE::Item& item = record.items[i];
        const std::string step = "step " + std::to_string(i) + ": ";
        if (item.contents.empty()) return step + "no texts";
        if (!InRange(static_cast<int>(item.view.anchor), 0, 8)) return step + "anchor out of range";
        const FTUE::Action& a = item.action;
        if (!InRange(static_cast<int>(a.continueType), 0, 3)) return step + "continue type out of range";
        if (!InRange(static_cast<int>(a.fingerTo), 0, 4)) return step + "finger type out of range";
        if (!InRange(static_cast<int>(a.lightMode), 0, 4)) return step + "light mode out of range";
        for (const FTUE::Action::LightObj& o : a.lightObjPaths) {
            if (!InRange(static_cast<int>(o.roomLayer), 0, 20)) return step + "room layer out of range";
            // Columns and rows both accept -1 as well as board positions from 0, but their upper
            // limits differ: 8 for columns, 10 for rows.
            if (!InRange(static_cast<int>(o.gameX), -1, 8)) return step + "board column out of range";
            if (!InRange(static_cast<int>(o.gameY), -1, 10)) return step + "board row out of range";
            if (!InRange(static_cast<int>(o.fingerOrder), 0, 10)) return step + "finger order out of range";
        }
    }
    return {};
}

FtueData FtueData::Parse(std::string_view text, std::string_view source) {
    FtueData data;
    std::string error;
    const auto json = engine::ParseJson(text, &error);
    if (!json || !json->is_object()) {
        // The parser's error text is used only when parsing failed; JSON that parsed but has
        // another type gets its own wording.
        GameDebug::LogError(kTag, std::string(source) + ": not a tutorial asset: " + (json ? "not an object" : error));
        return data;
    }
    const auto list = json->find("ftues");
    // An asset without the list counts as having no tutorials, so nothing is logged.
    if (list == json->end()) return data;
    if (!list->is_array()) {
        GameDebug::LogError(kTag, std::string(source) + ": \"ftues\" is not a list");
        return data;
    }
    std::set<int> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = std::string(source) + " record " + std::to_string(i);
        // Made anew for each entry, so fields read before a conversion failed cannot leak into the
        // next record.
        FTUE record;
        try {
            from_json((*list)[i], record);
        } catch (const std::exception& e) {
            GameDebug::LogError(kTag, where + " dropped: " + e.what());
            continue;
        }
        const std::string named = where + " (id " + std::to_string(record.id) + ")";
        // Checked before the id is claimed, so a broken record does not block a good one. If three
        // records have id 5 and the first has a step without texts, the second is kept and the
        // third is dropped as a duplicate.
        if (std::string why = Validate(record); !why.empty()) {
            GameDebug::LogError(kTag, named + " dropped: " + why);
            continue;
        }
        if (!ids.insert(record.id).second) {
            GameDebug::LogError(kTag, named + " dropped: the id is taken");
            continue;
        }
        // Kept records stay in asset order, but dropped ones leave no gap, so an index here can be
        // lower than the record number in the log.
        data.ftues.push_back(std::move(record));
    }
    return data;
}
