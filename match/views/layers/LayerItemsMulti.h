#pragma once
// Layer views of obstacles that cover more than one cell: the line obstacles that grow from an
// anchor (hard pipe, band tape, grow grass), the curtain, the 2 x 2 boxes and machines, the 3 x 3
// neon box, the two-cell rocket and the soft sweets. Each obstacle has one view, kept in the layer
// slot of its anchor cell, drawn from the obstacle's record.
//
// Records live in the board's lists and may be removed by the rules at any time, so a view keeps
// the record's anchor and looks the record up when it draws, never a pointer into a list.

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "match/views/layers/LayerItem.h"

#include "engine/ui/Text.h"

namespace layerviews {
using TRef = engine::Ref<engine::Transform>;
using SRef = engine::Ref<engine::SpriteRenderer>;
// A clip player by its node: the player is looked up when it is used, so a player that is added
// to the node after the view was built (by a clip system or a test) is found.
struct ARef {
    engine::Ref<engine::Transform> node;
    ARef() = default;
    ARef(engine::Transform* t) : node(t) {}  // NOLINT: a node converts to its player
    engine::Animation* get() const { return node ? node->GetComponent<engine::Animation>() : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
};
using PRef = engine::Ref<engine::ParticleSystem>;
using GRef = engine::Ref<engine::SortingGroup>;
}  // namespace layerviews

// The segments of a line obstacle's body.
class LayerItemLine : public LayerItem {
public:
    static constexpr int kMaxSegments = 14;
    int SegmentCount() const { return static_cast<int>(leafImg.size()); }
    engine::Transform* Segment(int i) const;
    engine::Transform* LengthGroup() const { return leafGroup.get(); }

protected:
    using LayerItem::LayerItem;
    // The segment node "Leaf" + (i + 2) of the template, or a copy of the body model under the
    // group named so.
    engine::Transform* FindOrCopySegment(const std::string& name);
    // Shows segment i while i < length - 1.
    void ShowSegmentsFor(int coverLength);
    // Slides the body one cell towards the head from cell n of the line to cell n - 1.
    float SlideBody(const std::string& agile, Position anchor, TDirection dir, int n, std::function<void()> onDone);

    layerviews::ARef animation;
    layerviews::SRef m_hp1;
    layerviews::TRef m_leaf;
    std::vector<layerviews::TRef> leafImg;
    layerviews::TRef leafGroup;
    layerviews::TRef LeafUnder;
};

class LayerItemHardPipe : public LayerItemLine {
public:
    // One body segment with its two star patterns and its shadow.
    struct HardPipeLeaf {
        layerviews::TRef m_trans;
        std::array<layerviews::TRef, 2> m_starA;
        std::array<layerviews::TRef, 2> m_starB;
        layerviews::ARef m_anim;
        layerviews::TRef m_shadow;
        void SetPosition(const engine::Vector3& pos);
        void SetShadowActive(bool active);
        void SetStar(bool aType);
        void SetActive(bool active);
        void PlayAnimation();
    };

