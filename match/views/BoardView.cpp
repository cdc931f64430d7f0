/*
 * Draws a level's board from a pooled "GameArea" template: cells, border, portal and fruit exit
 * markers, the mask for entering pieces, and short effects. Layout binds the cell context, builds
 * the fixed parts and captures the mask picture; DrawGraphics then runs once a frame, moves the
 * flights and places each piece from its logic state and pixel offset. The border, entry width,
 * flight point, bump and beam calculations only compute values for others to draw. Board rows grow
 * downward while view y grows upward, so rows are negated on the way to a local position. Pooled
 * objects are listed in members until they go back, and ReleaseAll empties those lists before the
 * root itself is returned.
 */
#include "match/views/BoardView.h"

#include <cmath>
#include <cstdlib>

#include "board/BoardGeometry.h"
#include "board/GameArea.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/tween/TransformTweens.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/kernel/StateWindows.h"
#include "framework/settings/records/MatchConfig.h"
#include "framework/tools/logging/GameDebug.h"
#include "framework/tools/scene/AppExtensions.h"
#include "framework/tools/time/Timer.h"
#include "match/views/GameBlock.h"
#include "match/views/layers/GridSprites.h"
#include "match/views/layers/LayerItem.h"
#include "match/views/ViewComponents.h"
#include "presentation/agile/AgileManager.h"
#include "presentation/effects/EffectManager.h"
#include "player/GlobalVars.h"

namespace {

using CacheLevel = StateObjectPool::CacheLevel;
using BackPoolMode = StateObjectPool::BackPoolMode;

// How long a puff of path smoke takes per cell of its path.
constexpr float kSmokeSecondsPerCell = 0.08f;
// How long one glow of the remaining ice shows.
constexpr float kIceGlowSeconds = 0.5f;

// Cx and Cy give a cell's centre in board direction, where y grows downward; callers negate Cy for
// a local position.
float Cx(int x) { return BoardGeometry::GetXPos(static_cast<float>(x)); }
float Cy(int y) { return BoardGeometry::GetYPos(static_cast<float>(y)); }

// Writes the scale only when it differs by more than about 0.00001, so pieces already at full size
// do not touch their transform each frame.
void ResetPieceScale(GameBlock& piece) {
    if (!piece.m_blockTransform) return;
    const engine::Vector3 d = piece.m_blockTransform->localScale - GameBlock::BLOCK_SCALE;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return;
    piece.m_blockTransform->localScale = GameBlock::BLOCK_SCALE;
}

void MirrorScale(GameBlock& piece, engine::Vector3 scale) {
    if (piece.m_mirrorTrans) piece.m_mirrorTrans->localScale = scale;
}

// Copies the capture of a render texture into a new texture.
std::shared_ptr<engine::Texture2D> CopyCapture(const std::shared_ptr<engine::RenderTexture>& screen) {
    // ReadPixels reads from the active render texture, so the capture is made active first and
    // released afterwards. The result is a copy: a later capture into the same render texture does
    // not change it.
    if (!screen) return nullptr;
    auto texture = engine::Texture2D::Create(screen->width(), screen->height());
    engine::RenderTexture::SetActive(screen.get());
    texture->ReadPixels(engine::Rect(0, 0, static_cast<float>(screen->width()), static_cast<float>(screen->height())),
                        0, 0);
    texture->Apply();
    engine::RenderTexture::SetActive(nullptr);
    return texture;
}

std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture) return nullptr;
    return engine::Sprite::Create(
        texture, engine::Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
        {0.5f, 0.5f});
}

// The scale that makes a captured picture fill the game camera's height.
float FillScale(const engine::SpriteRenderer* renderer) {
    // An orthographic size is half the visible height. With size 960 and a sprite 19.2 units high
    // the scale is 1920 / 19.2 = 100. Without a sprite, a camera or a height the scale is 1.
    if (!renderer || !renderer->sprite || !GlobalVars::cameraGame) return 1.0f;
    const float h = renderer->sprite->bounds().size.y;
    return h > 0.0f ? GlobalVars::cameraGame->orthographicSize * 2.0f / h : 1.0f;
}

// The height follows from the fixed width and the board's aspect, so a capture has the same shape
// as the view it is scaled to fill. The fraction is cut off.
int CaptureHeight() { return static_cast<int>(static_cast<float>(BoardView::kCaptureWidth) / BoardAspect()); }

}  // namespace

// When the pool cannot supply the board template the constructor stops here: the nodes stay null
// and s_current is left alone. The drawing methods test Loaded() or the node they need before they
// go on.
BoardView::BoardView(StateObjectPool& pool, engine::Transform* matchRoot)
    : m_pool(pool), m_cells(std::make_unique<BoardCellSprites>()) {
    engine::GameObject* board = m_pool.CreateTemplate("GameArea", CacheLevel::NoRelease, true);
    if (!board) return;
    m_root = board->transform();
    m_root->SetParent(matchRoot, false);
    m_root->localPosition = {0.0f, -100.0f, 0.0f};
    m_root->localScale = engine::Vector3::one();
    board->SetActive(true);
    const auto find = [this](const char* name) { return AppExtensions::FindTransform(m_root, name); };
    m_particleNode = find("Particle");
    m_capsNode = find("CapsPool");
    m_gridPanel = find("GridPanel");
    m_gameZonePanel = find("GameZonePanel");
    m_runtimeZone = find("RuntimeZone");
    m_emptyZone = find("EmptyZone");
    if (engine::Transform* t = find("Floor")) m_floor = t->gameObject();
    if (engine::Transform* t = find("EmptyFloor")) m_emptyFloor = t->gameObject();
    if (engine::Transform* t = find("SelectFrame")) m_selectFrame = t->gameObject();
    if (engine::Transform* t = find("ClipCamera")) m_clipCamera = t->GetComponent<engine::Camera>();
    m_zoneClip = AppExtensions::FindComponent<engine::SpriteRenderer>(m_root, "ZoneClip");
    if (m_zoneClip) m_zoneMask = m_zoneClip->GetComponent<engine::SpriteMask>();
    m_bgClip = AppExtensions::FindComponent<engine::SpriteRenderer>(m_root, "BackgroundClip");
    // The nodes are named from 1 and stored from 0, so template number n of AngleTemplate lies at
    // index n - 1. A missing node leaves its slot null and that border piece is left out.
    for (int i = 0; i < kAngleCount; ++i)
        if (engine::Transform* t = find(("Angle" + std::to_string(i + 1)).c_str())) m_angle4DirInstances[i] = t->gameObject();
    // Nodes a board needs whatever its template holds: pieces and effects hang on them.
    if (!m_capsNode) m_capsNode = engine::GameObject::Create("CapsPool", m_root)->transform();
    if (!m_particleNode) m_particleNode = engine::GameObject::Create("Particle", m_root)->transform();
    // A template without these zones still gets its cells and border, hung directly on the root.
    if (!m_runtimeZone) m_runtimeZone = m_root;
    if (!m_emptyZone) m_emptyZone = m_root;
    if (m_zoneClip) m_zoneClip->gameObject()->SetActive(false);
    // The newest view becomes the current one; the destructor clears the pointer only if it still
    // names this view, so an older view going away does not unset a newer one.
    s_current = this;
}

