#pragma once
// Item ids of boosters, pre-game items, add-step extras and reward items, by value. The board
// turns some of them into specials and names their images, so the ids live here, below the game
// library that sells and spends them.

enum class GameItem : int {
    ItemPreGame_Rainbow = 0,
    ItemPreGame_Bomb = 1,
    ItemPreGame_Line = 2,
    ItemInGame_Hammer = 3,
    ItemInGame_EatLineVer = 4,
    ItemInGame_EatLineHor = 5,
    ItemInGame_Resort = 6,
    Item_AddStep_LineBomb = 7,
    Item_AddStep_Bomb = 8,
    Item_AddStep_FlyBomb = 9,
    Item_AddStep_Rainbow = 10,
    Item_InfiniteRainbow = 11,
    Item_InfiniteHeart = 12,
    Item_AddStep = 13,
    Item_InfiniteBomb = 14,
    Item_InfiniteLine = 15,
    Item_AddOneHeart = 16,
    Item_MaxHeart3 = 17,
    Item_GoldProfile = 18,
    Item_GiftForTeam = 19,
    Item_CollectDouble = 20,
    Item_TeamLive = 21,
    None = 22,
};
