/*
 * Draws obstacles of one cell each through subclasses of LayerItem. A view is built for a board
 * position, names its layer through GetLayerType, and is then driven through the base interface:
 * RefreshGraphics hands over element, colour and hp, and PlayAnimation runs its clips. The views
 * keep references to the parts of their own template, so no drawing state is shared between two
 * views. For outlines that depend on the group, NeighbourFlags turns a membership test into eight
 * flags around a cell. LayerItemClip is the common base of the views built around one clip player.
 */
#pragma once
// Layer views of obstacles that stand on one cell each. Three of them draw one cell of a connected
// group and shape their outline from the group's other cells (link, cups group, glass box); the
// others are single obstacles with their own pictures and clips.

#include <array>
#include <vector>

#include "match/views/layers/LayerItemsMulti.h"

// The eight neighbours of a group cell that belong to the same group.
struct NeighbourFlags {
    // A default-made value has no neighbour set, which describes a cell that stands alone in its
    // group.
    bool up = false, down = false, left = false, right = false;
    bool upLeft = false, upRight = false, downLeft = false, downRight = false;
    // Flags of (x, y) from a membership test.
    template <class Member>
    static NeighbourFlags Of(int x, int y, Member&& member) {
        // No range check is made here, so the test must itself answer for cells outside the board:
        // for (0, 0) it is asked about (-1, -1). It is called eight times, so it must stay usable
        // after the first call. The cell itself is not tested.
        NeighbourFlags f;
        // Rows grow downwards: up is y - 1 and down is y + 1. For cell (3, 4), up tests (3, 3) and
        // downRight tests (4, 5).
        f.up = member(x, y - 1);
        f.down = member(x, y + 1);
        f.left = member(x - 1, y);
        f.right = member(x + 1, y);
        // The diagonals are tested on their own and not deduced from the sides. Up and left can
        // both be set while upLeft is not, and an outline needs that difference to tell a notched
        // corner from a filled one.
        f.upLeft = member(x - 1, y - 1);
        f.upRight = member(x + 1, y - 1);
        f.downLeft = member(x - 1, y + 1);
        f.downRight = member(x + 1, y + 1);
        return f;
    }
};

// One cell of a link. The line and the wave have refresh methods without arguments beside
// RefreshGraphics, so a caller can redraw them when a neighbour changes without supplying element,
// colour or hp again.
class LayerItemLink : public LayerItem {
public:
    explicit LayerItemLink(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Link; }
    void SetSortOrder(int sort) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    void RefreshLinkLine();
    void RefreshWave();
    bool Inited() const { return inited; }

private:
    // Const, so it cannot update m_hasGroup; the cached flag has to be set by a method that is not
    // const.
    bool HasGroup() const;
    bool m_hasGroup = false;
    layerviews::TRef Left_Up_In, Right_Up_In, Left_Down_In, Right_Down_In;
    layerviews::TRef Left_Up_For_Left;
    layerviews::TRef Right_Down_For_Down_And_Right_Down;
    layerviews::TRef Right_Down_For_Down;
    layerviews::TRef Left_Down_For_Down_And_Left_And_Left_Down;
    layerviews::TRef Left_Down_For_Left;
    layerviews::TRef Left_Down_For_Down;
    layerviews::TRef Left_Down_For_Left_And_Left_Down;
    layerviews::TRef Left_Down_For_Down_And_Left_Down;
    layerviews::TRef Left_Down_For_Down_And_Left;
    std::array<layerviews::TRef, 3> waves;
    bool inited = false;
    layerviews::SRef icon;
    layerviews::GRef front;
    layerviews::GRef bg;
    layerviews::TRef frontNode;
};

