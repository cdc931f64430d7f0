#pragma once
// The scene side of the level in play: the board object made from the template "GameArea", the
// nodes the views hang on, and the drawings of the board itself (background, board mask, border,
// portal and fruit-exit markers, cell nodes and floor tiles) and the per-frame placement of the
// pieces. The controller owns one while it has views; GameBlock finds it through Current().
//
// Cell views (node, floor tile, obstacle layers) are the cell containers of match/views/layers/;
// the board view binds their context at layout and forwards the cell refresh to them.

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "level/Position.h"

namespace engine {
class Camera;
class GameObject;
class SpriteMask;
class SpriteRenderer;
class Texture2D;
class Transform;
}  // namespace engine

class BoardCellSprites;
class GameArea;
class GameBlock;
class GridSprites;
class StateObjectPool;
class BoardView;

// Orders cells by index, for the marker maps.
struct PositionLess {
    bool operator()(const Position& a, const Position& b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};

class BoardView {
public:
    static constexpr int kAngleCount = 16;
    // Width of the board mask and background captures; the height follows the screen's aspect.
    static constexpr int kCaptureWidth = 720;

    // The board view of the level in play; null when none.
    static BoardView* Current() { return s_current; }

    // Builds the board object from the template "GameArea" under `matchRoot`, taking objects from
    // `pool`. Without the template (one error line) the view has no board and Loaded() is false.
    BoardView(StateObjectPool& pool, engine::Transform* matchRoot);
    ~BoardView();
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;
    bool Loaded() const { return m_root != nullptr; }

    StateObjectPool& Pool() { return m_pool; }
    engine::Transform* Root() const { return m_root; }

    // ---- Layout and release ----
    // Draws a bound board: portals, fruit exits, cells, border, then asks for the board mask.
    void Layout(GameArea& board);
    // Drops everything Layout made (the board stays loaded for a retry in place).
    void ReleaseAll();
    void ProcessGridSprites(GameArea& board, int x, int y);
    void DrawGridImg(GameArea& board);
    void ProcessAngles4Dir(GameArea& board);
    void ReleaseAngles();
    void RefreshPortal(GameArea& board);
    void RefreshFruitExit(GameArea& board);
    void PrepareZoneClip();
    void ReleaseZoneClip();
    void SetBackground();
    void ReleaseBackground();
    void HideGameArea();

    // The frame around the cell a tap picked (the first half of a tap-tap swap): shown over
    // `cell`, or hidden. Nothing when the board template has no frame.
    void ShowSelectFrame(bool show, const Position& cell);
    bool SelectFrameShown() const;
    engine::GameObject* SelectFrame() const { return m_selectFrame; }

    // Puts every piece view where the board says it is; once a frame after the board's update.
    void DrawGraphics(GameArea& board);

    // ---- The border table ----
    // A quarter of an off-board position: top-left, bottom-left, top-right, bottom-right.
    enum class Quarter : int { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };
    // The border template number (1 to 16) of one quarter, or 0 for none, from whether its side
    // neighbour, its vertical neighbour and the diagonal between them are board cells.
    static int AngleTemplate(Quarter quarter, bool side, bool vertical, bool diagonal);
    struct AnglePiece {
        Position cell;
        Quarter quarter = Quarter::TopLeft;
        int templ = 0;
    };
    // Every border piece of a board, in layout order: the ring of positions around the used
    // rectangle, column by column, top to bottom, quarters in the order above.
    static std::vector<AnglePiece> BorderPieces(const std::function<bool(int, int)>& isBoardCell, int xStart,
                                                int xEnd, int yStart, int yEnd);
    // The local z rotation of a portal's arrival (`arrival`) or departure view at `cell`.
    static float PortalRotation(GameArea& board, const Position& cell, bool arrival);

