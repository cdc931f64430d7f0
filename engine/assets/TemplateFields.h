/*
 * Gives component readers typed access to one component's JSON fields. The methods fetch a field
 * through Get, check its kind and only then write to the caller's variable, so defaults set
 * beforehand survive absent or malformed fields. Problems go through Error, and reading carries on
 * with the next field. The vector and colour readers share Floats, and SpriteRef builds on Text
 * before asking the context for the sprite.
 */
#pragma once
// Readers of a template's component fields: each leaves its target as it is when the field is
// absent and logs a field of the wrong kind under the template's name.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"

namespace engine {

struct TemplateFields {
    // Both members are references, so the JSON and the context must outlive this object.
    const Json& json;
    const TemplateContext& ctx;

    void Error(const std::string& what) const {
        Log::Write(LogLevel::Error, "ObjectTemplate " + ctx.templateName + ": " + what);
    }
    // The pointer leads into the JSON itself and holds only while that is unchanged. Null means
    // the key is absent; a field written as JSON null is present, so the typed readers report it
    // as the wrong kind.
    const Json* Get(const char* key) const {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }
    void Number(const char* key, float& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_number()) out = v->get<float>();
            else Error(std::string("field ") + key + " is not a number");
        }
    }
    void Int(const char* key, int& out) const {
        if (const Json* v = Get(key)) {
            // Stricter than Number: 2.5 is reported, not rounded.
            if (v->is_number_integer()) out = v->get<int>();
            else Error(std::string("field ") + key + " is not an integer");
        }
    }
    void Bool(const char* key, bool& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Error(std::string("field ") + key + " is not true or false");
        }
    }
    void Text(const char* key, std::string& out) const {
        if (const Json* v = Get(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else Error(std::string("field ") + key + " is not a text");
        }
    }
    // `out` needs room for n floats; a list of `minimum` to n entries is accepted. False covers
    // both an absent field, which is not logged, and a bad one, which is.
    bool Floats(const char* key, float* out, std::size_t n, std::size_t minimum) const {
        const Json* v = Get(key);
        if (!v) return false;
        if (!v->is_array() || v->size() < minimum || v->size() > n) {
            Error(std::string("field ") + key + " is not a list of " + std::to_string(n) + " numbers");
            return false;
        }
        // Every entry is checked before the first is written, so a bad list leaves `out`
        // untouched.
        for (std::size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_number()) {
                Error(std::string("field ") + key + " holds something that is not a number");
                return false;
            }
        }
        for (std::size_t i = 0; i < v->size(); ++i) out[i] = (*v)[i].get<float>();
        return true;
    }
    void Vec2(const char* key, Vector2& out) const {
        float f[2] = {out.x, out.y};
        if (Floats(key, f, 2, 2)) out = {f[0], f[1]};
    }
    void Vec3(const char* key, Vector3& out) const {
        float f[3] = {out.x, out.y, out.z};
        if (Floats(key, f, 3, 3)) out = {f[0], f[1], f[2]};
    }
    void Col(const char* key, Color& out) const {
        // Starts from the present colour because a list of three leaves the fourth entry alone:
        // [1, 0, 0] on a colour with alpha 0.5 gives (1, 0, 0, 0.5).
        float f[4] = {out.r, out.g, out.b, out.a};
        if (Floats(key, f, 4, 3)) out = {f[0], f[1], f[2], f[3]};
    }
    void SpriteRef(const char* key, std::shared_ptr<Sprite>& out) const {
        std::string name;
        Text(key, name);
        // An absent field, one of the wrong kind and an empty text all end here with `out`
        // unchanged, so an empty name does not clear a sprite.
        if (name.empty()) return;
        // Once a name is given the old sprite is replaced either way: a failed lookup, or a
        // context without one, leaves null.
        out = ctx.sprite ? ctx.sprite(name) : nullptr;
        if (!out) Error("sprite " + name + " is not in a loaded bundle");
    }
    void Numbers(const char* key, std::vector<float>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        // The whole list is checked before `out` is cleared, so one bad entry keeps the old
        // values. An empty list passes the check and empties `out`.
        if (v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_number(); })) {
            out.clear();
            for (const Json& e : *v) out.push_back(e.get<float>());
        } else {
            Error(std::string("field ") + key + " is not a list of numbers");
        }
    }
    void Texts(const char* key, std::vector<std::string>& out) const {
        const Json* v = Get(key);
        if (!v) return;
        // Works as in Numbers: all or nothing, and an empty list empties `out`.
        if (v->is_array() && std::all_of(v->begin(), v->end(), [](const Json& e) { return e.is_string(); })) {
            out.clear();
            for (const Json& e : *v) out.push_back(e.get<std::string>());
        } else {
            Error(std::string("field ") + key + " is not a list of texts");
        }
    }
};

}  // namespace engine