BoardView::~BoardView() {
    // Objects hanging on the board go back to the pool before the root does. Otherwise they would
    // be pooled along with it, still attached.
    ReleaseAll();
    // The binding is dropped only when it uses this view's pool, so a context bound with another
    // pool stays in force.
    if (LayerViewContext::Current().pool == &m_pool) LayerViewContext::Unbind();
    ReleaseBackground();
    if (s_current == this) s_current = nullptr;
    if (m_root) m_pool.BackToPool(m_root->gameObject(), BackPoolMode::Hide);
}

void BoardView::ShowSelectFrame(bool show, const Position& cell) {
    if (!m_selectFrame) return;
    if (show) {
        // The frame hangs beside the pieces, so a cell's centre is the same local point for both.
        m_selectFrame->transform()->localPosition = {Cx(cell.x), -Cy(cell.y), 0.0f};
    }
    // The cell is read only when showing, so a caller that hides the frame may pass any position.
    // The active flag is written only on a change.
    if (m_selectFrame->activeSelf() != show) m_selectFrame->SetActive(show);
}

bool BoardView::SelectFrameShown() const { return m_selectFrame && m_selectFrame->activeSelf(); }

const GridSprites* BoardView::CellAt(int x, int y) const { return m_cells->At(x, y); }

// Publishes this view's nodes and the board as the context the cell layers are made in. One
// context is current at a time, so drawing for another board must bind again first, as DrawGridImg
// and ProcessGridSprites do.
void BoardView::BindCellContext(GameArea& board) {
    LayerViewContext context;
    context.pool = &m_pool;
    context.gridNode = m_gridPanel ? m_gridPanel : m_root;
    context.particleNode = m_particleNode;
    context.board = &board;
    context.emptyFloor = m_emptyFloor;
    context.emptyZone = m_emptyZone;
    context.floor = m_floor;
    context.runtimeZone = m_runtimeZone;
    context.layerAt = m_cells->LayerLookup();
    LayerViewContext::Bind(std::move(context));
    // The foam layer index is looked up from the board, so a new binding forgets it; 0 means not
    // looked up yet.
    m_foamLayer = 0;
}

// ---- Layout ----

void BoardView::Layout(GameArea& board) {
    // Border pieces are added to m_gridAngles without releasing earlier ones, so ReleaseAll must
    // run between two layouts or the border is drawn twice. The portal and exit markers clear
    // themselves when refreshed.
    if (!Loaded()) return;
    for (engine::GameObject* angle : m_angle4DirInstances)
        if (angle) angle->SetActive(true);
    // The last zone capture may have switched this panel off, so a new layout turns it on again
    // before drawing.
    if (m_gameZonePanel) m_gameZonePanel->gameObject()->SetActive(true);
    BindCellContext(board);
    m_cells->MakeContainers();
    RefreshPortal(board);
    RefreshFruitExit(board);
    DrawGridImg(board);
    ProcessAngles4Dir(board);
    // The templates themselves stay out of the picture.
    for (engine::GameObject* angle : m_angle4DirInstances)
        if (angle) angle->SetActive(false);
    // The capture comes last, because it photographs the zone and so needs the cells and border in
    // place.
    PrepareZoneClip();
}

void BoardView::ReleaseAll() {
    ShowSelectFrame(false, {});
    ReleaseEffects();
    m_cells->ReleaseAll();
    ReleaseAngles();
    DestroyMarkers(portalFromList);
    DestroyMarkers(portalToList);
    DestroyMarkers(fruitExitList);
    ReleaseZoneClip();
}

void BoardView::DrawGridImg(GameArea& board) {
    // Binding again also resets the cached foam layer, so it is done only when the board has
    // changed.
    if (LayerViewContext::Current().board != &board) BindCellContext(board);
    m_cells->DrawGridImg();
}

void BoardView::ProcessGridSprites(GameArea& board, int x, int y) {
    if (!Loaded()) return;
    if (LayerViewContext::Current().board != &board) BindCellContext(board);
    m_cells->ProcessGridSprites(x, y);
}

// ---- Border ----

int BoardView::AngleTemplate(Quarter quarter, bool side, bool vertical, bool diagonal) {
    // Picks the border picture for one quarter of an empty cell from its three neighbours on that
    // side. Both straight neighbours on the board give an inner corner, one gives a straight edge,
    // and the diagonal counts only when neither does. For TopLeft these are 13, 5 or 9, and 7; 0
    // means no piece.
    switch (quarter) {
        case Quarter::TopLeft: return side ? (vertical ? 13 : 5) : (vertical ? 9 : (diagonal ? 7 : 0));
        case Quarter::BottomLeft: return side ? (vertical ? 16 : 6) : (vertical ? 2 : (diagonal ? 4 : 0));
        case Quarter::TopRight: return side ? (vertical ? 14 : 11) : (vertical ? 8 : (diagonal ? 10 : 0));
        case Quarter::BottomRight: return side ? (vertical ? 15 : 12) : (vertical ? 3 : (diagonal ? 1 : 0));
    }
    return 0;
}

std::vector<BoardView::AnglePiece> BoardView::BorderPieces(const std::function<bool(int, int)>& isBoardCell,
                                                           int xStart, int xEnd, int yStart, int yEnd) {
    // The range is tested first, so isBoardCell is never asked about a cell outside it.
    const auto inside = [&](int x, int y) {
        return x >= xStart && x <= xEnd && y >= yStart && y <= yEnd && isBoardCell(x, y);
    };
    std::vector<AnglePiece> pieces;
    // The border lies on the empty cells around the board, so the scan goes one cell beyond the
    // range on each side. A single board cell gives 12 pieces: two edge halves on each of its four
    // sides and one outer corner at each diagonal.
    for (int x = xStart - 1; x <= xEnd + 1; ++x) {
        for (int y = yStart - 1; y <= yEnd + 1; ++y) {
            if (inside(x, y)) continue;
            struct Look {
                Quarter quarter;
                int dx, dy;
            };
            static constexpr Look looks[] = {{Quarter::TopLeft, -1, -1},
                                             {Quarter::BottomLeft, -1, 1},
                                             {Quarter::TopRight, 1, -1},
                                             {Quarter::BottomRight, 1, 1}};
            for (const Look& l : looks) {
                // For a lone board cell at (4, 4), the empty cell (3, 4) sees it to the right: its
                // TopRight quarter gets 11 and its BottomRight quarter 12. The empty cell (3, 3)
                // sees it diagonally and gets 1 in BottomRight.
                const int t = AngleTemplate(l.quarter, inside(x + l.dx, y), inside(x, y + l.dy), inside(x + l.dx, y + l.dy));
                if (t > 0) pieces.push_back({Position(x, y), l.quarter, t});
            }
        }
    }
    return pieces;
}

