// The hub's handling of the install's attribution data: it activates the game-analytics wrapper
// and chooses its dimensions from the install's media source.
#include <algorithm>
#include <cctype>

#include "engine/json/Json.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/text/Utf8Text.h"
#include "services/AnalyticsFacts.h"
#include "services/GA.h"
#include "services/TextExcerpt.h"
#include "services/WrenfoldPlugin.h"

namespace {

// Strips whitespace from both ends. The lambda takes unsigned char because isspace is undefined
// for negative values, which bytes of UTF-8 text can be where char is signed.
std::string Trimmed(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // The reverse search stops at the last non-space character and base() points just past it, so
    // that character is kept. Text that was all whitespace is already empty here.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A member as text: a missing or null member is "Organic"; a non-text value is its JSON.
std::string Member(const engine::Json& map, const char* key) {
    // Callers pass only a map already known to be an object. A number such as 42 comes back as the
    // text "42" through dump().
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return "Organic";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::string DimensionOf(const std::string& afState, const std::string& media) {
    if (afState == "organic") return "Organic";
    if (utf8::IsBlank(media)) return "Other";
    // Rows are tried in order and the first needle found anywhere in the media text wins, so
    // "applovin_int" gives "Applovin". The needles are lower case and the search is
    // case-sensitive, so media has to arrive in lower case.
    static const std::pair<const char*, const char*> kTable[] = {
        {"quillet", "Quillet"},       {"facebook", "Facebook"},   {"adwords", "Adwords"}, {"google", "Adwords"},
        {"ironsource", "IronSource"}, {"applovin", "Applovin"},   {"vungle", "Vungle"},   {"mopub", "Mopub"},
        {"chartboost", "Chartboost"},
    };
    for (const auto& [needle, name] : kTable) {
        if (media.find(needle) != std::string::npos) return name;
    }
    return "Other";
}

}  // namespace

void WrenfoldPlugin::OnLoadAppsFlyerInstallData(const std::string& conversionData) {
    // InitGA ends by activating the wrapper, so later install data are ignored. Blank data return
    // before that and leave a later call free to do the work.
    if (GA::Active() || utf8::IsBlank(conversionData)) return;
    std::string media = "Organic", campaign = "Organic", campaignId = "Organic", status = "Organic";
    // With exceptions switched off, malformed text yields a discarded value. That is not an
    // object, so it takes the same error path as a valid list or number.
    const engine::Json map = engine::Json::parse(conversionData, nullptr, false);
    if (map.is_object()) {
        media = Member(map, "media_source");
        campaign = Member(map, "campaign");
        campaignId = Member(map, "campaign_id");
        status = Member(map, "af_status");
    } else {
        // Only an excerpt is logged. The run goes on with the "Organic" defaults, so the wrapper
        // is still activated and both events are still raised.
        GameDebug::LogError(TAG, "OnLoadAppsFlyerInstallData: the install data are not a map " + TextExcerpt(conversionData));
    }
    media = Lower(Trimmed(media));
    campaign = Trimmed(campaign);
    campaignId = Trimmed(campaignId);
    // Runs before the two events, so their listeners find the wrapper already initialised and its
    // dimensions chosen.
    InitGA(status, media);
    OnLoadAFInstallData.Invoke(media, campaign, campaignId, status);
    OnAppsflyerConversionDataSuccess.Invoke(conversionData);
}

void WrenfoldPlugin::InitGA(const std::string& afState, const std::string& mediaSource) {
    GA::Init();
    GA::Dimension1(DimensionOf(afState, mediaSource));
    const AnalyticsFacts& facts = AnalyticsFacts::Get();
    // Without a purchase the second dimension is not set here at all, rather than being given a
    // value for non-buyers.
    if (facts.PurchaseCount() > 0) GA::Dimension2(facts.IsEarlyPurchaseUser() ? "EarlyPurchase" : "LatePurchase");
    GA::SetActive(true);
    OnInitGA.Invoke();
}
