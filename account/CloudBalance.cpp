/*
 * Keeps the ledger of balance changes that are still waiting for a server's answer. Note writes
 * one entry per key under a shared request number, and that number later goes to Confirm or Drop
 * when the answer comes. A request that got no answer is resolved by SettleAtSync from the
 * server's value. The list of notes and the outstanding changes both live in DB, and each
 * operation reads the list, rebuilds it and stores it again, so the notes outlast a restart.
 */
#include "account/CloudBalance.h"

#include <climits>

#include "cloud/CloudUser.h"
#include "engine/json/Json.h"
#include "framework/data/DB.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using J = engine::OrderedJson;
constexpr const char* kNotesKey = "CloudBalanceNotes";
constexpr const char* kSeqKey = "CloudBalanceNoteSeq";
// A bound on the notes kept: each is superseded by the next confirmed request, so only a run of
// lost answers grows the list.
constexpr std::size_t kMaxNotes = 32;

J LoadNotes() {
    const std::string text = DB::GetString(kNotesKey, "");
    if (text.empty()) return J::array();
    // Parsing without exceptions turns broken text into a value that is not an array, which the
    // next check drops.
    J notes = J::parse(text, nullptr, false);
    if (!notes.is_array()) {
        GameDebug::LogError("Cloud", "stored balance notes are unreadable; dropped");
        return J::array();
    }
    return notes;
}

void StoreNotes(const J& notes) {
    if (notes.empty()) DB::DeleteKey(kNotesKey);
    else DB::SetString(kNotesKey, notes.dump());
}

// A missing or non-integer field reads as 0, so a damaged note changes no balance.
std::int64_t Read64(const J& note, const char* field) {
    auto it = note.find(field);
    return it != note.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string ReadText(const J& note, const char* field) {
    auto it = note.find(field);
    return it != note.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Clamps instead of wrapping: 3000000000 becomes INT_MAX.
int Narrow(std::int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

std::string ChangeKey(const std::string& key) { return key + "_Change"; }

// An outstanding change of 10 with a delta of -8 leaves 2; a result of 0 removes the key.
void AddChange(const std::string& key, std::int64_t delta) {
    const std::int64_t next = static_cast<std::int64_t>(DB::GetInt(ChangeKey(key), 0)) + delta;
    if (next == 0) DB::DeleteKey(ChangeKey(key));
    else DB::SetInt(ChangeKey(key), Narrow(next));
}

// User ids decide when both sides have one. A registration's note has none yet, so it is matched
// by account name.
bool SameAccount(const J& note, const std::string& account, const std::string& userId) {
    const std::string user = ReadText(note, "user");
    if (!user.empty() && !userId.empty()) return user == userId;
    return ReadText(note, "account") == account;
}

}  // namespace

// All keys of one request share a number. The stored change is the whole amount outstanding, not
// just what was added since the previous note.
std::int64_t CloudBalance::Note(const std::vector<std::string>& keys, const CloudUser& record,
                                const std::string& account, const std::string& userId) {
    J notes = LoadNotes();
    const std::int64_t seq = DB::GetLong(kSeqKey, 0) + 1;
    bool any = false;
    for (const std::string& key : keys) {
        if (!record.Has(key)) continue;
        J note = J::object();
        note["seq"] = seq;
        note["account"] = account;
        note["user"] = userId;
        note["key"] = key;
        note["change"] = Change(key);
        note["value"] = record.Get<std::int64_t>(key);
        notes.push_back(std::move(note));
        any = true;
    }
    // With nothing noted the sequence does not advance, and Confirm and Drop ignore the returned
    // 0.
    if (!any) return 0;
    while (notes.size() > kMaxNotes) notes.erase(notes.begin());
    DB::SetLong(kSeqKey, seq);
    StoreNotes(notes);
    return seq;
}

// Notes are cumulative. If request 3 noted 5 and request 4 noted 8, confirming 4 subtracts 8 and
// also removes note 3, whose 5 is part of that 8.
void CloudBalance::Confirm(std::int64_t request) {
    if (request <= 0) return;
    J notes = LoadNotes();
    J kept = J::array();
    // Stays empty when the request's notes are already gone; then no change is subtracted.
    std::vector<J> mine;
    for (const J& note : notes)
        if (Read64(note, "seq") == request) mine.push_back(note);
    for (const J& note : notes) {
        bool superseded = false;
        for (const J& m : mine) {
            if (Read64(note, "seq") <= request && ReadText(note, "key") == ReadText(m, "key") &&
                SameAccount(note, ReadText(m, "account"), ReadText(m, "user")))
                superseded = true;
        }
        if (!superseded) kept.push_back(note);
    }
    for (const J& m : mine) AddChange(ReadText(m, "key"), -Read64(m, "change"));
    StoreNotes(kept);
}

void CloudBalance::Drop(std::int64_t request) {
    if (request <= 0) return;
    J notes = LoadNotes();
    J kept = J::array();
    for (const J& note : notes)
        if (Read64(note, "seq") != request) kept.push_back(note);
    StoreNotes(kept);
}

int CloudBalance::SettleAtSync(const std::string& key, std::int64_t serverValue, const std::string& account,
                               const std::string& userId) {
    J notes = LoadNotes();
    J kept = J::array();
    const J* landed = nullptr;
    // The newest note whose value the server holds is the write that landed.
    for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
        if (ReadText(*it, "key") == key && SameAccount(*it, account, userId) && Read64(*it, "value") == serverValue) {
            landed = &*it;
            break;
        }
    }
    if (landed) AddChange(key, -Read64(*landed, "change"));
    // Every note of this key and account goes, landed or not, so none can be subtracted again at a
    // later sync.
    for (const J& note : notes)
        if (!(ReadText(note, "key") == key && SameAccount(note, account, userId))) kept.push_back(note);
    StoreNotes(kept);
    return Change(key);
}

int CloudBalance::Change(const std::string& key) { return DB::GetInt(ChangeKey(key), 0); }

bool CloudBalance::Synced(const std::string& userId) {
    return !userId.empty() && DB::GetInt("CloudSynced_" + userId, 0) == 1;
}

void CloudBalance::MarkSynced(const std::string& userId) {
    if (!userId.empty()) DB::SetInt("CloudSynced_" + userId, 1);
}

std::size_t CloudBalance::PendingNotes() { return LoadNotes().size(); }