    // ---- Board effects ----
    // The point of a cell where its effects play, in the particle node: the cell centre in whole
    // units.
    static engine::Vector3 EffectPoint(int x, int y);
    // Shows a pooled copy of an effect template under the particle node from `delay` seconds on
    // the game clock for `lifetime` seconds; false when the template is not loaded.
    // When `clip` is given, the clip player on the effect's root plays it as the effect shows.
    bool PlayTimedEffect(const std::string& name, engine::Vector3 local, float rotationZ, engine::Vector3 scale,
                         float delay, float lifetime, const std::string& clip = {});
    // One bump of the ring around an explosion.
    struct Bump {
        Position cell;
        engine::Vector2 speed;
        float delay = 0.0f;
    };
    // The bumps of an explosion at (x, y): every cell of the ring eatRange < d <= eatRange +
    // impactRange (Chebyshev distance d) on the grid, pushed along its offset by 100, 50 (one
    // ring in) or 25 (the outer ring); `canDrop` says which cells hold a piece that may move.
    static std::vector<Bump> BumpRing(int x, int y, int eatRange, int impactRange, float delay, float interval,
                                      const std::function<bool(int, int)>& canDrop);
    // The rainbow beam from one cell to another: the z rotation (0 to 360 degrees) that turns a
    // beam drawn straight up toward the target, and its length (100 per cell of distance).
    static std::pair<float, float> RainbowBeam(const Position& from, const Position& to);
    // The shake an explosion gives the whole board: the animation `agileName` plays on the board's
    // root after `delay` seconds; nothing without a board.
    void PlayGameAreaShakeAgile(const std::string& agileName, float delay);
    // The shake that an explosion effect calls for: "BombShake" for "Effect_DoubleBomb",
    // "BombShake1" for "EatEffect_Bomb", none for any other.
    static std::string ShakeFor(const std::string& effect);
    // Whether the remaining ice should glow: only while the board is in play and still, when an
    // Ice target has fewer than 6 left, no IceBox target has anything left, and more than
    // `interval` seconds of game time have passed since the last glow.
    static bool IsNeedShowIceEffect(bool playing, bool nothingMoving, const GameArea& board, float now,
                                    float lastGlow, float interval);
    // When the glow is due, remembers the time and plays "Effect_IcecubeGlow" on every cell of the
    // used rectangle whose Ice layer holds ice; `nothingMoving` is asked only once the rest holds.
    void ShowIceEffect(GameArea& board, bool playing, const std::function<bool()>& nothingMoving);
    float m_lastIceEffectTime = 0.0f;
    // ---- Path smoke ----
    // With path drops and while the board is in play: once the game clock is at least
    // m_pathEffectInterval + 0.08 s per cell of the longest path past the last puff, a puff of
    // "Effect_Windsmoke" runs along every drop path, 0.08 s per cell, and ends where its path does.
    void PlayPathEffect(GameArea& board, bool playing);
    float m_pathEffectInterval = 5.0f;
    float m_lastPathEffectTime = 0.0f;
    int SmokeShown() const { return static_cast<int>(m_smoke.size()); }
    // Effects shown now (their objects), for the release and for tests.
    int LiveEffects() const;

    // ---- Collect flights ----
    // Flies a pooled "Effect_CollectFly" showing `icon` in its "Ani/GameElem" from one world point
    // to another, from `start` for `duration` seconds on the engine clock, hidden until it starts;
    // it goes back to the pool when it lands. False when the template is not loaded.
    bool FlyIcon(const std::string& icon, engine::Vector3 from, engine::Vector3 to, float start, float duration);
    // The same with a pooled copy of another flight template ("HatBird", "UIEffect_DiamondFly"),
    // whose "Ani" plays `clip` (when given) as it starts; `icon`, when given, goes to its
    // "Ani/GameElem" as for FlyIcon.
    // A point of another camera's world (a top bar slot in the interface's) carried over to
    // where the board's camera shows the same screen point; board points stay as they are.
    static engine::Vector3 OnBoard(engine::Vector3 point);
    bool FlyObject(const std::string& templateName, const std::string& clip, const std::string& icon,
                   engine::Vector3 from, engine::Vector3 to, float start, float duration);
    // A pooled copy of `templateName` that travels through the world points `points` at an even
    // pace between them, reaching point i at the part `arrivals[i]` (0 to 1, rising) of
    // `duration` seconds from `start` on the engine clock; hidden until it starts, back to the
    // pool at the end. False when the template is not loaded or the path is not well formed.
    bool FlyAlong(const std::string& templateName, const std::string& clip, const std::vector<engine::Vector3>& points,
                  const std::vector<float>& arrivals, float start, float duration);
    // The same, handing back the flying object (null when it does not fly), for a flight whose
    // children the caller reads or changes on the way.
    engine::GameObject* FlyAlongObject(const std::string& templateName, const std::string& clip,
                                       const std::vector<engine::Vector3>& points, const std::vector<float>& arrivals,
                                       float start, float duration);
    // Moves the flights to the engine clock's time `now`; landed ones go back to the pool.
    void UpdateFlights(float now);
    int FlightsShown() const { return static_cast<int>(m_flights.size()); }