void BoardView::ProcessAngles4Dir(GameArea& board) {
    const auto pieces = BorderPieces([&board](int x, int y) { return board.CellExists(x, y); },
                                     BoardGeometry::BlockXStart, BoardGeometry::BlockXEnd,
                                     BoardGeometry::BlockYStart, BoardGeometry::BlockYEnd);
    for (const AnglePiece& p : pieces) {
        engine::GameObject* templ = m_angle4DirInstances[static_cast<std::size_t>(p.templ - 1)];
        if (!templ) continue;
        engine::GameObject* made = m_pool.CreateObject(templ, CacheLevel::NoRelease);
        if (!made) continue;
        m_gridAngles.push_back(made);
        made->transform()->SetParent(m_runtimeZone, false);
        made->transform()->localScale = GameBlock::BLOCK_SCALE;
        made->SetActive(true);
        const auto* sprite = made->GetComponent<engine::SpriteRenderer>();
        // Measured after the parent and scale are set, since a renderer's bounds depend on both.
        // Half the width moves the piece from the cell's centre into its quarter: at 55 wide,
        // TopLeft sits 27.5 left of and 27.5 above the centre.
        const float s = sprite ? sprite->bounds().size.x : 55.0f;
        const float h = s / 2.0f;
        const float cx = Cx(p.cell.x), cy = -Cy(p.cell.y);
        switch (p.quarter) {
            case Quarter::TopLeft: made->transform()->localPosition = {cx - h, cy + h, 0.0f}; break;
            case Quarter::BottomLeft: made->transform()->localPosition = {cx - h, cy - h, 0.0f}; break;
            case Quarter::TopRight: made->transform()->localPosition = {cx + h, cy + h, 0.0f}; break;
            case Quarter::BottomRight: made->transform()->localPosition = {cx + h, cy - h, 0.0f}; break;
        }
    }
}

void BoardView::ReleaseAngles() {
    for (engine::GameObject* angle : m_gridAngles) m_pool.BackToPool(angle, BackPoolMode::Hide);
    m_gridAngles.clear();
}

// ---- Portals and fruit exits ----

void BoardView::DestroyMarkers(std::map<Position, engine::GameObject*, PositionLess>& list) {
    // Markers are instantiated copies and not pool objects, so they are destroyed here instead of
    // being handed back.
    for (auto& [cell, view] : list)
        if (view) engine::Object::Destroy(view);
    list.clear();
}

// Makes one marker under the caps node, at the cell's centre. The result is null when the template
// is not loaded, and callers then record nothing for that cell. The order takes effect only if the
// template carries a SortingGroup.
engine::GameObject* BoardView::MakeMarker(const char* templ, const Position& cell, int order, float rotation) {
    engine::GameObject* source = GameBundleManager::GetTemplate(templ);
    if (!source) GameDebug::LogError("BoardView", std::string("template ") + templ + " is not loaded");
    if (!source) return nullptr;
    engine::GameObject* made = engine::GameObject::Instantiate(source, m_capsNode);
    made->SetActive(true);
    made->transform()->localScale = GameBlock::BLOCK_SCALE;
    made->transform()->localPosition = {Cx(cell.x), -Cy(cell.y), 0.0f};
    made->transform()->SetLocalEulerAngles({0.0f, 0.0f, rotation});
    if (auto* group = made->GetComponent<engine::SortingGroup>()) group->sortingOrder = order;
    return made;
}

// Portals are turned only on path-drop boards; elsewhere they stay upright. If exactly one of the
// four neighbours is off the board, the portal is turned by that side: for an arrival, above gives
// 0, below 180, right -90 and left 90, and a departure gets the half turn from that. With none or
// several such neighbours the cell's path decides.
float BoardView::PortalRotation(GameArea& board, const Position& k, bool arrival) {
    if (!board.UsePathDrop) return 0.0f;
    std::vector<Position> open;
    const Position around[] = {Position(k.x, k.y - 1), Position(k.x + 1, k.y), Position(k.x, k.y + 1),
                               Position(k.x - 1, k.y)};
    for (const Position& n : around)
        if (!board.CellExists(n.x, n.y)) open.push_back(n);
    if (open.size() == 1) {
        const Position n = open.front();
        if (n.x == k.x) return arrival ? (n.y > k.y ? 180.0f : 0.0f) : (n.y > k.y ? 0.0f : 180.0f);
        return arrival ? (n.x > k.x ? -90.0f : 90.0f) : (n.x > k.x ? 90.0f : -90.0f);
    }
    if (!GameArea::CheckPosAvailable(k.x, k.y)) return 0.0f;
    const auto& data = board.GridDatas[static_cast<std::size_t>(k.x)][static_cast<std::size_t>(k.y)];
    if (!data || !data->Path) return 0.0f;
    // An arrival looks at the cell its pieces go on to, a departure at the first cell that feeds
    // it. Both agree with the neighbour rule: an arrival whose path leads down gets 0, as one with
    // its open side above does.
    if (arrival) {
        const Position t = Position::CreatePosition(std::max(0, data->Path->toGrid));
        if (t.x == k.x) return t.y > k.y ? 0.0f : 180.0f;
        return t.x > k.x ? 90.0f : -90.0f;
    }
    // A cell that nothing feeds gives -1, which the clamp turns into grid index 0, so the rotation
    // then points by that cell.
    const int from = data->Path->fromGrids.empty() ? -1 : data->Path->fromGrids[0];
    const Position f = Position::CreatePosition(std::max(0, from));
    if (f.x == k.x) return f.y > k.y ? 180.0f : 0.0f;
    return f.x > k.x ? -90.0f : 90.0f;
}

// A record can make two markers on its own cell: an arrival when it has a source, and a departure
// when it has a destination. Old markers are destroyed first, so this can run again on a changed
// board.
void BoardView::RefreshPortal(GameArea& board) {
    DestroyMarkers(portalFromList);
    DestroyMarkers(portalToList);
    for (const auto& [index, record] : board.PortalMap) {
        if (!record.flag) continue;
        const Position k = Position::CreatePosition(index);
        if (record.from.IsAvailable()) {
            if (engine::GameObject* v = MakeMarker(kPortalTemplate, k, record.from.y + BoardGeometry::LayerDepths[4],
                                                   PortalRotation(board, k, true))) {
                // Both kinds share one template, so the arrival hides its down part and the
                // departure its up part.
                if (engine::Transform* down = v->transform()->Find("Ani/Icon/PortalDown")) down->gameObject()->SetActive(false);
                // Stored under the source cell, not under the cell the marker stands on.
                // PortalFeedback searches with the record's source and would miss a marker stored
                // under its own cell.
                portalFromList[record.from] = v;
            }
        }
        if (record.to.IsAvailable()) {
            if (engine::GameObject* v = MakeMarker(kPortalTemplate, k, record.to.y + BoardGeometry::LayerDepths[4],
                                                   PortalRotation(board, k, false))) {
                if (engine::Transform* up = v->transform()->Find("Ani/Icon/PortalUp")) up->gameObject()->SetActive(false);
                portalToList[record.to] = v;
            }
        }
    }
}

