/*
 * Starts the animations a schema lists for a window's show, hide or idle and signals when the
 * counted ones are done. BindWindow gathers the parts by id and has to run before Play, which
 * finds its parts in that map. Play counts the root and the parts still running; their completions
 * meet in CountOne, which compares the two counters and raises OnWindowPlayOver. When nothing was
 * counted, Play raises the event itself before it returns.
 */
#include "presentation/windows/UIWindowAnimation.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "framework/tools/logging/GameDebug.h"
#include "presentation/agile/AgileDB.h"

namespace {

constexpr const char* kTag = "UIWindowAnimation";

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// The part map, cached schema and counters start at their defaults, so a copy has to be bound
// itself and does not point at the original's parts.
UIWindowAnimation::UIWindowAnimation(const UIWindowAnimation& other)
    : UIAgileObject(other),
      layerType(other.layerType),
      IsTestMode(other.IsTestMode),
      UseDefaultAnimation(other.UseDefaultAnimation) {}

void UIWindowAnimation::BindWindow() {
    if (m_bound) return;
    if (UseDefaultAnimation) id = DefaultAnimation;
    std::map<std::string, engine::Ref<UIAgileObject>> found;
    for (UIAgileObject* agile : GetComponentsInChildren<UIAgileObject>(true)) {
        if (IsBlank(agile->id)) continue;
        if (!found.emplace(agile->id, agile).second)
            throw std::runtime_error("window " + (gameObject() ? gameObject()->name() : std::string()) +
                                     " holds two animated parts with the id " + agile->id);
    }
    // Stored only after the whole scan, so a duplicate id leaves m_bound false and a later call
    // scans again.
    m_agiles = std::move(found);
    m_bound = true;
}

void UIWindowAnimation::Play(UIWindowAnimationType type) {
    AgileDB* db = AgileDB::Instance();
    const std::string rootName = gameObject() ? gameObject()->name() : std::string();
    // Looked up until it succeeds, then kept: a later change of id no longer matters.
    if (!m_windowData && db) m_windowData = db->GetWindowSchema(id);
    m_playingCount = 0;
    m_playedCount = 0;
    m_rootCounted = false;
    if (type == UIWindowAnimationType::Click || type == UIWindowAnimationType::Customer) return RaiseOver();
    if (!m_windowData) {
        if (!m_schemaMissingLogged) {
            m_schemaMissingLogged = true;
            GameDebug::LogError(kTag, rootName + " names the schema \"" + id + "\", which the animation data lacks; it plays nothing");
        }
        return RaiseOver();
    }
    // Copies: a play may start further plays whose callbacks read the schema again.
    const UIWindowSchema& schema = *m_windowData;
    const std::string root = type == UIWindowAnimationType::Show ? schema.Show
                             : type == UIWindowAnimationType::Hide ? schema.Hide
                                                                   : schema.Idle;
    const std::vector<UIWindowSchema::SubSchema> subs = type == UIWindowAnimationType::Show ? schema.ShowSubs
                                                        : type == UIWindowAnimationType::Hide ? schema.HideSubs
                                                                                              : schema.IdleSubs;
    if (!IsBlank(root) && db && db->Contains(root)) {
        UIAgileObject::Play(root);
        // Waiting for a looping root could hold the event back forever, so it is not counted.
        if (State != AnimState::Looping) {
            ++m_playingCount;
            m_rootCounted = true;
        }
    }
    for (const UIWindowSchema::SubSchema& sub : subs) {
        const auto it = m_agiles.find(sub.objectId);
        UIAgileObject* part = it == m_agiles.end() ? nullptr : it->second.get();
        if (!part) {
            if (m_lostParts.insert(sub.objectId).second)
                GameDebug::LogError(kTag, rootName + " lose agile " + sub.agile + " objectId:" + sub.objectId);
            continue;
        }
        if (!part->gameObject()->activeInHierarchy()) continue;
        auto play = std::make_shared<PartPlay>();
        engine::Ref<UIAgileObject> self(this);
        part->OnAllComplete([self, play] {
            // A completion inside part->Play arrives before counted is set; it is only noted, and
            // the test after Play then leaves the part out.
            if (!play->counted) {
                play->finished = true;
                return;
            }
            if (auto* owner = static_cast<UIWindowAnimation*>(self.get())) owner->CountOne();
        });
        part->Play(sub.agile);
        if (play->finished || part->State == AnimState::Looping) continue;
        play->counted = true;
        ++m_playingCount;
    }
    if (m_playingCount == 0) RaiseOver();
}

void UIWindowAnimation::OnComplete() {
    UIAgileObject::OnComplete();
    CountOne();
}

void UIWindowAnimation::CountOne() {
    ++m_playedCount;
    // With a root and two parts counted, m_playingCount is 3: completions one and two do nothing,
    // and the third raises the event if the root's State is Played.
    if (m_playedCount == m_playingCount && (!m_rootCounted || State == AnimState::Played)) RaiseOver();
}

void UIWindowAnimation::RaiseOver() { OnWindowPlayOver.Invoke(); }
