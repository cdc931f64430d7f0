#pragma once
// The challenge's two cloud records: a player's entry (who, their team, their cups, whether they
// hold a ticket and the room they play in) and a room's (its round, level and players). Each
// property reads and writes the record field of the same name; a field that is missing or of
// another kind reads as the type's empty value.

#include <string>

#include "cloud/CloudObject.h"

class ChallengePlayerData : public CloudObject {
public:
    std::string userId() const { return Get<std::string>("userId", {}); }
    void userId(const std::string& v) { SetItem("userId", v); }
    std::string userName() const { return Get<std::string>("userName", {}); }
    void userName(const std::string& v) { SetItem("userName", v); }
    std::string userHead() const { return Get<std::string>("userHead", {}); }
    void userHead(const std::string& v) { SetItem("userHead", v); }
    std::string headFrame() const { return Get<std::string>("headFrame", {}); }
    void headFrame(const std::string& v) { SetItem("headFrame", v); }
    int userLevel() const { return Get<int>("userLevel", 0); }
    void userLevel(int v) { SetItem("userLevel", v); }
    int userCup() const { return Get<int>("userCup", 0); }
    void userCup(int v) { SetItem("userCup", v); }
    int language() const { return Get<int>("language", 0); }
    void language(int v) { SetItem("language", v); }
    bool hasTicket() const { return Get<bool>("hasTicket", false); }
    void hasTicket(bool v) { SetItem("hasTicket", v); }
    std::string teamId() const { return Get<std::string>("teamId", {}); }
    void teamId(const std::string& v) { SetItem("teamId", v); }
    std::string teamName() const { return Get<std::string>("teamName", {}); }
    void teamName(const std::string& v) { SetItem("teamName", v); }
    std::string teamLogo() const { return Get<std::string>("teamLogo", {}); }
    void teamLogo(const std::string& v) { SetItem("teamLogo", v); }
    std::string roomId() const { return Get<std::string>("roomId", {}); }
    void roomId(const std::string& v) { SetItem("roomId", v); }
};

class ChallengeRoomData : public CloudObject {
public:
    int roomRound() const { return Get<int>("roomRound", 0); }
    void roomRound(int v) { SetItem("roomRound", v); }
    int roomLevel() const { return Get<int>("roomLevel", 0); }
    void roomLevel(int v) { SetItem("roomLevel", v); }
    int userCount() const { return Get<int>("userCount", 0); }
    void userCount(int v) { SetItem("userCount", v); }
};
