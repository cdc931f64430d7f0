#pragma once
// The dimension list: cohorts of players that get their own set of stage files. Read from the
// remote flag "StageDimension" as {"dimensions": [item, ...]}.

#include <string>
#include <string_view>
#include <vector>

class Dimensions {
public:
    class DimensionItem {
    public:
        int dimension = 1;
        std::string analyticsTag;
        int startStage = 0;
        int endStage = 0;
        std::string mediaSource;
        std::string campaign;
        int install = 0;
        int activeToAll = 0;

        // Whether the player belongs to this cohort ("Dimension" + analyticsTag holds 1). A player
        // who has not passed endStage, has no membership key yet and stands at startStage joins
        // when the join rule holds: by campaign when one is set, else by media source when one is
        // set, else by install kind (below 1 everyone, 1 players new in this version, 2 others).
        // `firstIn` tells whether the player joined in this call.
        bool IsActive(bool& firstIn) const;
    };

    std::vector<DimensionItem> dimensions;

    // Reads a list from its JSON text; false (and `out` unchanged, the reason in *error) when the
    // text is not JSON of this shape.
    static bool FromText(std::string_view text, Dimensions& out, std::string* error);
};
