/*
 * Opens bundle files and builds their entries into typed assets on first request. A request finds
 * an entry by path or name, returns the cached object if it still lives, and otherwise extracts
 * the bytes and builds by the entry's kind. Atlases and object templates load further entries of
 * the same bundle while they are built, and templates can fall back on resolvers shared by all
 * bundles. The cache owns ordinary assets, but a template is a scene object under an inactive
 * holder and is only referenced. After Unload a bundle finds nothing more.
 */
#include "engine/assets/AssetBundle.h"

#include <cmath>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// untouched.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result is a view into the argument and must not outlive the text it came from; the same
// holds for Stem.
std::string_view FileName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Folders are cut first, so a dot in a folder name does not count, and only the last dot splits:
// "ui.v2/coin.big.png" gives "coin.big".
std::string_view Stem(std::string_view path) {
    std::string_view file = FileName(path);
    const auto dot = file.rfind('.');
    return dot == std::string_view::npos ? file : file.substr(0, dot);
}

// A static inside the function is constructed on first use, so a resolver can be set from another
// file's static initialisation. It stays empty until set, and callers test it before the call.
std::function<std::shared_ptr<Sprite>(std::string_view)>& SpriteResolver() {
    static std::function<std::shared_ptr<Sprite>(std::string_view)> resolver;
    return resolver;
}

std::function<std::shared_ptr<AnimationClip>(std::string_view)>& ClipResolver() {
    static std::function<std::shared_ptr<AnimationClip>(std::string_view)> resolver;
    return resolver;
}

// The holder is kept as a Ref, which TemplateHolder tests on each call, so a holder that was
// destroyed is made anew.
Ref<GameObject>& HolderSlot() {
    static Ref<GameObject> holder;
    return holder;
}

void LoadError(const std::string& bundle, const std::string& what) {
    Log::Write(LogLevel::Error, "AssetBundle " + bundle + ": " + what);
}

}  // namespace

// Replaces the resolver for every bundle at once; an empty function switches the fallback off.
void AssetBundle::SetSpriteResolver(std::function<std::shared_ptr<Sprite>(std::string_view)> resolver) {
    SpriteResolver() = std::move(resolver);
}

void AssetBundle::SetClipResolver(std::function<std::shared_ptr<AnimationClip>(std::string_view)> resolver) {
    ClipResolver() = std::move(resolver);
}

// The holder is switched off before anything is put under it, so templates built below it are not
// active in the scene.
GameObject* AssetBundle::TemplateHolder() {
    if (!HolderSlot()) {
        GameObject* holder = GameObject::Create("[Asset templates]");
        holder->SetActive(false);
        HolderSlot() = holder;
    }
    return HolderSlot().get();
}

// On failure the reason is logged, copied to `error` if given, and null is returned; on success
// `error` is left as it was.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* error) {
    std::string why;
    auto file = BundleFile::Read(path, &why);
    if (!file) {
        Log::Write(LogLevel::Error, "AssetBundle: cannot load " + path + ": " + why);
        if (error) *error = why;
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_file = std::move(*file);
    // The name comes from the bundle's contents, not from the path, so it can be read only after
    // the file has been moved in.
    bundle->SetName(bundle->m_file.name());
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string* error) {
    std::string why;
    auto file = BundleFile::Parse(std::move(bytes), &why);
    if (!file) {
        Log::Write(LogLevel::Error, "AssetBundle: cannot load a bundle from memory: " + why);
        if (error) *error = why;
        return nullptr;
    }
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->m_file = std::move(*file);
    bundle->SetName(bundle->m_file.name());
    return bundle;
}

// Templates are scene objects and belong to the scene once the bundle object goes; only an
// explicit Unload(true) takes them out.
AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (m_unloaded) return out;
    for (const auto& e : m_file.entries()) out.push_back(e.path);
    return out;
}

