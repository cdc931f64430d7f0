#pragma once
// The player's social profile and friend lists, for the run.

#include <string>
#include <vector>

// One friend.
struct SocialUser {
    std::string Name;
    std::string Id;
    std::string ImgUrl;
};

// The player's own profile (nothing fills it yet).
struct SocialMe {
    std::string Id;
    std::string Name;
    std::string Email;
    std::string Gender;
    std::string Locale;
    std::string HeadUrl;
};

class SocialDatas {
public:
    // Made on first use; lives for the whole run.
    static SocialDatas* Instance() {
        static SocialDatas datas;
        return &datas;
    }

    SocialMe Me;
    std::vector<SocialUser> FriendsOutsideGameList;
    // Friends who play the game too; filled by the social network's friends request.
    std::vector<SocialUser> FriendsInsideGameList;
};
