/*
 * Decides whether a player belongs to a cohort and reads the cohort list from JSON. IsActive joins
 * a player at most once by storing a key, and later calls answer from that key.
 */
#include "level/Dimensions.h"

#include <algorithm>
#include <cctype>

#include "engine/json/Json.h"
#include "framework/tools/logging/GameDebug.h"
#include "level/StageServices.h"

HT_JSON_FIELDS(Dimensions::DimensionItem, dimension, analyticsTag, startStage, endStage, mediaSource, campaign,
               install, activeToAll)
HT_JSON_FIELDS(Dimensions, dimensions)

namespace {

bool IsBlank(const std::string& s) {
    // An empty string is blank too, which sends IsActive on to the next join rule.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool Dimensions::DimensionItem::IsActive(bool& firstIn) const {
    firstIn = false;
    StageServices& services = StageServices::Current();
    const int reached = services.GetInt("AvailabeStage", 1);
    // Tested before the key, so even a member stops being active past endStage.
    if (reached > endStage) return false;

    const std::string key = "Dimension" + analyticsTag;
    // A failed test stores nothing, so it runs again on the next call while the player still
    // stands at startStage.
    if (!services.HasKey(key) && reached == startStage) {
        bool joins = false;
        if (!IsBlank(campaign)) {
            // Only the install's value is lowered, so the list must hold lower-case text to match.
            joins = Lower(services.InstallCampaign()) == campaign;
        } else if (!IsBlank(mediaSource)) {
            joins = Lower(services.InstallMediaSource()) == mediaSource;
        } else {
            const bool newUser = services.IsVersionNewUser();
            joins = install < 1 || (install == 1 && newUser) || (install == 2 && !newUser);
        }
        if (joins) {
            services.SetInt(key, 1);
            firstIn = true;
        }
    }
    const int value = services.GetInt(key, 0);
    GameDebug::Log("Dimensions", analyticsTag + " Active:" + std::to_string(value));
    return value == 1;
}

bool Dimensions::FromText(std::string_view text, Dimensions& out, std::string* error) {
    return engine::ParseRecord(text, out, error);
}