// An exact path is tried first, then the entries in stored order by file name or stem. With
// "ui/coin.png" before "sfx/coin.ogg", the key "coin" gives the picture, unless `accept` wants a
// sound. An exact match of the wrong kind does not end the search. The scan lowers the key but not
// the stored names, so these have to be lower case. The pointer refers into m_file.
const BundleEntry* AssetBundle::FindEntry(std::string_view key, AcceptFn accept) const {
    if (m_unloaded || key.empty()) return nullptr;
    const std::string k = Lower(key);
    if (const BundleEntry* e = m_file.Find(k); e && (!accept || accept(e->kind, nullptr))) return e;
    for (const auto& e : m_file.entries()) {
        if (FileName(e.path) != k && Stem(e.path) != k) continue;
        if (!accept || accept(e.kind, nullptr)) return &e;
    }
    return nullptr;
}

std::shared_ptr<Object> AssetBundle::LoadObject(std::string_view key, AcceptFn accept) {
    const BundleEntry* entry = FindEntry(key, accept);
    if (!entry) return nullptr;
    // The cache is keyed by the entry's path, not the caller's key, so "coin" and "ui/coin.png"
    // share one object.
    auto it = m_loaded.find(entry->path);
    if (it != m_loaded.end()) {
        if (Object* alive = it->second.ref.get()) {
            if (it->second.owner) return it->second.owner;
            // A template: a handle that does not own the scene object.
            return std::shared_ptr<Object>(std::shared_ptr<Object>(), alive);
        }
        // The scene has destroyed the template since it was loaded; drop the stale record and
        // build again.
        m_loaded.erase(it);
    }
    // Build can load further entries of this bundle, so the cache is looked up afresh afterwards
    // instead of through `it`. A failed build is not cached: the next request tries, and logs,
    // again.
    std::shared_ptr<Object> object = Build(*entry);
    if (!object) return nullptr;
    Loaded loaded;
    loaded.ref = object.get();
    // An empty owner marks a template, which the scene owns; LoadObject and Unload both rely on
    // this mark. Other assets live at least as long as their cache record.
    if (entry->kind != BundleAssetKind::ObjectTemplate) loaded.owner = object;
    m_loaded[entry->path] = std::move(loaded);
    return object;
}

