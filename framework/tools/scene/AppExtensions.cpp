/*
 * Implements the scene and value helpers as static functions that mostly work directly on the
 * objects passed in. The one state they share is m_parentIndex, which SetMemoryParent fills and
 * ResetMemoryParent reads and erases, so those two have to be called as a pair. Many scene helpers
 * treat a null object as nothing to do, but the position and scale setters need a real transform.
 * The parsers report bad text by throwing std::invalid_argument.
 */
#include "framework/tools/scene/AppExtensions.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "framework/bundles/GameBundleManager.h"
#include "framework/tools/logging/GameDebug.h"

using engine::Transform;

namespace {

// Looks at all direct children before going deeper, so a direct child wins over a same-named node
// under an earlier sibling. The parent itself is not compared. A name with a slash is tried as a
// path from the parent and then again from each descendant that has children.
Transform* SearchBelow(Transform* parent, std::string_view name) {
    // The engine's lookup first (a direct child, or a slash path from here) ...
    if (name.find('/') != std::string_view::npos) {
        if (Transform* path = parent->Find(name)) return path;
    } else {
        for (Transform* child : parent->children())
            if (child->gameObject()->name() == name) return child;
    }
    // ... then below each child that has children, in sibling order.
    for (Transform* child : parent->children()) {
        if (child->childCount() == 0) continue;
        if (Transform* deeper = SearchBelow(child, name)) return deeper;
    }
    return nullptr;
}

// The node itself counts too, so a child that carries a layout component is rebuilt even when
// nothing below it does.
bool HasLayoutBelow(Transform* node) {
    engine::GameObject* o = node->gameObject();
    if (o->GetComponent<engine::LayoutElement>() || o->GetComponent<engine::LayoutGroup>() ||
        o->GetComponent<engine::ContentSizeFitter>())
        return true;
    for (Transform* child : node->children())
        if (HasLayoutBelow(child)) return true;
    return false;
}

// A matching name is not enough: a sprite without a texture is treated as different, so SetSprite
// fetches it again.
bool SameSprite(const std::shared_ptr<engine::Sprite>& current, std::string_view name) {
    return current && current->name() == name && current->texture();
}

}  // namespace

Transform* AppExtensions::FindTransform(Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    try {
        return SearchBelow(parent, name);
    } catch (const std::exception& e) {
        engine::Log::Write(engine::LogLevel::Error, std::string("FindTransform: ") + e.what());
        return nullptr;
    }
}

void AppExtensions::SetLayer(engine::GameObject* object, int layer) {
    // An object already on the layer ends the walk here, and its descendants keep the layers they
    // have.
    if (!object || object->layer == layer) return;
    object->layer = layer;
    for (Transform* child : object->transform()->children()) {
        // The recursion has to come before the assignment below; with the child's layer already
        // set, the call would return at once and skip its descendants. Childless children get
        // their layer from the assignment alone.
        if (child->childCount() > 0) SetLayer(child->gameObject(), layer);
        child->gameObject()->layer = layer;
    }
}

// Works from the top down: a child is rebuilt before its own children are visited. The node passed
// in is not rebuilt itself, and an inactive child is skipped with everything under it.
void AppExtensions::ForceRebuildLayout(Transform* node) {
    if (!node) return;
    for (Transform* child : node->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* rect = dynamic_cast<engine::RectTransform*>(child); rect && HasLayoutBelow(child))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
        ForceRebuildLayout(child);
    }
}

void AppExtensions::DestroyChildren(Transform* node) {
    if (!node) {
        GameDebug::Log("AppExtensions", "要销毁子物体的对象为null");
        return;
    }
    while (node->childCount() > 0) {
        Transform* first = node->GetChild(0);
        // Detaching is what shrinks the child count and ends the loop, whenever Destroy takes
        // effect.
        first->SetParent(nullptr);
        engine::Object::Destroy(first->gameObject());
    }
}

