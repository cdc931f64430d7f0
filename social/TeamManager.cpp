/*
 * Screens country codes for shape and brings them to one case, so that the managers sharing these
 * helpers can compare them as plain text.
 */
#include "social/TeamManager.h"

// The country code helpers the team and leaderboard managers share.
#include <cctype>
#include <set>

#include "account/CloudLoginManager.h"
#include "framework/tools/logging/GameDebug.h"
#include "player/LocalUser.h"
#include "services/IpDetector.h"


std::string CheckedCountryCode(std::string_view code) {
    if (code.empty()) return {};
    // The 0x80 bound keeps a locale's accented letters out, and the casts keep std::isalpha
    // defined for negative chars.
    if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) && std::isalpha(static_cast<unsigned char>(code[1])) &&
        static_cast<unsigned char>(code[0]) < 0x80 && static_cast<unsigned char>(code[1]) < 0x80)
        return std::string(code);
    static std::set<std::string> logged;
    // insert reports true only for a new entry: "USA" asked for twice is logged once and read as
    // none both times.
    if (logged.insert(std::string(code)).second)
        GameDebug::LogError("RankManager", "the country code \"" + std::string(code) + "\" is not two letters; read as none");
    return {};
}

std::string LowerCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string UpperCode(std::string_view code) {
    std::string out(code);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
