#pragma once
// The balances' unconfirmed changes ("UserCoin", "UserMoney"): what the device changed that no
// server has confirmed yet lives under key + "_Change" (the profile adds every change there before
// it stores the value). A request that carries a balance notes the change it carries and the value
// it sends, in the store, before it is sent:
// - answered Success: its change is taken out of the entry; what changed while it was in flight
//   stays;
// - refused (the registration's 409): its note is dropped, nothing was applied;
// - never answered: the note stays, and the next sync of that account takes the change out when
//   the server holds exactly the value sent (the write landed), else drops the note.
// The first sync of an account on this install (remembered per account by its user id) gives the
// server's value plus the unconfirmed change; later syncs keep the device's value.

#include <cstdint>
#include <string>
#include <vector>

class CloudUser;

class CloudBalance {
public:
    CloudBalance() = delete;

    // Notes each listed key the record carries as one request of `account` (user id when
    // known). Returns the request's number, 0 when nothing was noted.
    static std::int64_t Note(const std::vector<std::string>& keys, const CloudUser& record, const std::string& account,
                             const std::string& userId);
    // The request answered Success: its changes are confirmed; older notes of the same account
    // and key are superseded.
    static void Confirm(std::int64_t request);
    // The request was refused without being applied.
    static void Drop(std::int64_t request);
    // At a sync: the unconfirmed change of `key` after the notes of this account have been
    // checked against the server's value (and removed).
    static int SettleAtSync(const std::string& key, std::int64_t serverValue, const std::string& account,
                            const std::string& userId);
    // The unconfirmed change of `key` as stored.
    static int Change(const std::string& key);

    // The first sync of an account on this install has run.
    static bool Synced(const std::string& userId);
    static void MarkSynced(const std::string& userId);

    // The notes waiting for an answer (tests and the develop dump).
    static std::size_t PendingNotes();
};