class LayerItemCupsGroup : public LayerItem {
public:
    explicit LayerItemCupsGroup(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::CupsGroup; }
    void SetSortOrder(int sort) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    // Overrides the overload with a delay, where other views in this header override the one with
    // onFinish. Declaring one overload hides the base's others by name, so the using-declaration
    // after it must stay or calls with other arguments stop compiling.
    float PlayAnimation(float delay, const std::string& animName) override;
    using LayerItem::PlayAnimation;

private:
    // Points to const data: the view can read the group's stage data but not change it.
    const StageData::CupsGroup* Group() const;
    layerviews::ARef animation;
    layerviews::TRef up, upLeftAdd, down, downLeftAdd, left, leftDownAdd, right, rightDownAdd;
    layerviews::TRef left_up_in, right_up_in, left_down_out, left_down_in, left_down_forLeftAndLeftDown,
        left_down_forDownAndLeftDown, right_down_in, right_down_forDownAndRightDown;
    layerviews::TRef bgLeftAdd, bgDownAdd;
    layerviews::TRef cup;
    bool inited = false;
};

class LayerItemGlassBox : public LayerItem {
public:
    explicit LayerItemGlassBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::GlassBox; }
    // Adds nothing to the base's sorting. The order that depends on the row goes through
    // RefreshOrder, which takes y.
    void SetSortOrder(int sort) override { LayerItem::SetSortOrder(sort); }
    void RefreshOrder(int y) override;
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    void SetActive(bool active) override;
    void ProcessAngles();
    // Static and taking just a cell, so it can be asked about cells that have no view. Its shape,
    // (x, y) to bool, is also the one NeighbourFlags::Of expects of a membership test.
    static bool HasElement(int x, int y);
    // The id counts in the same numbers as Angle, so it starts at 2 and is not an index into the
    // angles array.
    void SetAngleActive(int id, bool active);
    // Corner piece id (2 to 16), or null.
    engine::Transform* Angle(int id) const;

private:
    layerviews::TRef collectItem;
    layerviews::TRef collectItem1;
    bool hasItem = false;
    // One slot for each id from 2 to 16: 16 - 2 + 1 = 15. A new corner id needs this size changed
    // with it.
    std::array<layerviews::TRef, 15> angles;
    std::array<layerviews::TRef, 4> hps;
};

