#pragma once
// The flying bombs of the level: the planes in the air, each with its state machine, and the
// per-cell target snapshot they take their targets from. A plain plane takes off, flies to a
// target (block-layer obstacles and grid targets by weight, then pieces of wanted colours, the
// ground under fruit, any piece), checks the target again when it arrives and either picks a
// new one (its later flights run at 0.85 to the power of its changes) or hits; a plane that
// carries a line or a bomb flies to the row, column or square with the most targets and fires
// it there. Every random choice draws from the board's GameRandom.
//
// The planes' animations go through the play host (BoardPlayHost::PlayFlyBombAnimation), so
// the same planes fly with views, headless, and without a controller.

#include <array>
#include <memory>
#include <vector>

#include "level/LevelTypes.h"
#include "level/Position.h"

class GameArea;
class BoardPlayHost;

class FlyBombManager {
public:
    // One launch as the board asked for it.
    struct Launch {
        Position start;
        float delay = 0.0f;
        bool crossHit = false;
        GameElements special = GameElements::None;
    };

    class FlyBombSnapshot {
    public:
        struct GridSnapShot {
            int canHitCount = 0;
            int percent = 0;
        };
        explicit FlyBombSnapshot(GameArea& area) : m_area(area) {}

        void TakeAllGridSnapshot();
        void RefreshGridSnapshot(int x, int y);
        void ReduceGridSnapshot(int x, int y, GameElements element);
        void ClearGridSnapshot(int x, int y);
        void ClearGridArray();
        void ClearAimingPos();
        void AddAimingPos(int index);
        void ReduceAimingPos(int index);
        int GetGridListAvaliableCount() const;
        int GetGridListRandomAvaliablePos();
        int GetBlockFirstPos();
        int GetBlockSecondPos();
        int GetBlockThirdPos();
        int GetBlockNormalPos();
        std::vector<int> GetFruitList() const;
        Position GetPos();
        Position GetSpecialPos(GameElements special);
        // Anchor cell of the big obstacle of kind `element` covering (x, y).
        Position GetBigBlockRealPos(int x, int y, GameElements element) const;

        const GridSnapShot& At(int x, int y) const { return gridSnapshot[Ux(x)][Ux(y)]; }
        int AimingAt(int x, int y) const { return aimingPosCount[Ux(x)][Ux(y)]; }
        int blockFirstPriorityCount = 0;

    private:
        static std::size_t Ux(int v) { return static_cast<std::size_t>(v); }
        bool Open(int x, int y) const;
        int Pick(const std::vector<int>& list);
        void RemoveAimed(std::vector<int>& list, bool perAim) const;
        std::vector<int> UnderFruit(bool countOnly, std::vector<int>* counts) const;
        bool GridRule(int x, int y, GameElements element) const;

        GameArea& m_area;
        std::array<std::array<GridSnapShot, 11>, 9> gridSnapshot{};
        std::array<std::array<int, 11>, 9> aimingPosCount{};
    };

    class FlyBomb : public std::enable_shared_from_this<FlyBomb> {
    public:
        enum class FlyBombState : int { PreFly = 0, Flying = 1, Waitting = 2, HitTarget = 3, Hover = 4, End = 5 };
        FlyBomb(FlyBombManager& owner, const Position& startPos, GameElements special, float delay)
            : m_owner(owner), m_startPos(startPos), m_special(special), m_delay(delay) {}
        void Start();
        void ProcessState();
        void ChangeState(FlyBombState state) {
            m_lastState = m_currentState;
            m_currentState = state;
        }
        Position GetTargetPos();
        bool IsTargetAvaliable(int x, int y);
        bool IsFinish() const { return m_currentState == FlyBombState::End; }
        FlyBombState State() const { return m_currentState; }
        const Position& Target() const { return m_targetPos; }
        int ChangeCount() const { return changeCount; }
        GameElements Special() const { return m_special; }

    private:
        void Fly();
        void Hit();
        // The big obstacle at the target: its anchor and size in cells (1 x 1 for none).
        void TargetShape(Position& anchor, int& xLength, int& yLength) const;

        FlyBombManager& m_owner;
        Position m_startPos;
        Position m_targetPos = Position::UnAvailablePos;
        FlyBombState m_currentState = FlyBombState::PreFly;
        FlyBombState m_lastState = FlyBombState::PreFly;
        GameElements m_special = GameElements::None;
        int changeCount = 0;
        float m_delay = 0.0f;
        // Where the plane is: its start cell until its first flight, then its last target.
        Position m_at;
        bool m_flown = false;
    };

    FlyBombManager(GameArea& area, BoardPlayHost& host) : SnapShot(area), m_area(area), m_host(host) {}

    void StartFlyBombs(const Position& startPos, float delay, bool cross, GameElements special);
    void ProcessState();
    int GetFlyBombCount() const { return static_cast<int>(m_flyBombs.size()); }
    void ClearFlyBombData();
    const std::vector<std::shared_ptr<FlyBomb>>& Planes() const { return m_flyBombs; }
    // Every launch asked for since the level began (tests and tools).
    const std::vector<Launch>& Launches() const { return m_launches; }
    void ClearLaunches() { m_launches.clear(); }

    FlyBombSnapshot SnapShot;

private:
    friend class FlyBomb;
    GameArea& m_area;
    BoardPlayHost& m_host;
    // Shared so that an animation callback of a plane that was cleared finds it gone.
    std::vector<std::shared_ptr<FlyBomb>> m_flyBombs;
    std::vector<Launch> m_launches;
};
