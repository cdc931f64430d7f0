#pragma once
// The component on the root of every window that plays the window's show, hide and idle
// animations. It is an animated object that plays its own Agile for the root and, in the same
// play, the Agiles of the window's marked parts (animated objects with an id), as the window's
// schema lists them; it counts what it started and raises OnWindowPlayOver once everything has
// finished. It also carries the window's layer and a test flag.
//
// Content faults never hold a window open: a schema id that names no schema plays nothing (the
// play is over at once, one error line per window); a part the window lacks is skipped for this
// window only (one line per window and part); a part whose play loops, or is over as soon as it
// starts, counts neither as started nor finished; and when the root plays nothing, the play is
// over when the counted parts are.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Event.h"
#include "presentation/agile/UIAgileObject.h"

enum class UIWindowAnimationType { Show = 0, Hide = 1, Idle = 2, Click = 3, Customer = 4 };

class UIWindowAnimation : public UIAgileObject {
public:
    enum class LayerType { Normal = 0, PopUp = 1 };

    UIWindowAnimation() = default;
    // A copy carries the editor settings only.
    UIWindowAnimation(const UIWindowAnimation& other);

    // The schema id of windows with UseDefaultAnimation; empty until the game sets it.
    static inline std::string DefaultAnimation;

    LayerType layerType = LayerType::Normal;
    bool IsTestMode = false;
    bool UseDefaultAnimation = false;

    engine::Event<> OnWindowPlayOver;

    // Collects the window's marked parts once. Two parts with one id throw (naming the window
    // and the id), which ends the window's bind.
    void BindWindow();
    void Play(UIWindowAnimationType type);
    using UIAgileObject::Play;

    int playingCount() const { return m_playingCount; }
    int playedCount() const { return m_playedCount; }

protected:
    void OnComplete() override;

private:
    // One part's play: whether it was counted, and whether it ended before it could be.
    struct PartPlay {
        bool counted = false;
        bool finished = false;
    };
    void CountOne();
    void RaiseOver();

    std::map<std::string, engine::Ref<UIAgileObject>> m_agiles;
    bool m_bound = false;
    UIWindowSchema* m_windowData = nullptr;
    bool m_schemaMissingLogged = false;
    std::set<std::string> m_lostParts;
    bool m_rootCounted = false;
    int m_playingCount = 0;
    int m_playedCount = 0;
};

// An empty marker component that window templates may carry.
class UILayerCheck final : public engine::Component {};