void AppExtensions::DestroyChildren(Transform* node, const std::vector<std::string>& keptNames) {
    if (!node) {
        GameDebug::Log("AppExtensions", "要销毁子物体的对象为null");
        return;
    }
    // Every child is looked at once and the walk ends at the last one, so a list with missing or
    // repeated names can neither carry it past the end nor stop it before every other child is
    // gone. With a list that names each kept child once this is the same as stopping when only
    // the kept children are left.
    int index = 0;
    while (index < node->childCount()) {
        Transform* child = node->GetChild(index);
        if (std::find(keptNames.begin(), keptNames.end(), child->gameObject()->name()) != keptNames.end()) {
            ++index;
            continue;
        }
        // The index stays put after a removal because the next sibling moves into the slot. For
        // children A, B, C with B kept: A goes at 0, B is passed at 0, C goes at 1, and the walk
        // ends with a count of 1.
        child->SetParent(nullptr);
        engine::Object::Destroy(child->gameObject());
    }
}

void AppExtensions::SetMemoryParent(Transform* node, Transform* newParent) {
    if (!node) return;
    const int id = node->GetInstanceID();
    // Only the first call records a place, and it must do so before the move. A node taken from A
    // to B and then to C therefore returns to A.
    if (!m_parentIndex.count(id)) m_parentIndex[id] = ParentIndexGroup{node->parent(), node->GetSiblingIndex()};
    node->SetParent(newParent, true);
}

void AppExtensions::ResetMemoryParent(Transform* node) {
    // A null node takes the same error path as one that was never recorded.
    auto it = node ? m_parentIndex.find(node->GetInstanceID()) : m_parentIndex.end();
    if (it == m_parentIndex.end()) {
        GameDebug::LogError("Extensions", "没有通过SetMemoryParent修改父级的Transform不可以调用这个方法!");
        return;
    }
    node->SetParent(it->second.parent.get(), true);
    // The index refers to the old parent's children, so it can only be applied once the node is
    // back there. The entry is erased last because both calls read it, and erasing lets a later
    // SetMemoryParent record a fresh place.
    node->SetSiblingIndex(it->second.index);
    m_parentIndex.erase(it);
}

void AppExtensions::SetActive(engine::Component* component, bool active) {
    if (component && component->gameObject()) SetActive(component->gameObject(), active);
}

void AppExtensions::SetActive(engine::GameObject* object, bool active) {
    // Compares the object's own flag, not whether its ancestors are active, and skips the call
    // when nothing would change.
    if (object && object->activeSelf() != active) object->SetActive(active);
}

// The three world setters read the whole position, change one coordinate and write it back through
// SetPosition; the local setters below assign the field directly.
void AppExtensions::PositionX(Transform* t, float v) {
    auto p = t->position();
    p.x = v;
    t->SetPosition(p);
}
void AppExtensions::PositionY(Transform* t, float v) {
    auto p = t->position();
    p.y = v;
    t->SetPosition(p);
}
void AppExtensions::PositionZ(Transform* t, float v) {
    auto p = t->position();
    p.z = v;
    t->SetPosition(p);
}
void AppExtensions::LocalPositionX(Transform* t, float v) { t->localPosition.x = v; }
void AppExtensions::LocalPositionY(Transform* t, float v) { t->localPosition.y = v; }
void AppExtensions::LocalPositionZ(Transform* t, float v) { t->localPosition.z = v; }
void AppExtensions::LocalScaleX(Transform* t, float v) { t->localScale.x = v; }
void AppExtensions::LocalScaleY(Transform* t, float v) { t->localScale.y = v; }
void AppExtensions::LocalScaleZ(Transform* t, float v) { t->localScale.z = v; }

void AppExtensions::SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName) {
    if (!renderer || SameSprite(renderer->sprite, spriteName)) return;
    // An empty name clears the sprite instead of asking the bundle manager.
    renderer->sprite = spriteName.empty() ? nullptr : GameBundleManager::GetSprite(spriteName);
}

