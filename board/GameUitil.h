#pragma once
// Names of the sprites, object templates, atlases, effects, clips and sounds that the board and
// its views address, by element, colour, hp, layer or item; and a few small questions about
// elements that the board, the piece views and the reward windows share. Every function is a
// pure lookup that never fails: an input outside the tables gives the empty text, 0 or the
// stated default.

#include <array>
#include <string>

#include "framework/settings/records/GameEnums.h"
#include "engine/core/Math.h"
#include "level/LevelTypes.h"
#include "level/Position.h"

class GameArea;
class GameRandom;

// How a collected element is shown.
enum class CollectEffectType : int { IdleEffect = 0, FlyEffect = 1, BySelf = 2 };

class GameUitil {
public:
    GameUitil() = delete;

    // The obstacle kinds that cover several cells, in the order the board scans them.
    static constexpr std::array<GameElements, 11> BigGridElement = {
        GameElements::HardMachine, GameElements::Machine,   GameElements::ExplodeBox, GameElements::IceBox,
        GameElements::ColorMachine, GameElements::JuiceBox, GameElements::FruitBox,   GameElements::NeonBox,
        GameElements::BowlingBox,  GameElements::SoftSweets, GameElements::MoleBox,
    };

    static std::string GetElementStr(GameElements element);
    static std::string GetElementImgStr(GameElements element, TBlockColor color, int hp);
    // "GridTemplate" or "Block" for an element without its own template, by whether it is a grid
    // element on the board in play.
    static std::string GetElementTemplateName(GameElements element);
    static std::string GetCollectIcon(GameElements element, TBlockColor color);
    static std::string GetEatAudioStr(GameElements element, int hp);
    static std::string GetGenSpecialAudioStr(GameElements special);
    static std::string GetEatAnimStr(GameElements element, int hp);
    static std::string GetIdleAnima(GameElements element, int hp);
    static std::string GetEatEffectStr(GameElements element, TBlockColor color, int hp);
    static float GetEatEffectDelay(GameElements element, int hp);
    // Seconds; the default is the match setting EatTime.
    static float GetEatDuration(GameElements element, int hp);
    static CollectEffectType GetCollectEffectType(GameElements element);
    static bool CanBeCollectTarget(GameElements element);
    static bool IsAbandonElement(GameElements element);
    static bool CanPlayCollectAndEat(GameElements element);
    static engine::Vector3 GetFlyBombTargetScale(GameElements element);
    static TDirection GetDirFromPos(const Position& from, const Position& to) { return DirectionBetween(from, to); }
    // A special born from a match may stand in the cell: no Cage, no GrowGrass, and no ice-cage
    // piece. The one-argument form asks the board in play (false when there is none).
    static bool CanGenBomb(int x, int y);
    static bool CanGenBomb(const GameArea& board, int x, int y);
    static bool NeedPlayMoveBlock(GameElements from, GameElements to);
    // The special an item places. A line item draws its direction from the random source given,
    // or from the board in play's (no board in play: an error line and LineHorizontal).
    static GameElements GetItemToGameElements(GameItem item);
    static GameElements GetItemToGameElements(GameItem item, GameRandom& random);
    static std::string GetElementLayerAtlasStr(int layer);
    static std::string GetTBlockColorStr(TBlockColor color);
    static std::string GetPurchasedItemImg(GameItem item);
    static std::string GetPurchasedItemImgBig(GameItem item);
    static std::string GetItemImgStr(GameItem item, bool isHor);
    static std::string GetInfiniteItemImgStr(GameItem item);
    static std::string GetInfiniteItemImgStrShop(GameItem item);
    static bool IsInfiniteItem(GameItem item);
};