class LayerItemFourFlower : public LayerItem {
public:
    explicit LayerItemFourFlower(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::FourFlower; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;

private:
    std::array<layerviews::SRef, 4> flowersColors;
    layerviews::ARef anim;
};

class LayerItemPalette : public LayerItem {
public:
    explicit LayerItemPalette(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Palette; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    // Takes a slot index and not a colour. The fill, clip and particle arrays have five entries
    // each, so the index must stay within 0 to 4; std::array's [] does not check it.
    void PlayHitEffect(int index);

private:
    layerviews::SRef bg;
    std::array<layerviews::SRef, 5> fillColor;
    layerviews::ARef bgAnim;
    std::array<layerviews::ARef, 5> colorAnims;
    std::array<layerviews::PRef, 5> colorParticles;
};

class LayerItemFoam : public LayerItem {
public:
    explicit LayerItemFoam(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Foam; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    // Switches between the still and the animated picture; StaticMode reports the mode last
    // stored.
    void ChangeStaticMode(bool isStatic);
    bool StaticMode() const { return m_static; }

private:
    layerviews::SRef staticIcon;
    std::array<layerviews::SRef, 7> icons;
    layerviews::ARef animation;
    int currentHp = 0;
    // A new view starts in static mode, before any call to ChangeStaticMode.
    bool m_static = true;
};

class LayerItemSuslicks : public LayerItem {
public:
    explicit LayerItemSuslicks(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Susliks; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    // Takes no hp, so it has to work from what the view stores or can look up for itself.
    void SetIcon();
    bool PlayingAgile() const { return playingAgile; }

private:
    // Const, so reading the hp through it leaves curHp as it was. The two can differ until a
    // method stores the new value.
    int SusliksHp() const;
    layerviews::TRef m_animObj;
    layerviews::TRef m_collect;
    layerviews::TRef m_close;
    layerviews::TRef m_open;
    layerviews::PRef m_light;
    int curHp = 0;
    bool playingAgile = false;
};

class LayerItemCage : public LayerItem {
public:
    explicit LayerItemCage(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Cage; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;

private:
    layerviews::ARef animation;
    // A vector, unlike the two fixed chain nodes: the number of ring nodes is not settled at
    // compile time, so loops must use its size.
    std::vector<layerviews::TRef> ring;
    std::array<layerviews::TRef, 2> chain;
};

class LayerItemBlueBasket : public LayerItem {
public:
    explicit LayerItemBlueBasket(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::BlueBasket; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
    // Overridden so that code waiting through the base interface gets this view's own answer about
    // running clips.
    bool IsAnimaPlaying() const override;

private:
    layerviews::ARef animation;
    layerviews::TRef coverHp2, coverHp3, coverClose;
};

class LayerItemHat : public LayerItem {
public:
    explicit LayerItemHat(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Hat; }
    // Deliberately empty: a change of element, colour or hp does not alter the hat, whose look
    // changes through PlayAnimation.
    void RefreshGraphics(GameElements, TBlockColor, int) override {}
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::ARef animation;
    layerviews::TRef Up, Down;
    bool hasPlayClose = false;
};

// A view whose hit plays a clip of its own player.
class LayerItemClip : public LayerItem {
public:
    // An empty default for views whose look does not follow hp. LayerItemCrucible,
    // LayerItemSeedBox and LayerItemGameAreaSeed override it again; the other clip views keep it.
    void RefreshGraphics(GameElements, TBlockColor, int) override {}

protected:
    // Protected, so the class serves just as a base. The derived view chooses the element and the
    // name for its clip player, as LayerItemEmitter does with "Ani".
    LayerItemClip(GameElements element, Position position, std::string_view player);
    // Protected and not private because the derived views play their clips on it from their own
    // PlayAnimation.
    layerviews::ARef animation;
};

class LayerItemDoogFood : public LayerItemClip {
public:
    explicit LayerItemDoogFood(Position position) : LayerItemClip(GameElements::DogFood, position, "") {}
    UseLayerType GetLayerType() const override { return UseLayerType::DogFood; }
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
};

class LayerItemCrucible : public LayerItemClip {
public:
    explicit LayerItemCrucible(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::Crucible; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::PRef m_TwinkleEffect;
    layerviews::PRef m_FlickeEffect;
    layerviews::TRef VFX;
};

class LayerItemSeedBox : public LayerItemClip {
public:
    explicit LayerItemSeedBox(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::SeedBox; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::TRef hp1, hp2, hp3;
};

class LayerItemEmitter : public LayerItemClip {
public:
    explicit LayerItemEmitter(Position position) : LayerItemClip(GameElements::Emitter, position, "Ani") {}
    UseLayerType GetLayerType() const override { return UseLayerType::Emitter; }
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
};

class LayerItemHardTiles : public LayerItemClip {
public:
    explicit LayerItemHardTiles(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::HardTiles; }
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;
};

class LayerItemGameAreaSeed : public LayerItemClip {
public:
    explicit LayerItemGameAreaSeed(Position position);
    UseLayerType GetLayerType() const override { return UseLayerType::GameAreaSeed; }
    void RefreshGraphics(GameElements element, TBlockColor color, int hp) override;
    float PlayAnimation(const std::string& animaName, std::function<void()> onFinish) override;
    using LayerItem::PlayAnimation;

private:
    layerviews::SRef m_HpShow;
};

class LayerItemTreasureMap : public LayerItem {
public:
    // Takes the element from the caller, where the other views here take just a position.
    // Everything but the layer type is the base's behaviour.
    LayerItemTreasureMap(GameElements element, Position position) : LayerItem(element, position) {}
    UseLayerType GetLayerType() const override { return UseLayerType::TreasureMap; }
};
