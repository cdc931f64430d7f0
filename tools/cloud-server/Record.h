#pragma once
// One stored record of the cloud server: its server fields, its insertion sequence (the creation
// order queries answer in) and its JSON fields. `givers` is server-side bookkeeping of the team
// rules (the accounts that already counted a life on a lives request); it is stored with the
// record but never sent to a client.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace cloudserver {

struct Record {
    std::string id;
    std::string owner;
    std::int64_t created = 0;
    std::int64_t modified = 0;
    std::int64_t version = 1;
    std::int64_t seq = 0;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    std::vector<std::string> givers;

    nlohmann::ordered_json ToJson() const {
        nlohmann::ordered_json out = fields;
        out["_id"] = id;
        out["_owner"] = owner;
        out["_created"] = created;
        out["_modified"] = modified;
        out["_version"] = std::to_string(version);
        return out;
    }
};

using Bucket = std::map<std::string, Record>;

}  // namespace cloudserver
