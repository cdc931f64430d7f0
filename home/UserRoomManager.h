#pragma once
// The player's rooms: for every room from index 0 up to the reached one, which furniture is
// built and which variant each shows, stored under "UserRoomData" + index and repaired against
// the configuration; the furniture offer, building, finishing and unlocking rooms; the compact
// cloud records of groups of three rooms; and the room scene on the map (the scene side, at the
// end of the class).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "framework/kernel/GameSingleton.h"
#include "framework/settings/records/RewardRecords.h"
#include "home/FocusBuildingCamera.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
struct FurnitureData;
struct ViewData;

class UserRoomManager : public GameSingleton<UserRoomManager> {
public:
    static constexpr const char* kClassName = "UserRoomManager";
    static constexpr const char* kDuplicateMessage = "重复的单例";
    static constexpr const char* TAG = "UserRoomManager";
    static constexpr const char* KEY_USER_ROOM = "UserRoomData";
    static constexpr const char* KEY_USER_ROOM_OLD = "UserRoom";

    // One built furniture: its configured id and the variant shown (1 after a build).
    struct FurnitureInfo {
        int furnitureId = 0;
        int currentObjId = 1;
    };

    // One room's record: the configured room id and the built furniture in recorded order.
    struct UserRoom {
        int roomId = 0;
        std::vector<FurnitureInfo> furnitures;

        // The first entry with that id, or null.
        FurnitureInfo* GetFurniture(int furnitureId);
        const FurnitureInfo* GetFurniture(int furnitureId) const;
        // Stores the record under "UserRoomData" + its room's position in the order.
        void Save() const;
        // The record holds as many entries as its room configures furniture.
        bool IsFinish() const;
    };

    // The compact cloud form: one built furniture (id, variant), one room (id, 0 for an empty
    // entry; furniture) and one group of three rooms.
    struct F {
        int i = 0;
        int o = 0;
    };
    struct R {
        int i = 0;
        std::vector<F> f;
    };
    struct G {
        std::vector<R> r;
    };

    // The furniture offer: ids kept in positions and read in position order. An added id takes
    // the position freed most recently by a removal, else a new one at the end; emptying it, or
    // removing its last id, resets the positions.
    class FurnitureOffer {
    public:
        void Clear();
        // False when the id is offered already.
        bool Add(int furnitureId);
        // False when the id is not offered.
        bool Remove(int furnitureId);
        bool Contains(int furnitureId) const;
        // The offered ids in position order.
        std::vector<int> Ids() const;
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        // The first offered id in position order; 0 when empty.
        int front() const;

    private:
        static constexpr int kFreed = 0;
        // Position -> id; kFreed marks a freed position (furniture ids start at 1).
        std::vector<int> m_positions;
        // Freed positions, the most recent last.
        std::vector<std::size_t> m_freed;
        std::size_t m_count = 0;
    };

    // The two coin sums of a room at the reached room's level.
    struct RoomCoinInfo {
        int total = 0;
        int used = 0;
    };

    UserRoomManager() = default;

    // ---- User rooms ----

    // Empties the map and, for each index 0 to the reached one, reads "UserRoomData" + index
    // (an empty record {the order's id} when absent, blank or unreadable, the last logged with
    // its key and its text left in the store) and repairs it.
    void LoadUserRoomData();
    // Empties the map and puts an empty record for each index 0 to the reached one; touches no
    // storage (the cloud merge fills them).
    void ReloadUserRoomIndex();
    // The record of a room index, or null with the error "房间数据出错：" + index.
    UserRoom* GetUserRoom(int roomIndex);
    const UserRoom* GetUserRoom(int roomIndex) const;
    // The record entry of that furniture in the room at the index; null when not built.
    FurnitureInfo* GetFurniture(int roomIndex, int furnitureId);
    // Moves a record stored under "UserRoom" + room id to its "UserRoomData" key.
    void ConvertOldRoomData(int roomIndex, UserRoom* record);
    // Repairs a record against the configuration and the room order and stores it when anything
    // changed.
    void CheckUserRoom(int roomIndex, UserRoom& record);
    // The records by room index.
    const std::map<int, UserRoom>& UserRooms() const { return m_userRooms; }

    // Progress figures; an index without a record or a room without furniture reads 0 and
    // "0/" + the configured count.
    float GetCurrentBuildCountProgress(int roomIndex) const;
    float GetLastBuildCountProgress(int roomIndex) const;
    std::string GetCurrentBuildProgressStr(int roomIndex) const;
    std::string GetLastBuildProgressStr(int roomIndex) const;
    RoomCoinInfo GetRoomCoinInfo(int roomIndex) const;
    float GetCurrentBuildPercent(int roomIndex) const;

    // ---- Building, finishing and unlocking ----

    // Recomputes the offer for the room at the index.
    void RefreshCanBuildList(int roomIndex);
    // Recomputes the offer and answers its ids in offer order.
    std::vector<int> GetCanBuildFurnituresId(int roomIndex);
    // How many offered furniture the player's coins pay for, walking the offer in order.
    int GetCanBuildCount(int roomIndex);
    // Records one build of variant 1 (the caller has paid) and stores the record.
    void UnlockFurniture(int roomIndex, int furnitureId);
    // Sets the variant of a built furniture and stores the record.
    void ChangeFurniture(int roomIndex, int furnitureId, int objId);
    bool IsFinishedRoom(int roomIndex) const;
    // Grants the room's rewards; for the last released room also reports all rooms complete.
    void FinishCurrentRoom(int roomIndex);
    // Accepts every completion reward of the room with the source "FinishRoom".
    void SendRoomReward(int roomIndex);
    // The room's completion rewards (the last matching entry, else the default).
    std::vector<CommonReward> GetRoomReward(int roomIndex) const;
    void OnCompleteAllRoom();
    // The reached room is finished and a further released room is configured.
    bool CheckNewRoomUnlock() const;
    // Raises the reached room by one (with upload) and stores its empty record.
    void UnlockNewRoom();
    // Develop mode only: sets the reached room to a released index and reloads the records.
    bool JumpToNewRoom(int roomIndex);
    // Shows another room on the map (-1: the viewed room); refused with "Tips_RoomPreLoading"
    // while its bundles download.
    void OnRoomChange(int roomIndex);