    // ---- Entry squeeze ----
    // The width factor of a piece of which the part `inside` (0 to 1) has entered the board.
    static float EntryWidthFactor(float inside);

    // ---- What views and tests read ----
    engine::Transform* m_capsNode = nullptr;
    engine::Transform* m_particleNode = nullptr;
    engine::Transform* m_gridPanel = nullptr;
    engine::Transform* m_gameZonePanel = nullptr;
    engine::Transform* m_runtimeZone = nullptr;
    engine::Transform* m_emptyZone = nullptr;
    engine::GameObject* m_floor = nullptr;
    engine::GameObject* m_selectFrame = nullptr;
    engine::GameObject* m_emptyFloor = nullptr;
    engine::Camera* m_clipCamera = nullptr;
    engine::SpriteRenderer* m_zoneClip = nullptr;
    // The board mask on "ZoneClip". Drawing it is most of a frame's work, so it is on only in the
    // frames in which a piece (or a portal's mirror copy) is clipped to it.
    engine::SpriteMask* m_zoneMask = nullptr;
    engine::SpriteRenderer* m_bgClip = nullptr;
    std::array<engine::GameObject*, kAngleCount> m_angle4DirInstances{};
    std::vector<engine::GameObject*> m_gridAngles;
    std::map<Position, engine::GameObject*, PositionLess> portalFromList;
    std::map<Position, engine::GameObject*, PositionLess> portalToList;
    std::map<Position, engine::GameObject*, PositionLess> fruitExitList;
    std::shared_ptr<engine::Texture2D> m_zoneTexture;
    // The map picture behind the board, captured when the map (or the launcher) hands over.
    static inline std::shared_ptr<engine::Texture2D> m_bgTexture;
    const GridSprites* CellAt(int x, int y) const;
    BoardCellSprites& Cells() { return *m_cells; }
    // Whether the board mask has been captured.
    bool ZoneClipReady() const { return m_zoneTexture != nullptr; }

    // Captures the picture that the map camera shows into m_bgTexture, then calls onFinish (also
    // when nothing could be captured).
    static void PrepareBackground(engine::Camera* mapCamera, std::function<void()> onFinish);

    // The portal template and the fruit-exit template.
    static constexpr const char* kPortalTemplate = "PortalTemplate";
    static constexpr const char* kFruitExitTemplate = "FruitExitTemplate";

private:
    void DestroyMarkers(std::map<Position, engine::GameObject*, PositionLess>& list);
    engine::GameObject* MakeMarker(const char* templ, const Position& cell, int order, float rotation);
    void VerticalEntry(GameArea& board, GameBlock& piece, int x, int y);
    void PathEntry(GameArea& board, GameBlock& piece, int x, int y);
    void PortalFeedback(const Position& source);
    // Turns the board mask on exactly while some piece or mirror copy is clipped to it.
    void UpdateZoneMask(GameArea& board);
    const Position* PortalSource(GameArea& board, int x, int y);

    static inline BoardView* s_current = nullptr;
    StateObjectPool& m_pool;
    engine::Transform* m_root = nullptr;
    std::unique_ptr<BoardCellSprites> m_cells;
    int m_foamLayer = 0;
    void BindCellContext(GameArea& board);
    std::vector<int> m_portalWarned;
    std::vector<engine::GameObject*> m_effects;
    struct Flight {
        engine::GameObject* object = nullptr;
        std::string clip;
        // The path and the part of the flight at which each point is reached; a flight of two
        // points eases out into its end, a longer path keeps an even pace.
        std::vector<engine::Vector3> points;
        std::vector<float> arrivals;
        float start = 0.0f;
        float duration = 0.0f;
    };
    engine::GameObject* TakeFlight(const std::string& templateName, engine::Vector3 from);
    static engine::Vector3 FlightPoint(const Flight& f, float t);
    std::vector<Flight> m_flights;
    struct Puff {
        engine::GameObject* object = nullptr;
        engine::Tween tween;
    };
    std::vector<Puff> m_smoke;
    void ReleaseEffects();
};
