#pragma once
// The kinds of asset a bundle gives besides the engine's own sprites, atlases, textures and clips:
// text assets, materials, fonts, sounds and the manifest of a build's bundles.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/json/Json.h"

namespace engine {

class Font;
struct FontMaterial;
struct ImageMaterial;

// A text or byte asset (JSON, .txt, .bytes).
class TextAsset final : public Object {
public:
    TextAsset(std::string name, std::vector<std::uint8_t> bytes);
    // The bytes as text (UTF-8 as stored).
    const std::string& text() const { return m_text; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(m_text.data()), m_text.size()};
    }

private:
    std::string m_text;
};

// A named set of properties for renderers (numbers, colours as [r, g, b, a], texts).
class Material final : public Object {
public:
    explicit Material(std::string name = {}) { SetName(std::move(name)); }
    // Reads {"name": ..., "properties": {...}}; none (and the reason) for anything else.
    static std::shared_ptr<Material> FromJson(std::string_view fallbackName, std::string_view text,
                                              std::string* error = nullptr);
    Json properties = Json::object();
    std::optional<float> GetFloat(const std::string& key) const;
    // A colour property: [r, g, b] or [r, g, b, a] with channels 0 to 1; none for anything else.
    std::optional<Color> GetColor(const std::string& key) const;
    // The look this material gives a text: the outline of "outlineColor" and "outlineWidth" (a
    // fraction of the text's size; below 0 reads as 0). Properties it lacks keep the bare look.
    std::shared_ptr<const FontMaterial> AsFontMaterial() const;
    // The look this material gives an image or a sprite: grey when "grey" is true. Anything else
    // under that key is not a look (logged) and leaves the picture as it is.
    std::shared_ptr<const ImageMaterial> AsImageMaterial() const;
};

// A font file from a bundle. The font is read from the bytes in memory; nothing is written to disk.
class FontAsset final : public Object {
public:
    FontAsset(std::string name, std::vector<std::uint8_t> bytes);
    const std::vector<std::uint8_t>& bytes() const { return *m_bytes; }
    // The engine font made from these bytes; null when there are none.
    std::shared_ptr<Font> font() const;

private:
    std::shared_ptr<const std::vector<std::uint8_t>> m_bytes;
    mutable std::shared_ptr<Font> m_font;
};

// A sound file from a bundle (WAV or OGG), to be registered with the audio player.
class SoundAsset final : public Object {
public:
    SoundAsset(std::string name, std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) { SetName(std::move(name)); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// 128-bit content hashes of bundle files, written as 32 lower-case hexadecimal digits.
class ContentHash {
public:
    static std::string Of(std::span<const std::uint8_t> bytes);
    static std::string Of(std::string_view bytes);
    static std::optional<std::string> OfFile(const std::string& path);
    // 32 hexadecimal digits (either case).
    static bool IsValid(std::string_view text);
    // The all-zero hash, given for bundles a manifest does not list.
    static const std::string& Zero();
};

// The manifest of a build: for each bundle its content hash and the bundles it depends on
// directly. Stored as JSON {"bundles": [{"name", "hash", "dependencies": [...]}, ...]}.
class AssetBundleManifest final : public Object {
public:
    struct Item {
        std::string hash;
        std::vector<std::string> dependencies;
    };

    static constexpr std::size_t kMaxBundles = 65536;

    // None (and the reason) for a text that is not a valid manifest: bad JSON, an unsafe bundle
    // name, a hash that is not 32 hexadecimal digits, too many bundles.
    static std::shared_ptr<AssetBundleManifest> FromJson(std::string_view text, std::string* error = nullptr);
    std::string ToJson() const;

    void Set(std::string bundle, std::string hash, std::vector<std::string> dependencies);
    // The hash of a bundle; the zero hash for one the manifest does not list.
    const std::string& GetAssetBundleHash(std::string_view bundle) const;
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    std::vector<std::string> GetAllAssetBundles() const;
    bool Has(std::string_view bundle) const { return m_items.find(bundle) != m_items.end(); }

private:
    std::map<std::string, Item, std::less<>> m_items;
};

// The asset path of the manifest inside a manifest bundle.
inline constexpr const char* kManifestAssetPath = "assetbundlemanifest.manifest";

}  // namespace engine