    // ---- Cloud records ----

    // The compact record of group n (from 1): the rooms 3(n-1) to 3(n-1)+2.
    G GetRoomGroupSyncData(int n) const;
    // The compact JSON text of GetRoomGroupSyncData(n).
    std::string GetRoomGroupSyncText(int n) const;
    // Merges the cloud text of group n into the local records.
    void SyncCloudDataToRoom(int n, std::string_view text);

    // The offer and the furniture built last in this run (-1 before the first build).
    int m_CurrentUnlockFurniture = -1;
    FurnitureOffer m_canBuildFurnituresId;

    // ---- Room scene ----

    // The object layer the room is drawn on; the map camera draws this layer.
    static constexpr int kRoomLayer = 9;

    // Shows the room: with RefreshRoom its objects are rebuilt (furniture, background, ambient
    // effects, music); the map camera is turned on and draws the room, the HUD shows unless
    // blockHUD, and the music resumes.
    void EnterAvaliableRoom(int roomIndex, bool RefreshRoom, bool blockHUD);
    // Destroys the objects of all 30 furniture slots.
    void ClearFurnitures();
    // Fits the room to the screen and puts every furniture in its recorded variant, an unbuilt
    // one with a base form in that form, in configuration order.
    void LoadAvaliableRoomFurnitures(int roomIndex);
    // The background under "DepthBg" ("ObjBg"), the ambient effects under "DepthCustom" and the
    // room's map music.
    void RefreshStaticRes(int roomIndex);
    // Puts one furniture in a view. A slot already holding this view's object keeps it and only
    // places it; otherwise a new object replaces the old one (at once, or with `withAgile` once
    // the new one's appear animation completes, then `callBack` runs once). `refreshBase`
    // lowers every renderer by one sorting order, so a base form draws under built furniture.
    void RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase, bool withAgile = false,
                          bool withParticle = false, float delay = 0.0f, std::function<void()> callBack = nullptr);
    // The object in the furniture's slot, or null.
    engine::GameObject* GetFurnitureObject(const FurnitureData& furniture) const;
    // The build smoke of a furniture object: its BuildEffectMaker, else one "Effect_RoomBuild".
    void EffectMakerPlay(engine::Transform* trans);
    // The appear animation of a furniture object. An object without a GrowAnimMaker, or whose
    // maker has no selector, appears after `delay` and both callbacks run once (logged once per
    // template), so a build never waits for an animation that cannot play.
    void GrowAnimMakerPlay(engine::Transform* trans, std::function<void()> onStart, std::function<void()> onComplete,
                           float delay, bool needEndEffect);
    // A finished room's furniture back in base forms, the others hidden.
    void HideAllFurniture(int roomIndex);
    // The room-complete sequence: every furniture appears again, 0.35 s apart in display order,
    // then "Effect_RoomCom"; onFinish once at its end.
    void PlayNewCompleteEffect(int roomIndex, std::function<void()> onFinish);
    // Sorts by unlockPriority, unlockGroup, unlockOrder, ascending; ties keep their order.
    static void RoomDisplaySort(std::vector<FurnitureData>& list);
    // "Effect_RoomCom" with the music paused and "sound_buildfinish"; onFinish once, 2 s after
    // the effect's duration, with the music back.
    void PlayFurnitureCompleteEffect(std::function<void()> onFinish);

    // The room shown last (-1 for none) and its background object "ObjBg" (null while none).
    int EnteredRoom() const { return m_enteredRoom; }
    engine::GameObject* Picture() const;

private:
    // The record of an index as stored, or none (absent, blank or unreadable).
    std::optional<UserRoom> ReadStoredRoom(int roomIndex) const;
    // Recomputes the offer for the room at the index against that record (none: nothing built).
    void RefreshOffer(int roomIndex, const UserRoom* record);
    // Merges a parsed group of three rooms into the local records.
    void MergeGroup(int n, const G& group);
    // The merge of the last registered group has run: the indexes it did not fill are loaded.
    void FinishCloudMerge();

    std::map<int, UserRoom> m_userRooms;
    // The indexes a cloud merge filled since the last reload of the records.
    std::vector<int> m_cloudFilled;
    bool m_cloudReloaded = false;

    int m_enteredRoom = -1;
};

void to_json(engine::Json& j, const UserRoomManager::FurnitureInfo& v);
void from_json(const engine::Json& j, UserRoomManager::FurnitureInfo& v);
void to_json(engine::Json& j, const UserRoomManager::UserRoom& v);
void from_json(const engine::Json& j, UserRoomManager::UserRoom& v);
void to_json(engine::Json& j, const UserRoomManager::F& v);
void from_json(const engine::Json& j, UserRoomManager::F& v);
void to_json(engine::Json& j, const UserRoomManager::R& v);
void from_json(const engine::Json& j, UserRoomManager::R& v);
void to_json(engine::Json& j, const UserRoomManager::G& v);
void from_json(const engine::Json& j, UserRoomManager::G& v);