void AppExtensions::SetSprite(engine::Image* image, std::string_view spriteName) {
    if (!image || SameSprite(image->sprite, spriteName)) return;
    image->sprite = spriteName.empty() ? nullptr : GameBundleManager::GetSprite(spriteName);
}

void AppExtensions::SetSprite(engine::SpriteRenderer* renderer, const std::shared_ptr<engine::Sprite>& sprite) {
    // Compares the pointers, so another sprite object with the same name still replaces the
    // current one.
    if (renderer && renderer->sprite != sprite) renderer->sprite = sprite;
}

void AppExtensions::SetSprite(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (image && image->sprite != sprite) image->sprite = sprite;
}

void AppExtensions::SetAlpha(engine::SpriteRenderer* renderer, float alpha) {
    if (renderer) renderer->color.a = alpha;
}

void AppExtensions::SetAlpha(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

std::uint64_t AppExtensions::AddListener(engine::Button* button, std::function<void()> action) {
    // A null button yields 0 and the action is dropped.
    return button ? button->onClick.AddListener(std::move(action)) : 0;
}

void AppExtensions::RemoveListener(engine::Button* button, std::uint64_t listener) {
    if (button) button->onClick.RemoveListener(listener);
}

void AppExtensions::ClearListener(engine::Button* button) {
    if (button) button->onClick.RemoveAllListeners();
}

int AppExtensions::ToInt(std::string_view text) {
    if (auto v = ParseInt(text)) return *v;
    throw std::invalid_argument("Input string was not in a correct format.");
}

std::int64_t AppExtensions::ToInt64(std::string_view text) {
    if (auto v = ParseLong(text)) return *v;
    throw std::invalid_argument("Input string was not in a correct format.");
}

float AppExtensions::ToSingle(std::string_view text) {
    if (auto v = ParseFloat(text)) return *v;
    throw std::invalid_argument("Input string was not in a correct format.");
}

// Reads the date, then each optional part, with pos marking how much text is used up.
// "2024-03-05T07:08:09.5Z" moves pos to 10, 16, 19 and 21, then past the Z to 22, the full length,
// and gives 500 ms.
DateTime AppExtensions::ToDate(std::string_view text) {
    const std::string s(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    char sep1 = 0, sep2 = 0;
    int used = 0;
    // %n stores the characters consumed but does not add to sscanf's result, hence 5 for the three
    // numbers and two separators. Both separators must be equal, so "2024-03/05" is refused.
    if (std::sscanf(s.c_str(), "%4d%c%2d%c%2d%n", &y, &sep1, &mo, &sep2, &d, &used) != 5 || sep1 != sep2 ||
        (sep1 != '-' && sep1 != '/'))
        throw std::invalid_argument("String was not recognized as a valid DateTime.");
    std::size_t pos = static_cast<std::size_t>(used);
    if (pos < s.size() && (s[pos] == ' ' || s[pos] == 'T')) {
        int n = 0;
        if (std::sscanf(s.c_str() + pos + 1, "%2d:%2d%n", &h, &mi, &n) != 2)
            throw std::invalid_argument("String was not recognized as a valid DateTime.");
        pos += 1 + static_cast<std::size_t>(n);
        if (pos < s.size() && s[pos] == ':') {
            if (std::sscanf(s.c_str() + pos + 1, "%2d%n", &sec, &n) != 1)
                throw std::invalid_argument("String was not recognized as a valid DateTime.");
            pos += 1 + static_cast<std::size_t>(n);
            if (pos < s.size() && s[pos] == '.') {
                std::size_t digits = 0;
                ++pos;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    // Digits after the third are consumed but dropped: ".12345" gives 123 ms.
                    if (digits < 3) ms = ms * 10 + (s[pos] - '0');
                    ++digits;
                    ++pos;
                }
                // Scales short fractions up to milliseconds: ".5" becomes 500 and ".05" becomes
                // 50.
                for (; digits < 3; ++digits) ms *= 10;
            }
        }
    }
    // The Z is only skipped; the clock values are not shifted to another zone.
    if (pos < s.size() && s[pos] == 'Z') ++pos;
    // Unused text at the end is refused. The month and year tests stand before DaysInMonth, so it
    // is called only with a month from 1 to 12 and a year of at least 1.
    if (pos != s.size() || mo < 1 || mo > 12 || y < 1 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59)
        throw std::invalid_argument("String was not recognized as a valid DateTime.");
    return DateTime::FromParts(y, mo, d, h, mi, sec).AddTicks(std::int64_t(ms) * DateTime::TicksPerMillisecond);
}

// Rebuilding from whole parts cuts off everything below a second: 12:30:45.678 becomes 12:30:45.
DateTime AppExtensions::ToMongoDate(DateTime date) {
    return DateTime::FromParts(date.Year(), date.Month(), date.Day(), date.Hour(), date.Minute(), date.Second());
}

std::string AppExtensions::ToChallengeDay(DateTime date) {
    char buf[16];
    // The zero padding makes text order follow date order for four-digit years, as in
    // "2024_03_05".
    std::snprintf(buf, sizeof buf, "%04d_%02d_%02d", date.Year(), date.Month(), date.Day());
    return buf;
}

bool AppExtensions::Has(const engine::Json& object, std::string_view key) {
    // Anything that is not a JSON object gives false; for an object only the key's presence
    // matters, not its value.
    return object.is_object() && object.find(std::string(key)) != object.end();
}

std::string AppExtensions::ToFirstUper(std::string_view text) {
    if (text.empty()) throw std::invalid_argument("ToFirstUper needs a text that is not empty");
    std::string out(text);
    // Changes only an ASCII letter a to z in the first byte; other text comes back unchanged.
    if (out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

bool AppExtensions::IsNullOrWhiteSpace(const std::string* text) { return !text || IsNullOrWhiteSpace(std::string_view(*text)); }

// Only the space character counts as blank, so a lone tab gives false; an empty text gives true.
bool AppExtensions::IsNullOrWhiteSpace(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// With these .NET-style rules week 1 begins on January 1 and a new week on each Monday: Sunday
// 2023-01-01 is in week 1, the next day in week 2.
int AppExtensions::WeekOfYear(DateTime date) { return GetWeekOfYear(date, CalendarWeekRule::FirstDay, DayOfWeek::Monday); }

int AppExtensions::Sum(const std::vector<int>& values) {
    std::uint32_t sum = 0;  // wraps like the platform's int arithmetic
    // Added as unsigned because signed overflow is undefined in C++; INT_MAX plus 1 comes out as
    // INT_MIN.
    for (int v : values) sum += static_cast<std::uint32_t>(v);
    return static_cast<int>(sum);
}

std::string AppExtensions::GetCountdownStr(StringHelper::TimeSpan span) {
    if (span.Ticks < 0) return "00:00:00";
    char buf[64];
    // Days are tested first, as the later formats have no place for them. 29 hours give "1d 5h", 3
    // hours 5 minutes "3h 5m", 59 and a half minutes "59:30", and zero "00:00".
    if (span.Days() >= 1) {
        std::snprintf(buf, sizeof buf, "%lldd %dh", static_cast<long long>(span.Days()), span.Hours());
    } else if (span.Ticks < DateTime::TicksPerHour) {
        std::snprintf(buf, sizeof buf, "%02d:%02d", span.Minutes(), span.Seconds());
    } else {
        std::snprintf(buf, sizeof buf, "%dh %dm", span.Hours(), span.Minutes());
    }
    return buf;
}

std::int64_t AppExtensions::DateTimeSeed() {
    // A monotonic tick count, not a calendar time; Shuffle keeps its low 32 bits as the seed of
    // its local generator.
    return std::chrono::steady_clock::now().time_since_epoch().count();
}