// Returns null, with the reason logged, when the bytes cannot be extracted or read as the entry's
// kind. The asset is named after the path's stem. The cases that move `raw` away return at once.
std::shared_ptr<Object> AssetBundle::Build(const BundleEntry& entry) {
    std::string why;
    auto raw = m_file.Extract(entry, &why);
    if (!raw) {
        LoadError(name(), why);
        return nullptr;
    }
    const std::string stem(Stem(entry.path));
    switch (entry.kind) {
        case BundleAssetKind::TextAsset: return std::make_shared<TextAsset>(stem, std::move(*raw));
        case BundleAssetKind::Font: return std::make_shared<FontAsset>(stem, std::move(*raw));
        case BundleAssetKind::Sound: return std::make_shared<SoundAsset>(stem, std::move(*raw));
        case BundleAssetKind::Material: {
            auto m = Material::FromJson(stem, std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()), &why);
            if (!m) LoadError(name(), "material " + entry.path + ": " + why);
            return m;
        }
        case BundleAssetKind::Manifest: {
            auto m = AssetBundleManifest::FromJson(
                std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()), &why);
            if (!m) LoadError(name(), "manifest " + entry.path + ": " + why);
            return m;
        }
        case BundleAssetKind::Sprite: {
            auto texture = Texture2D::LoadImage(*raw, stem);
            if (!texture) {
                LoadError(name(), "picture " + entry.path + " is not a readable PNG");
                return nullptr;
            }
            // The sprite covers the whole picture with a centred pivot, no border and 100 pixels
            // per unit, so a 200 x 100 picture measures 2 x 1 units.
            return Sprite::Create(texture, Rect(0, 0, float(texture->width()), float(texture->height())), {0.5f, 0.5f},
                                  100.0f, Vector4::zero(), stem);
        }
        case BundleAssetKind::SpriteAtlas: return BuildAtlas(entry, *raw);
        case BundleAssetKind::AnimationClip: {
            auto json = ParseJson(std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()), &why);
            if (!json || !json->is_object()) {
                LoadError(name(), "clip " + entry.path + " is not a JSON object");
                return nullptr;
            }
            auto clip = std::make_shared<AnimationClip>(stem);
            if (auto fr = json->find("frameRate"); fr != json->end() && fr->is_number()) clip->frameRate = fr->get<float>();
            if (auto curves = json->find("curves"); curves != json->end() && curves->is_array()) {
                for (const auto& c : *curves) {
                    // A curve without a property name is skipped and the rest of the clip still
                    // loads.
                    if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) continue;
                    std::vector<ClipKeyframe> keys;
                    if (auto k = c.find("keys"); k != c.end() && k->is_array()) {
                        for (const auto& key : *k) {
                            // A key is [time, value, inTangent, outTangent] with the tangents
                            // optional: [0.5, 1] sets time and value and leaves the tangents at
                            // their defaults. The pointer array below must keep this order.
                            if (!key.is_array() || key.size() < 2 || key.size() > 4) continue;
                            ClipKeyframe f;
                            float* fields[4] = {&f.time, &f.value, &f.inTangent, &f.outTangent};
                            bool ok = true;
                            for (std::size_t i = 0; i < key.size(); ++i) {
                                if (!key[i].is_number()) ok = false;
                                else *fields[i] = key[i].get<float>();
                            }
                            // One entry that is not a number drops the whole key, as with [0, 1,
                            // "x"], rather than keeping it half filled.
                            if (ok) keys.push_back(f);
                        }
                    }
                    std::string path = c.contains("path") && c["path"].is_string() ? c["path"].get<std::string>() : "";
                    clip->SetCurve(path, c["property"].get<std::string>(), ClipCurve(std::move(keys)));
                }
            }
            // The stored length can lengthen the clip but not shorten it, so it is applied after
            // the curves: a clip of length 2 stays at 2 for a stored 1.5 and becomes 3 for a
            // stored 3.
            if (auto len = json->find("length"); len != json->end() && len->is_number() && std::isfinite(len->get<float>()))
                clip->length = std::max(clip->length, len->get<float>());
            // The names are compared with exact case; an unknown one leaves the clip's default
            // mode.
            if (auto wrap = json->find("wrapMode"); wrap != json->end() && wrap->is_string()) {
                const std::string w = wrap->get<std::string>();
                if (w == "Once") clip->wrapMode = WrapMode::Once;
                else if (w == "Loop") clip->wrapMode = WrapMode::Loop;
                else if (w == "PingPong") clip->wrapMode = WrapMode::PingPong;
                else if (w == "ClampForever") clip->wrapMode = WrapMode::ClampForever;
            }
            return clip;
        }
        case BundleAssetKind::ObjectTemplate: {
            TemplateContext ctx;
            ctx.templateName = name() + ":" + entry.path;
            // Searches the atlases in stored order, then this bundle's pictures, then the shared
            // resolver. Both lookups capture `this`, so they must not be called once the bundle is
            // gone.
            ctx.sprite = [this](std::string_view spriteName) -> std::shared_ptr<Sprite> {
                // A sprite of one of this bundle's atlases comes first: the atlas carries its
                // border and pivot, while its page of the same name is a bare picture.
                for (const BundleEntry& e : m_file.entries()) {
                    if (e.kind != BundleAssetKind::SpriteAtlas) continue;
                    if (auto atlas = LoadAsset<SpriteAtlas>(e.path))
                        if (auto sprite = atlas->GetSprite(spriteName)) return sprite;
                }
                if (auto own = LoadAsset<Sprite>(spriteName)) return own;
                return SpriteResolver() ? SpriteResolver()(spriteName) : nullptr;
            };
            ctx.clip = [this](std::string_view clipName) -> std::shared_ptr<AnimationClip> {
                if (auto own = LoadAsset<AnimationClip>(clipName)) return own;
                return ClipResolver() ? ClipResolver()(clipName) : nullptr;
            };
            GameObject* root = ObjectTemplates::Build(
                std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()),
                TemplateHolder()->transform(), ctx, &why);
            if (!root) {
                LoadError(name(), "template " + entry.path + ": " + why);
                return nullptr;
            }
            // This handle points at the root but owns nothing, so letting it go does not destroy
            // the template. It still tests as non-null, which LoadObject needs to tell success
            // from failure.
            return std::shared_ptr<Object>(std::shared_ptr<Object>(), root);
        }
    }
    return nullptr;
}