void BoardView::RefreshFruitExit(GameArea& board) {
    DestroyMarkers(fruitExitList);
    for (int index : board.FruitExitMap) {
        const Position cell = Position::CreatePosition(index);
        // Negative or unavailable cells are skipped before the position is used as an index into
        // GridDatas.
        if (index < 0 || !cell.IsAvailable()) continue;
        float rotation = 0.0f;
        int order = cell.y + BoardGeometry::LayerDepths[4];
        // On path-drop boards the exit is drawn at one fixed depth instead of by row, and turned
        // away from the cell that feeds it: fed from above gives 0, from below 180, from the right
        // -90, from the left 90. Without a feeding cell it stays upright.
        if (board.UsePathDrop) {
            order = BoardGeometry::LayerDepths[9];
            const auto& data = board.GridDatas[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)];
            if (data && data->Path && !data->Path->fromGrids.empty() && data->Path->fromGrids[0] >= 0) {
                const Position f = Position::CreatePosition(data->Path->fromGrids[0]);
                if (f.x == cell.x) rotation = f.y > cell.y ? 180.0f : 0.0f;
                else rotation = f.x > cell.x ? -90.0f : 90.0f;
            }
        }
        if (engine::GameObject* v = MakeMarker(kFruitExitTemplate, cell, order, rotation)) fruitExitList[cell] = v;
    }
}

// ---- Background and mask ----

void BoardView::PrepareBackground(engine::Camera* mapCamera, std::function<void()> onFinish) {
    RenderTex* tex = mapCamera ? mapCamera->GetComponent<RenderTex>() : nullptr;
    if (!tex || !RenderTex::IsSuppoort()) {
        // Nothing to capture: the caller's clean-up still runs.
        if (onFinish) onFinish();
        return;
    }
    // The callback touches only the shared picture and the caller's function, not a view, so
    // boards may come and go before the capture lands. If the capture is empty the picture becomes
    // null and onFinish still runs.
    tex->Clip(kCaptureWidth, CaptureHeight(), [tex, onFinish = std::move(onFinish)]() {
        m_bgTexture = CopyCapture(tex->screen);
        if (onFinish) onFinish();
    });
}

void BoardView::SetBackground() {
    if (!m_bgClip || !m_bgTexture) return;
    m_bgClip->sprite = WholeSprite(m_bgTexture);
    // The opposite of the root's -100 offset set in the constructor; the two must be changed
    // together.
    m_bgClip->transform()->localPosition = {0.0f, 100.0f, 0.0f};
    const float k = FillScale(m_bgClip);
    // The scale is set here too: the adaptation leaves its object alone while the screen's
    // aspect is not known.
    m_bgClip->transform()->localScale = {k, k, k};
    if (auto* adapt = m_bgClip->GetComponent<AdaptationScale>()) adapt->SetDefaultScale({k, k, k});
    m_bgClip->gameObject()->SetActive(true);
}

void BoardView::ReleaseBackground() {
    if (m_bgClip) {
        m_bgClip->sprite.reset();
        m_bgClip->gameObject()->SetActive(false);
    }
    // The picture is shared by all views, so after this a later board has no backdrop until a new
    // capture is made.
    m_bgTexture.reset();
}

void BoardView::PrepareZoneClip() {
    // Without capture support, the clip camera or the clip sprite, the zone panel simply stays on
    // as drawn.
    if (!RenderTex::IsSuppoort() || !m_clipCamera || !m_zoneClip) return;
    RenderTex* tex = m_clipCamera->GetComponent<RenderTex>();
    if (!tex) return;
    if (m_gameZonePanel) m_gameZonePanel->gameObject()->SetActive(true);
    // The clip camera takes the game camera's size so that the picture covers the same area.
    // FillScale then brings it back to exact size over the board.
    if (GlobalVars::cameraGame) m_clipCamera->orthographicSize = GlobalVars::cameraGame->orthographicSize;
    tex->Clip(kCaptureWidth, CaptureHeight(), [this, tex]() {
        m_zoneTexture = CopyCapture(tex->screen);
        auto sprite = WholeSprite(m_zoneTexture);
        m_zoneClip->sprite = sprite;
        // The same sprite serves as the visible zone and as the mask's shape, so pieces are cut
        // along the edge that is seen.
        if (auto* mask = m_zoneClip->GetComponent<engine::SpriteMask>()) mask->sprite = sprite;
        const float k = FillScale(m_zoneClip);
        m_zoneClip->transform()->localScale = {k, k, k};
        m_zoneClip->transform()->localPosition = engine::Vector3::zero();
        m_zoneClip->gameObject()->SetActive(true);
        // From here the picture stands in for the live panel, which is switched off only once the
        // picture is up.
        if (m_gameZonePanel) m_gameZonePanel->gameObject()->SetActive(false);
    });
}

void BoardView::ReleaseZoneClip() {
    if (m_zoneClip) {
        // The zone panel is not switched back on here; the next Layout does that.
        m_zoneClip->sprite.reset();
        if (auto* mask = m_zoneClip->GetComponent<engine::SpriteMask>()) mask->sprite.reset();
        m_zoneClip->gameObject()->SetActive(false);
    }
    m_zoneTexture.reset();
}

void BoardView::HideGameArea() {
    if (m_root) m_root->gameObject()->SetActive(false);
}

// ---- Per-frame drawing ----

float BoardView::EntryWidthFactor(float inside) {
    // Turns the share of a piece inside its entry cell into a width factor. From 0 to 0.25 inside
    // it is 0.7; above that it grows in a straight line, about 0.715 at 0.5 and 1.045 at 1.
    const float s = 1.1f * inside;
    return s > 0.275f ? (s - 0.275f) * 0.45f / 0.75f + 0.55f : 0.7f;
}

const Position* BoardView::PortalSource(GameArea& board, int x, int y) {
    // Portal records are keyed by column plus 9 times row, so cell (4, 2) has key 22.
    const StageData::Portal* record = board.PortalMap.TryGetValue(x + 9 * y);
    if (!record) {
        // A portal flag without its record: no mirror and no feedback, said once per cell.
        const int index = x + 9 * y;
        if (std::find(m_portalWarned.begin(), m_portalWarned.end(), index) == m_portalWarned.end()) {
            // This runs from per-frame drawing, so reported cells are remembered to keep the log
            // from filling.
            m_portalWarned.push_back(index);
            GameDebug::LogError("BoardView", "portal cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                                 ") has no portal record");
        }
        return nullptr;
    }
    // The pointer leads into the board's own record, so it must not be kept past a change of the
    // portal map.
    return record->from.IsAvailable() ? &record->from : nullptr;
}

