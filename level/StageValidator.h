#pragma once
// The checks a stage must pass before it is played. A stage that fails one cannot be bound
// safely (an index would leave a table, a walk would not end, a division would be by zero) or
// cannot be played as written; the loader refuses it with one error line.
//
// The checks run on the current layout, after the data upgrade: every cell index in 0 to 98;
// exactly 4 collect targets, at most 7 drop counts, 62-entry element tables, 9 x 11 cells of 0 or
// 11 layers, flag arrays of 0 or 5 entries, 4 path sources per cell and 5 lucky-bag weights;
// enumeration values inside their catalogues; a colour count of 2 to 6 and colour lists of
// colours 1 to 6 that name at least two colours (one colour alone never comes to rest); element layers of at most 10; drop paths that lead to board cells and form no
// cycle; a portal entry for every portal cell; every obstacle's footprint on board cells; a
// dictionary key equal to its record's cell; and four colours at least where four-flowers stand.

#include <optional>
#include <string>

class StageData;

struct StageProblem {
    std::string field;  // "CollectTargets[2].target", "Datas.values[40].Path.toGrid", ...
    std::string value;  // the offending value as text
    std::string rule;   // what the value must be

    // "<field> = <value> (<rule>)"
    std::string ToString() const { return field + " = " + value + " (" + rule + ")"; }
};

namespace StageValidator {

// The first problem of the stage, or none.
std::optional<StageProblem> Check(const StageData& stage);

}  // namespace StageValidator