// Only a malformed root fails the whole atlas. A sprite with a bad description, picture or
// rectangle is logged and left out, and the others are kept.
std::shared_ptr<Object> AssetBundle::BuildAtlas(const BundleEntry& entry, const std::vector<std::uint8_t>& raw) {
    std::string why;
    auto json = ParseJson(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()), &why);
    if (!json || !json->is_object() || !json->contains("sprites") || !(*json)["sprites"].is_array()) {
        LoadError(name(), "atlas " + entry.path + " is not {\"sprites\": [...]}");
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>(std::string(Stem(entry.path)));
    for (const auto& s : (*json)["sprites"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !s.contains("texture") ||
            !s["texture"].is_string()) {
            LoadError(name(), "atlas " + entry.path + " has a sprite without name or texture");
            continue;
        }
        const std::string spriteName = s["name"].get<std::string>();
        // The page is loaded as a sprite of this bundle just to reach its texture; the cache makes
        // sprites that name the same page share one texture.
        auto picture = LoadAsset<Sprite>(s["texture"].get<std::string>());
        if (!picture) {
            LoadError(name(), "atlas " + entry.path + ": no picture " + s["texture"].get<std::string>());
            continue;
        }
        const auto& tex = picture->texture();
        // Reads exactly n numbers. An absent key or an array of another length leaves the caller's
        // defaults in `out`, which is why the calls below ignore the result.
        auto numbers = [&](const char* key, float* out, std::size_t n) {
            auto it = s.find(key);
            if (it == s.end() || !it->is_array() || it->size() != n) return false;
            for (std::size_t i = 0; i < n; ++i) {
                if (!(*it)[i].is_number()) return false;
                out[i] = (*it)[i].get<float>();
            }
            return true;
        };
        float r[4] = {0, 0, float(tex->width()), float(tex->height())};
        numbers("rect", r, 4);
        // The rectangle is x, y, width, height and may touch the picture's edge: in a 256-wide
        // picture x 192 with width 64 ends at 256 and passes, x 200 ends at 264 and is dropped.
        // Stated as a negated "all hold", the test also rejects NaN.
        if (!(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= tex->width() &&
              r[1] + r[3] <= tex->height())) {
            LoadError(name(), "atlas " + entry.path + ": sprite " + spriteName + " lies outside its picture");
            continue;
        }
        float pivot[2] = {0.5f, 0.5f};
        numbers("pivot", pivot, 2);
        float border[4] = {0, 0, 0, 0};
        numbers("border", border, 4);
        float ppu[1] = {100.0f};
        // Zero or a negative value is ignored and 100 stays, since a sprite's size in units is its
        // pixels divided by this number.
        if (auto it = s.find("pixelsPerUnit"); it != s.end() && it->is_number() && it->get<float>() > 0) ppu[0] = it->get<float>();
        atlas->Add(Sprite::Create(tex, Rect(r[0], r[1], r[2], r[3]), {pivot[0], pivot[1]}, ppu[0],
                                  Vector4(border[0], border[1], border[2], border[3]), spriteName));
    }
    return atlas;
}

// With true, the templates are destroyed in the scene; with false they stay there. Ordinary assets
// merely lose the bundle's hold in both cases and live on while a caller still has a handle.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects) {
        for (auto& [path, loaded] : m_loaded) {
            if (!loaded.owner) {
                // The scene may have destroyed the template already; the reference then gives null
                // and nothing is left to do.
                if (Object* template_ = loaded.ref.get()) Object::DestroyImmediate(template_);
            }
        }
    }
    m_loaded.clear();
    // From here FindEntry and GetAllAssetNames come back empty, so nothing more can be loaded from
    // this bundle object.
    m_unloaded = true;
}

}  // namespace engine
