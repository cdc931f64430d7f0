/*
 * Turns the raw values of team rows into roles, lives counts and names, and writes times back as
 * milliseconds. The lives methods split the content text with Pieces, and AddLives writes the same
 * form back, so splitting, parsing and writing have to change together. Nothing is cached: each
 * call reads and splits the content again.
 */
#include "social/teams/TeamRecords.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

// Indexed by the enum's number, so the order must follow TeamResult: LivesLimit is 8 and has to
// stay the ninth name.
const char* const kResultNames[] = {"Success",     "NetworkError",     "MoneyNotEnough", "WrongName",     "EmptyContent",
                                    "NotFindTeam", "TeamFull",         "LivesFull",      "LivesLimit",    "LivesInterval",
                                    "AlreadySendLives", "AlreadyClaim", "JoinResult",    "JoinDisagree",  "LostMember",
                                    "IllegalWord", "InBlacklist",      "WaitDialogInterval"};

std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t bar = text.find('|');
        const std::string_view piece = text.substr(0, bar);
        if (!piece.empty()) out.push_back(piece);
        // Must come before the next line: npos + 1 wraps to 0, so text would never shrink and the
        // loop would not end.
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return out;
}

int ParsePiece(std::string_view piece) {
    int value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The whole piece must be a number: "12a" gives 0, not 12, and so does a value too large for
    // int. "-3" is accepted.
    if (error != std::errc() || end != piece.data() + piece.size()) return 0;
    return value;
}

std::int64_t Millis(DateTime time) { return (time.Ticks - DateTime::UnixEpochTicks) / DateTime::TicksPerMillisecond; }

}  // namespace

const char* TeamResultName(TeamResult result) {
    const int i = static_cast<int>(result);
    return i >= 0 && i < static_cast<int>(std::size(kResultNames)) ? kResultNames[i] : "Unknown";
}

const char* JoinMessageStateName(JoinMessageState state) {
    switch (state) {
        case JoinMessageState::Request: return "Request";
        case JoinMessageState::Agree: return "Agree";
        case JoinMessageState::Disagree: return "Disagree";
    }
    return "Request";
}

void TeamRecord::SetCreateTime(DateTime time) { SetItem("_created", Millis(time)); }
void TeamRecord::SetModifyTime(DateTime time) { SetItem("_modified", Millis(time)); }

MemberType TeamMember::memberType() const {
    const int v = Int("memberType");
    return v >= 0 && v <= 2 ? static_cast<MemberType>(v) : MemberType::Member;
}

int TeamMessage::GetLivesLimit() const {
    const std::string text = content();
    // The pieces are views into text, so the string has to stay in a local until they are read.
    const auto pieces = Pieces(text);
    return pieces.empty() ? 0 : ParsePiece(pieces[0]);
}

int TeamMessage::GetLives() const {
    const std::string text = content();
    const auto pieces = Pieces(text);
    return pieces.size() < 2 ? 0 : ParsePiece(pieces[1]);
}

bool TeamMessage::HasLivesCount() const {
    const std::string text = content();
    return Pieces(text).size() >= 2;
}

// "5|2" becomes "5|3" and an empty content becomes "0|1"; a third piece, if there was one, is
// dropped.
void TeamMessage::AddLives() { content(std::to_string(GetLivesLimit()) + "|" + std::to_string(GetLives() + 1)); }