    explicit LayerItemHardPipe(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::HardPipe; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

    const HardPipeLeaf& Leaf(int i) const { return m_leaves.at(static_cast<std::size_t>(i)); }
    engine::Transform* MaskScale() const { return maskScale.get(); }

private:
    void FitMask(int coverLength);
    Position m_anchor;
    TDirection m_dir = TDirection::EDir_Up;
    std::vector<HardPipeLeaf> m_leaves;
    layerviews::TRef maskScale;
};

class LayerItemBandTape : public LayerItemLine {
public:
    explicit LayerItemBandTape(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::BandTape; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    Position m_anchor;
    TDirection m_dir = TDirection::EDir_Up;
    layerviews::TRef Under;
    layerviews::TRef Turn;
    layerviews::TRef Off;
};

class LayerItemGrowGrass : public LayerItemLine {
public:
    explicit LayerItemGrowGrass(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::GrowGrass; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
};

class LayerItemCurtain : public LayerItem {
public:
    explicit LayerItemCurtain(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Curtain; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    bool Built() const { return m_built; }

private:
    void Build(int w, int h);
    void RefreshCollectTarget();
    bool m_found = false;
    bool m_built = false;
    int m_lastLeft = -1;
    layerviews::TRef curtainClose, perview, c_m, c_r, curtainBar, collectTrans;
    layerviews::TRef c_lt, c_lm, c_lb, c_mt, c_mm, c_mb, c_rt, c_rm, c_rb;
    layerviews::TRef b_m, b_r, b_l;
    layerviews::SRef collectIcon;
    engine::Ref<engine::Text> count;
    layerviews::TRef collectFinish;
    layerviews::ARef anim;
};

// The 2 x 2 obstacles share their placement at the footprint's centre.
class LayerItemSquare : public LayerItem {
public:
    void SetPosition(int x, int y) override;

protected:
    using LayerItem::LayerItem;
    float PlayAndCall(engine::Animation* player, const std::string& clip, std::function<void()> onFinish);
};

class LayerItemMachine : public LayerItemSquare {
public:
    explicit LayerItemMachine(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Machine; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    bool IsAnimaPlaying() const override;

private:
    layerviews::ARef animation;
    std::array<layerviews::TRef, 3> lights;
    std::array<layerviews::TRef, 3> hps;
    int lastHp = 0;
};

class LayerItemHardMachine : public LayerItemSquare {
public:
    explicit LayerItemHardMachine(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::HardMachine; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::ARef animation;
    std::array<layerviews::TRef, 5> hps;
};

class LayerItemIceBox : public LayerItemSquare {
public:
    explicit LayerItemIceBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::IceBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    bool PlayingAgile() const { return playingAgile; }

private:
    void StillPicture(int hp);
    layerviews::ARef animation;
    std::array<layerviews::TRef, 4> hps;
    int curHp = 0;
    bool playingAgile = false;
};

class LayerItemExplodeBox : public LayerItemSquare {
public:
    explicit LayerItemExplodeBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::ExplodeBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    bool IsAnimaPlaying() const override;

private:
    layerviews::ARef animation;
    std::array<layerviews::ARef, 8> animationCandle;
};

class LayerItemJuiceBox : public LayerItemSquare {
public:
    explicit LayerItemJuiceBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::JuiceBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    bool IsAnimaPlaying() const override;

private:
    layerviews::ARef animation;
    std::array<layerviews::TRef, 10> juices;
    layerviews::TRef cover;
};

class LayerItemFruitBox : public LayerItemSquare {
public:
    explicit LayerItemFruitBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::FruitBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    bool IsAnimaPlaying() const override;

private:
    layerviews::ARef animation;
    std::array<layerviews::TRef, 5> fruits;
    bool m_looked = false;
    bool m_found = false;
};

class LayerItemColorMachine : public LayerItemSquare {
public:
    explicit LayerItemColorMachine(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::ColorMachine; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;

private:
    std::array<layerviews::SRef, 4> colors;
    layerviews::ARef anim;
};

class LayerItemBowlingBox : public LayerItemSquare {
public:
    explicit LayerItemBowlingBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::BowlingBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::TRef door;
    layerviews::ARef animation;
    std::array<layerviews::TRef, 6> hplist;
};

class LayerItemMoleBox : public LayerItemSquare {
public:
    explicit LayerItemMoleBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::MoleBox; }
    // The base placement first; the refresh moves the view to the footprint's centre.
    void SetPosition(int x, int y) override { LayerItem::SetPosition(x, y); }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::ARef animation;
    layerviews::SRef icon;
};

class LayerItemNeonBox : public LayerItem {
public:
    explicit LayerItemNeonBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::NeonBox; }
    void SetPosition(int x, int y) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    std::array<layerviews::SRef, 9> neons;
    std::array<layerviews::SRef, 9> subNeons;
    layerviews::SRef bg;
    layerviews::SRef subBg;
    layerviews::SRef shadow;
    layerviews::TRef subIconGroup;
    bool m_found = false;
    int lastColorIndex = 0;
};

class LayerItemRocket : public LayerItem {
public:
    explicit LayerItemRocket(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Rocket; }
    void SetPosition(int x, int y) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;

private:
    layerviews::SRef imageRocket;
    engine::Ref<engine::Text> count;
    layerviews::PRef effect;
    layerviews::ARef animation;
    bool inited = false;
    int lastCount = -1;
    int m_refreshes = 0;
};

class LayerItemSoftSweets : public LayerItem {
public:
    explicit LayerItemSoftSweets(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::SoftSweets; }
    void SetPosition(int x, int y) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    engine::Animation* Player() const;
    layerviews::ARef animation;
    layerviews::ARef rightAni;
    layerviews::ARef leftAni;
    layerviews::ARef hp1Ani;
    layerviews::TRef MaxHp1;
    layerviews::TRef MaxHp4;
    layerviews::TRef MaxHp2;
};