void BoardView::PortalFeedback(const Position& source) {
    const auto it = portalFromList.find(source);
    if (it == portalFromList.end() || !it->second) return;
    engine::Transform* ani = it->second->transform()->Find("Ani");
    auto* clip = ani ? ani->GetComponent<engine::Animation>() : nullptr;
    // A falling piece asks for this frame after frame. While the clip runs nothing is started, so
    // one passage gives one move and one puff, not one a frame.
    if (!clip || clip->IsPlaying("PortalMove")) return;
    clip->Play();
    auto fx = EffectManager::CreateEffect<ParticleEffect>("Effect_PortalUpMove");
    fx->SetTarget(it->second->transform(), false, false);
    fx->SetScale(100.0f, 100.0f, 1.0f);
    fx->Play();
}

void BoardView::VerticalEntry(GameArea& board, GameBlock& piece, int x, int y) {
    // Cells still to fall. The small 0.001 matters at whole cells: one cell above its target, t is
    // 0.999, so the share inside comes out as 0.001. At exactly 1 it would be 1, and the piece
    // would show at full width before entering.
    const float t = -static_cast<float>(piece.y_move) / BoardGeometry::BLOCKHEIGHT - 0.001f;
    // The upper of the rows the piece covers. At 1.5 cells above row y, t is 1.499 and r is y - 2:
    // the piece spans rows y - 2 and y - 1.
    const int r = y - static_cast<int>(std::ceil(t));
    // A piece stays hidden until it reaches the row in targetY. The field is then set to -1, which
    // lifts the limit for the rest of the fall.
    if (r < piece.targetY) {
        piece.SetTransScale(engine::Vector3::zero());
        return;
    }
    piece.targetY = -1;
    // With its upper row on the board, the piece is wholly inside: full size, no mask, and no copy
    // at the portal.
    if (board.CellExists(x, r)) {
        ResetPieceScale(piece);
        piece.SetMaskAble(false);
        MirrorScale(piece, engine::Vector3::zero());
    } else if (board.CellExists(x, r + 1)) {
        // Only the lower row is on the board, so the piece is entering: the mask cuts the part
        // outside, and f is the share already inside. With t at 1.499, f is 0.501.
        piece.SetMaskAble(true);
        const float f = std::floor(t) - t + 1.0f;
        const float w = EntryWidthFactor(f);
        piece.SetTransScale({100.0f * w, 100.0f, 1.0f});
        if (board.HasFlag(x, y, GridFlag::Portal) && piece.m_mirrorTrans) {
            // While the piece enters here, its mirror sinks out of the source portal by the same
            // share and at the same width, so the two read as one piece passing through.
            if (const Position* p = PortalSource(board, x, y)) {
                PortalFeedback(*p);
                piece.m_mirrorTrans->gameObject()->SetActive(true);
                piece.m_mirrorTrans->localPosition = {Cx(p->x), -Cy(p->y) - (0.1f + f * GameBlock::blockSize), 0.0f};
                piece.m_mirrorTrans->localScale = {100.0f * w, 100.0f, 1.0f};
            }
        }
    } else {
        // Neither row is on the board: the piece is still above the entry and is not drawn.
        piece.SetTransScale(engine::Vector3::zero());
    }
    if (board.HasGridElement(x, y, GameElements::Foam)) {
        // The layer index is the same for the whole board, so it is looked up once per binding.
        if (m_foamLayer == 0) m_foamLayer = board.GetElementLayerIndex(GameElements::Foam);
        if (LayerItem* foam = m_cells->LayerAt(x, y, m_foamLayer)) foam->PlayAnimation("Bubble1Move", {});
    }
}

void BoardView::PathEntry(GameArea& board, GameBlock& piece, int x, int y) {
    const float mx = static_cast<float>(piece.x_move) / BoardGeometry::BLOCKWIDTH;
    const float my = static_cast<float>(piece.y_move) / BoardGeometry::BLOCKWIDTH;
    // Rounds away from the target to the farthest cell the piece covers: from column 4 an offset
    // of 0.3 cells gives 5, and -0.3 gives 3. A zero offset gives the cell itself.
    const auto far = [](int c, float m) {
        return m >= 0.0f ? c + static_cast<int>(std::ceil(m)) : c - static_cast<int>(std::ceil(-m));
    };
    const int fx = far(x, mx), fy = far(y, my);
    // The farthest covered cell is on the board, so no part of the piece is entering. The mask
    // state is left as it is.
    if (board.CellExists(fx, fy)) return;
    int nx = fx, ny = fy;
    // Steps back one cell toward the target along the larger offset. The piece is entering only if
    // that cell is on the board; otherwise it is still fully outside and nothing changes.
    const bool horizontal = std::fabs(mx) > std::fabs(my);
    if (horizontal) nx = mx > 0.0f ? fx - 1 : fx + 1;
    else ny = my > 0.0f ? fy - 1 : fy + 1;
    if (!board.CellExists(nx, ny)) return;
    piece.SetMaskAble(true);
    const float m = horizontal ? std::fabs(mx) : std::fabs(my);
    if (!board.HasFlag(x, y, GridFlag::Portal) || !piece.m_mirrorTrans) return;
    const Position* p = PortalSource(board, x, y);
    if (!p) return;
    PortalFeedback(*p);
    piece.m_mirrorTrans->gameObject()->SetActive(true);
    const float frac = m - std::floor(m);
    engine::Vector3 pos{Cx(p->x), -Cy(p->y), 0.0f};
    // On a whole-cell offset the mirror sits at the source's centre. Otherwise it has moved out by
    // the rest of the cell: with 0.25 left to go, d is 0.1 plus 0.75 of a block.
    if (frac != 0.0f) {
        const float d = 0.1f + (1.0f - frac) * GameBlock::blockSize;
        std::vector<Position> open;
        const Position around[] = {Position(p->x, p->y - 1), Position(p->x + 1, p->y), Position(p->x, p->y + 1),
                                   Position(p->x - 1, p->y)};
        for (const Position& n : around)
            if (!board.CellExists(n.x, n.y)) open.push_back(n);
        // The mirror leaves through the source's single side without a board cell. Local y grows
        // upward, so an exit below subtracts d.
        if (open.size() == 1) {
            const Position n = open.front();
            if (n.x == p->x) pos.y += n.y > p->y ? -d : d;
            else pos.x += n.x > p->x ? d : -d;
        } else {
            // With no single open side, the mirror moves away from the cell that feeds the source:
            // fed from above it goes down. No feeding cell is read as grid index 0.
            const auto& data = board.GridDatas[static_cast<std::size_t>(p->x)][static_cast<std::size_t>(p->y)];
            const int from = data && data->Path && !data->Path->fromGrids.empty() ? data->Path->fromGrids[0] : -1;
            const Position q = Position::CreatePosition(std::max(0, from));
            if (q.x == p->x) pos.y += q.y > p->y ? d : -d;
            else pos.x += q.x > p->x ? -d : d;
        }
    }
    piece.m_mirrorTrans->localPosition = pos;
}

