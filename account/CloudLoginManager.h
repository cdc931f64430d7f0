#pragma once
// The cloud account as the level's logs name it: no account is signed in.
#include <string>
class CloudLoginManager {
public:
    static std::string Account() { return std::string(); }
};
