#pragma once
// The names of the messages sent through MessageCenter. Each constant's value is its own name.
// The comment beside each one says what the message carries.

class MessageName {
public:
    MessageName() = delete;

    // No values: the player's reached stage changed.
    static constexpr const char* ON_STAGE_NUMBER_CHANGE = "ON_STAGE_NUMBER_CHANGE";
    // No values: a synced field of the profile changed (the reached room, the team), so the
    // player's cloud record is to be uploaded.
    static constexpr const char* ON_SYNC_DATA_CHANGE = "ON_SYNC_DATA_CHANGE";
    // One int: the steps left in the level.
    static constexpr const char* ON_STEPS_CHANGE = "ON_STEPS_CHANGE";
    // No values: hearts were added.
    static constexpr const char* ON_HEART_CHANGE = "ON_HEART_CHANGE";
    // One int each: the amount of money spent or added.
    static constexpr const char* ON_MONEY_USE = "ON_MONEY_USE";
    static constexpr const char* ON_MONEY_ADD = "ON_MONEY_ADD";
    // One int each: the amount of coins spent or added.
    static constexpr const char* ON_COIN_USE = "ON_COIN_USE";
    static constexpr const char* ON_COIN_ADD = "ON_COIN_ADD";
    // Defined for completeness; nothing sends them.
    static constexpr const char* ON_FESTIVALCOIN_USE = "ON_FESTIVALCOIN_USE";
    static constexpr const char* ON_FESTIVALCOIN_ADD = "ON_FESTIVALCOIN_ADD";
    // No values: items or backgrounds were added or used.
    static constexpr const char* ON_USER_ITEM_CHANGE = "ON_USER_ITEM_CHANGE";
    // Defined for completeness; nothing sends it.
    static constexpr const char* ON_INSTALLDATA_GET = "ON_INSTALLDATA_GET";
    // No values: the texts of a newly chosen language are loaded.
    static constexpr const char* ON_LANGUAGE_CHANGE = "ON_LANGUAGE_CHANGE";
    // Defined for completeness; nothing sends it.
    static constexpr const char* ON_QUEST_TASK_CHANGE = "ON_QUEST_TASK_CHANGE";
    // One value: the refreshed gift package record.
    static constexpr const char* ON_VOLATILE_GIFT_REFRESH = "ON_VOLATILE_GIFT_REFRESH";
    // No values: a battle-pass ticket was bought.
    static constexpr const char* ON_BUY_BATTLE_PASS = "ON_BUY_BATTLE_PASS";
    // Nothing sends it; the teams service listens for it.
    static constexpr const char* ON_NAME_CHANGE = "ON_NAME_CHANGE";
    // No values: the application lost or regained focus.
    static constexpr const char* ON_GAME_PAUSE = "ON_GAME_PAUSE";
    static constexpr const char* ON_GAME_RESUME = "ON_GAME_RESUME";
};