void BoardView::DrawGraphics(GameArea& board) {
    // Flights run on the engine clock and do not depend on the pieces, so they move before the
    // cells are looked at.
    UpdateFlights(engine::Time::time());
    if (board.m_creamGrowPos.IsAvailable()) {
        ProcessGridSprites(board, board.m_creamGrowPos.x, board.m_creamGrowPos.y);
        // The grown cream cell is a one-time request: its cell is redrawn and the position
        // cleared, so the next frame does not redraw it.
        board.m_creamGrowPos = Position::UnAvailablePos;
    }
    for (int x = BoardGeometry::BlockXStart; x <= BoardGeometry::BlockXEnd; ++x) {
        for (int y = BoardGeometry::BlockYStart; y <= BoardGeometry::BlockYEnd; ++y) {
            if (!board.CellExists(x, y)) continue;
            // The cast gives null for an empty cell and for a block without a view; both are
            // skipped.
            auto* piece = dynamic_cast<GameBlock*>(board.m_blocks[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
            if (!piece) continue;
            // The state is read before the piece's own Update, and the branches below use this
            // copy even if Update changes the state. Pieces being merged, destroyed or turned into
            // a bomb are skipped and keep their last position; an eaten piece is still drawn when
            // a rainbow hit it.
            const BlockState s = piece->m_state;
            if (s == BlockState::GenerateBomb || s == BlockState::Merging || s == BlockState::Destorying ||
                s == BlockState::Destory)
                continue;
            if (s == BlockState::Eating && piece->hitBy != HitType::Rainbow) continue;
            piece->Update();
            if (s == BlockState::Moving || s == BlockState::MovingEnd) {
                if (!piece->mainIcon || !piece->mainIcon->sprite) continue;
                if (board.UsePathDrop) {
                    // A zero offset means the piece has arrived, so the size and mask of its entry
                    // are undone here.
                    if (piece->x_move == 0 && piece->y_move == 0) {
                        ResetPieceScale(*piece);
                        piece->SetMaskAble(false);
                    } else {
                        PathEntry(board, *piece, x, y);
                    }
                } else if (piece->y_move < 0 && piece->x_move == 0) {
                    VerticalEntry(board, *piece, x, y);
                } else {
                    ResetPieceScale(*piece);
                    piece->SetMaskAble(false);
                    MirrorScale(*piece, engine::Vector3::zero());
                }
            }
            // Comes after the entry drawing, which may still place the mirror in the piece's last
            // moving frame.
            if ((s == BlockState::Normal || s == BlockState::MovingEnd) && piece->m_mirrorTrans) piece->DestroyMirror();
            // The offset is added before the sign is turned, since it is counted in board
            // direction: a y_move of -50 puts the piece 50 units higher on screen.
            piece->SetTransPosition({Cx(x) + static_cast<float>(piece->x_move),
                                     -(Cy(y) + static_cast<float>(piece->y_move)), 0.0f});
        }
    }
    // Runs after the loop because the loop sets the mask flags and drops mirrors.
    UpdateZoneMask(board);
}

// Keeps the sprite mask on only while some piece is masked or has a mirror. The first such piece
// ends the search, and the component is written only when the answer changes.
void BoardView::UpdateZoneMask(GameArea& board) {
    if (!m_zoneMask) return;
    bool used = false;
    for (const auto& column : board.m_blocks) {
        for (LogicBlock* block : column) {
            const auto* piece = dynamic_cast<const GameBlock*>(block);
            if (piece && (piece->m_masked || piece->m_mirrorTrans)) {
                used = true;
                break;
            }
        }
        if (used) break;
    }
    if (m_zoneMask->enabled() != used) m_zoneMask->SetEnabled(used);
}

// ---- Board effects ----

engine::Vector3 BoardView::EffectPoint(int x, int y) {
    // Effects stand on whole units: a centre at 82.5 becomes 82, cut toward zero on both axes.
    return {std::trunc(Cx(x)), -std::trunc(Cy(y)), 0.0f};
}

// Shows a pooled effect after `delay` and returns it after `delay` plus `lifetime`, both counted
// from this call: 0.3 and 0.5 give 0.8 seconds in all. Negative times count as 0. True means that
// the effect was taken from the pool, not that it is visible yet.
bool BoardView::PlayTimedEffect(const std::string& name, engine::Vector3 local, float rotationZ, engine::Vector3 scale,
                                float delay, float lifetime, const std::string& clip) {
    if (!Loaded()) return false;
    engine::GameObject* fx = m_pool.CreateTemplate(name, CacheLevel::NoRelease, true);
    if (!fx) return false;
    fx->transform()->SetParent(m_particleNode, false);
    fx->transform()->localPosition = local;
    fx->transform()->localScale = scale;
    fx->transform()->SetLocalEulerAngles({0.0f, 0.0f, rotationZ});
    fx->SetActive(false);
    m_effects.push_back(fx);
    engine::Ref<engine::GameObject> ref(fx);
    const auto show = [this, ref, clip]() {
        engine::GameObject* o = ref.get();
        // An object already given back is no longer in m_effects, so a late timer neither shows it
        // nor, below, returns it to the pool twice.
        if (!o || std::find(m_effects.begin(), m_effects.end(), o) == m_effects.end()) return;
        o->SetActive(true);
        if (clip.empty()) return;
        auto* anim = o->GetComponent<engine::Animation>();
        if (anim && anim->GetClip(clip)) anim->Play(clip);
        else GameDebug::LogError("BoardView", "the effect " + o->name() + " has no clip " + clip);
    };
    // Without a delay the effect shows within this call instead of waiting for a timer.
    if (delay > 0.0f) Timer::AddDelayFunc(delay, show);
    else show();
    Timer::AddDelayFunc(std::max(0.0f, delay) + std::max(0.0f, lifetime), [this, ref]() {
        engine::GameObject* o = ref.get();
        const auto it = std::find(m_effects.begin(), m_effects.end(), o);
        if (!o || it == m_effects.end()) return;
        m_effects.erase(it);
        m_pool.BackToPool(o, BackPoolMode::HideReset);
    });
    return true;
}

void BoardView::PlayGameAreaShakeAgile(const std::string& agileName, float delay) {
    // An empty name is accepted and does nothing, which is what ShakeFor gives for effects without
    // a shake.
    if (!Loaded() || agileName.empty()) return;
    AgileManager::Mode2(agileName, m_root->gameObject()).Delay(std::max(0.0f, delay)).Play();
}

std::string BoardView::ShakeFor(const std::string& effect) {
    if (effect == "Effect_DoubleBomb") return "BombShake";
    if (effect == "EatEffect_Bomb") return "BombShake1";
    return {};
}

bool BoardView::IsNeedShowIceEffect(bool playing, bool nothingMoving, const GameArea& board, float now,
                                    float lastGlow, float interval) {
    // The glow needs strictly more than `interval` since the last one.
    if (!playing || !nothingMoving || !(now - lastGlow > interval)) return false;
    bool iceTarget = false;
    for (const auto& item : board.CollectTargets) {
        const int left = item.targetNum - item.currentNum;
        // An unfinished IceBox target forbids the glow wherever it stands in the list, so the loop
        // must run to the end and cannot stop at a matching Ice target.
        if (item.target == GameElements::IceBox && left > 0) return false;
        // Ice counts when fewer than 6 are left: 15 of 20 collected leaves 5 and glows, while 14
        // leaves 6 and does not.
        if (item.target == GameElements::Ice && left < 6) iceTarget = true;
    }
    return iceTarget;
}

void BoardView::ShowIceEffect(GameArea& board, bool playing, const std::function<bool()>& nothingMoving) {
    if (!Loaded() || !playing) return;
    const float now = Timer::s_currentGameTime;
    const float interval = MatchConfig::InstanceOrDefault().IceEffectInterval;
    // The cheap tests first: the board's stillness is asked last.
    if (!IsNeedShowIceEffect(true, true, board, now, m_lastIceEffectTime, interval)) return;
    if (!nothingMoving || !nothingMoving()) return;
    // The time is noted only when the glow really runs, so a board that is still moving is asked
    // again next frame instead of losing its turn.
    m_lastIceEffectTime = now;
    for (int x = BoardGeometry::BlockXStart; x <= BoardGeometry::BlockXEnd; ++x)
        for (int y = BoardGeometry::BlockYStart; y <= BoardGeometry::BlockYEnd; ++y)
            if (board.HasGridElement(x, y, GameElements::Ice))
                PlayTimedEffect("Effect_IcecubeGlow", EffectPoint(x, y), 0.0f, GameBlock::BLOCK_SCALE, 0.0f, kIceGlowSeconds);
}

void BoardView::PlayPathEffect(GameArea& board, bool playing) {
    if (!Loaded() || !board.UsePathDrop || !playing) return;
    const float now = Timer::s_currentGameTime;
    // The wait covers the longest path as well as the interval: a longest path of 10 cells adds
    // 0.8 seconds, so one round of smoke can finish before the next begins.
    if (now - m_lastPathEffectTime < m_pathEffectInterval + static_cast<float>(board.maxPathLength) * kSmokeSecondsPerCell)
        return;
    // Set before the puffs are made, so a missing template is retried after a full wait and not
    // each frame.
    m_lastPathEffectTime = now;
    for (const auto& [start, points] : board.m_pathEffectData) {
        if (points.empty()) continue;
        engine::GameObject* puff = m_pool.CreateTemplate("Effect_Windsmoke", CacheLevel::NoRelease, true);
        if (!puff) return;  // one error line from the pool; no smoke this round
        engine::Transform* t = puff->transform();
        t->SetParent(m_particleNode, false);
        t->localScale = GameBlock::BLOCK_SCALE;
        t->localPosition = points.front();
        puff->SetActive(true);
        if (auto* ps = puff->GetComponent<engine::ParticleSystem>()) ps->Play();
        // The release kills the tween before the view goes, so its completion never outlives it.
        engine::Tween tween = engine::Tweens::LocalPath(t, points, static_cast<float>(points.size()) * kSmokeSecondsPerCell,
                                                        engine::PathType::Linear, 10);
        tween.OnComplete([this, puff] {
            // The puff is found by its object, because its place in the list shifts as others
            // finish.
            const auto it = std::find_if(m_smoke.begin(), m_smoke.end(), [puff](const Puff& p) { return p.object == puff; });
            if (it == m_smoke.end()) return;
            m_smoke.erase(it);
            m_pool.BackToPool(puff, BackPoolMode::HideReset);
        });
        m_smoke.push_back({puff, tween});
    }
}

void BoardView::ReleaseEffects() {
    for (engine::GameObject* o : m_effects) m_pool.BackToPool(o, BackPoolMode::HideReset);
    m_effects.clear();
    // The list is emptied before the tweens are killed, so a completion that ran during the loop
    // would find nothing to return and no puff would be pooled twice.
    std::vector<Puff> smoke = std::move(m_smoke);
    m_smoke.clear();
    for (Puff& p : smoke) {
        // Killed without completing: the tween must stop moving the object before the pool can
        // lend it out again.
        p.tween.Kill(false);
        m_pool.BackToPool(p.object, BackPoolMode::HideReset);
    }
    for (const Flight& f : m_flights) m_pool.BackToPool(f.object, BackPoolMode::HideReset);
    m_flights.clear();
}

bool BoardView::FlyIcon(const std::string& icon, engine::Vector3 from, engine::Vector3 to, float start, float duration) {
    return FlyObject("Effect_CollectFly", {}, icon, from, to, start, duration);
}

engine::GameObject* BoardView::TakeFlight(const std::string& templateName, engine::Vector3 from) {
    if (!Loaded()) return nullptr;
    engine::GameObject* fly = m_pool.CreateTemplate(templateName, CacheLevel::NoRelease, true);
    if (!fly) return nullptr;
    fly->transform()->SetParent(m_particleNode, false);
    // `from` is a world point, so it is set after the object has its parent. The object stays
    // hidden until UpdateFlights reaches its start time.
    fly->transform()->SetPosition(from);
    fly->transform()->localScale = GameBlock::BLOCK_SCALE;
    fly->SetActive(false);
    return fly;
}

engine::Vector3 BoardView::OnBoard(engine::Vector3 point) {
    // Flights fly under the board's particle node and are drawn by the board's camera, while
    // their targets on the top bar are given in the interface's world, far from the board. Such
    // a point is turned into the board's world through the screen, so the flight ends where the
    // slot is seen instead of flying off the board through the interface's origin.
    const engine::Camera* board = GlobalVars::cameraGame;
    const engine::Camera* ui = GlobalVars::cameraUI;
    if (!board || !ui || board == ui) return point;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const auto onScreen = [w, h](engine::Vector3 s) { return s.x >= 0.0f && s.x <= w && s.y >= 0.0f && s.y <= h; };
    // A point the board camera already shows is taken as a board point and left alone. Only a
    // point outside that view is tried with the interface camera, and one that neither shows is
    // returned unchanged.
    if (onScreen(board->WorldToScreenPoint(point))) return point;
    const engine::Vector3 screen = ui->WorldToScreenPoint(point);
    if (!onScreen(screen)) return point;
    engine::Vector3 carried = board->ScreenToWorldPoint(screen);
    // The conversion through the screen sets its own depth, so the original z is put back.
    carried.z = point.z;
    return carried;
}

bool BoardView::FlyObject(const std::string& templateName, const std::string& clip, const std::string& icon,
                          engine::Vector3 from, engine::Vector3 to, float start, float duration) {
    from = OnBoard(from);
    to = OnBoard(to);
    engine::GameObject* fly = TakeFlight(templateName, from);
    if (!fly) return false;
    if (!icon.empty())
        AppExtensions::SetSprite(AppExtensions::FindComponent<engine::SpriteRenderer>(fly->transform(), "GameElem"), icon);
    // `start` is a moment on the engine clock that DrawGraphics passes to UpdateFlights, not a
    // delay. The flight has one leg, from share 0 to share 1 of its duration.
    m_flights.push_back({fly, clip, {from, to}, {0.0f, 1.0f}, start, std::max(0.0f, duration)});
    return true;
}

bool BoardView::FlyAlong(const std::string& templateName, const std::string& clip,
                         const std::vector<engine::Vector3>& points, const std::vector<float>& arrivals, float start,
                         float duration) {
    return FlyAlongObject(templateName, clip, points, arrivals, start, duration) != nullptr;
}

engine::GameObject* BoardView::FlyAlongObject(const std::string& templateName, const std::string& clip,
                                              const std::vector<engine::Vector3>& points,
                                              const std::vector<float>& arrivals, float start, float duration) {
    // A path needs two points or more, one arrival per point, the first at 0, and no arrival
    // earlier than the one before or above 1. Arrivals are shares of the duration. The last may be
    // below 1: with 0, 0.5 and 0.8 the object waits at its end for the final fifth.
    bool wellFormed = points.size() >= 2 && arrivals.size() == points.size() && arrivals.front() == 0.0f;
    for (std::size_t i = 1; wellFormed && i < arrivals.size(); ++i)
        wellFormed = arrivals[i] >= arrivals[i - 1] && arrivals[i] <= 1.0f;
    if (!wellFormed) {
        GameDebug::LogError("BoardView", "the path of " + templateName + " is not well formed; it does not fly");
        return nullptr;
    }
    std::vector<engine::Vector3> onBoard = points;
    for (engine::Vector3& p : onBoard) p = OnBoard(p);
    engine::GameObject* fly = TakeFlight(templateName, onBoard.front());
    if (!fly) return nullptr;
    m_flights.push_back({fly, clip, std::move(onBoard), arrivals, start, std::max(0.0f, duration)});
    // The object still belongs to the flight, which returns it to the pool at its end, so the
    // caller must not use it after that.
    return fly;
}

engine::Vector3 BoardView::FlightPoint(const Flight& f, float t) {
    // Two-point flights do not read their arrivals: the easing covers the whole duration, and
    // halfway in time the object is already at 0.75 of the way.
    if (f.points.size() == 2) {
        // Eased out: quick from the cell, slowing into the slot.
        const float e = 1.0f - (1.0f - t) * (1.0f - t);
        return f.points[0] + (f.points[1] - f.points[0]) * e;
    }
    std::size_t i = 1;
    while (i + 1 < f.points.size() && t > f.arrivals[i]) ++i;
    // The leg is the first whose arrival is not yet passed, or the last one. With arrivals 0, 0.4
    // and 1, t = 0.7 falls in the second leg at u = 0.5. Two equal arrivals make a leg of no
    // length, which jumps to its end.
    const float span = f.arrivals[i] - f.arrivals[i - 1];
    const float u = span > 0.0f ? std::clamp((t - f.arrivals[i - 1]) / span, 0.0f, 1.0f) : 1.0f;
    return f.points[i - 1] + (f.points[i] - f.points[i - 1]) * u;
}

void BoardView::UpdateFlights(float now) {
    // The index moves on only for flights that stay; after an erase the next flight already stands
    // at i.
    for (std::size_t i = 0; i < m_flights.size();) {
        Flight& f = m_flights[i];
        if (now < f.start) {
            ++i;
            continue;
        }
        // A flight with no duration is over at its start, so it goes back to the pool without
        // being shown.
        const float t = f.duration > 0.0f ? std::min(1.0f, (now - f.start) / f.duration) : 1.0f;
        if (t >= 1.0f) {
            m_pool.BackToPool(f.object, BackPoolMode::HideReset);
            m_flights.erase(m_flights.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // True only on the flight's first drawn frame, so its clip is started once.
        if (!f.object->activeSelf()) {
            f.object->SetActive(true);
            if (!f.clip.empty())
                if (auto* anim = AppExtensions::FindComponent<engine::Animation>(f.object->transform(), "Ani")) anim->Play(f.clip);
        }
        f.object->transform()->SetPosition(FlightPoint(f, t));
        ++i;
    }
}

// Counts timed effects only, including those still waiting for their delay; smoke puffs and
// flights are not in it.
int BoardView::LiveEffects() const { return static_cast<int>(m_effects.size()); }

// Lists the cells in the square ring around an eaten area, with a push away from the centre and a
// start time that grows with distance. The eaten square itself gets no bump.
std::vector<BoardView::Bump> BoardView::BumpRing(int x, int y, int eatRange, int impactRange, float delay, float interval,
                                                 const std::function<bool(int, int)>& canDrop) {
    std::vector<Bump> bumps;
    const int r = eatRange + impactRange;
    for (int i = x - r; i <= x + r; ++i) {
        for (int j = y - r; j <= y + r; ++j) {
            // Distance is the larger of the two offsets, so rings are square and diagonal
            // neighbours are at 1.
            const int d = std::max(std::abs(i - x), std::abs(j - y));
            if (d <= eatRange || d > r || !GameArea::CheckPosAvailable(i, j) || !canDrop(i, j)) continue;
            // The push weakens toward the rim. With eatRange 1 and impactRange 2, the cell two to
            // the right gets 50 x 2 = 100 and starts at delay + 2 intervals; the one three to the
            // right gets 25 x 3 = 75 and starts one interval later.
            const float factor = d == r ? 25.0f : (d == r - 1 ? 50.0f : 100.0f);
            bumps.push_back({Position(i, j), {factor * static_cast<float>(i - x), factor * static_cast<float>(j - y)},
                             delay + interval * static_cast<float>(d)});
        }
    }
    return bumps;
}

// Gives the beam's turn in degrees, from 0 up to 360, and its length. A target straight above
// gives 0, one to the left 90, and one to the right 270.
std::pair<float, float> BoardView::RainbowBeam(const Position& from, const Position& to) {
    // The view positions: y grows upward on screen.
    const float dx = Cx(to.x) - Cx(from.x);
    const float dy = -(Cy(to.y) - Cy(from.y));
    // The beam is drawn along its local +y: it is turned from straight up toward the target.
    float angle = std::atan2(dy, dx) * 180.0f / 3.14159265358979f - 90.0f;
    while (angle < 0.0f) angle += 360.0f;
    // The length is counted in cells, at 100 per cell, not in view units: 3 columns and 4 rows
    // apart is 5 cells, so 500.
    const float cells = std::sqrt(static_cast<float>((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y)));
    return {angle, cells * 100.0f};
}
