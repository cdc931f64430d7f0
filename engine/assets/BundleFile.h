#pragma once
// The bundle file: one file that carries a bundle's assets, each addressed by its lower-case path
// inside the bundle (folders and extension, "datas/stage/stage1_1.json").
//
// Layout (little-endian):
//   "HTBUNDL1"                 8 bytes of magic
//   u32 format version         kFormatVersion
//   u16 name length, name      the bundle's name ("datas/stage")
//   u32 entry count
//   entries, each:             u16 path length, path, u8 kind, u64 offset, u64 stored size,
//                              u64 raw size, u32 CRC-32 of the raw bytes
//   payloads                   each entry's bytes compressed with zlib, at its offset from the
//                              start of the payload area
//
// Reading is strict: a file that is truncated, names an unsafe or duplicate path, has a payload
// outside the file, a size beyond the limits below or a payload whose bytes do not inflate to the
// recorded size and CRC is refused with the reason, never read past its end. Bundles hold data
// only: nothing in a bundle is ever run.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What an entry holds, which decides how it is loaded.
enum class BundleAssetKind : std::uint8_t {
    TextAsset = 0,       // text or bytes (JSON, .txt, .bytes)
    ObjectTemplate = 1,  // a JSON node tree (name, active, layer, transform, components, children)
    Sprite = 2,          // a PNG picture, loaded as a texture with one whole-picture sprite
    SpriteAtlas = 3,     // JSON: the sprites it packs (name, the PNG entry they come from, rectangle)
    AnimationClip = 4,   // JSON: keyframe curves
    Material = 5,        // JSON: a name and its properties
    Font = 6,            // a TrueType or OpenType file
    Sound = 7,           // a WAV or OGG file
    Manifest = 8,        // JSON: per bundle its content hash and direct dependencies
};
constexpr std::uint8_t kBundleAssetKindCount = 9;

const char* ToString(BundleAssetKind kind);
// The kind a file of the given name is packed as, from its extension.
BundleAssetKind KindForPath(std::string_view path);

struct BundleEntry {
    std::string path;
    BundleAssetKind kind = BundleAssetKind::TextAsset;
    std::uint64_t offset = 0;
    std::uint64_t storedSize = 0;
    std::uint64_t rawSize = 0;
    std::uint32_t crc = 0;
};

class BundleFile {
public:
    static constexpr char kMagic[8] = {'H', 'T', 'B', 'U', 'N', 'D', 'L', '1'};
    static constexpr std::uint32_t kFormatVersion = 1;
    // Limits that keep a hostile file from making the reader allocate without bound.
    static constexpr std::uint32_t kMaxEntries = 65536;
    static constexpr std::size_t kMaxPathLength = 1024;
    static constexpr std::uint64_t kMaxAssetBytes = 256ull << 20;
    static constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

    // Parses the index of a whole file held in memory. The payloads are checked against the
    // file's size but inflated only when asked for. None, with the reason in *error, for a file
    // that is not a valid bundle.
    static std::optional<BundleFile> Parse(std::vector<std::uint8_t> bytes, std::string* error = nullptr);
    // Reads and parses a file from disk (at most kMaxFileBytes).
    static std::optional<BundleFile> Read(const std::string& path, std::string* error = nullptr);

    const std::string& name() const { return m_name; }
    const std::vector<BundleEntry>& entries() const { return m_entries; }
    // The entry of an exact path; null when there is none.
    const BundleEntry* Find(std::string_view path) const;
    // The inflated bytes of an entry; none (and the reason) when they do not match their record.
    std::optional<std::vector<std::uint8_t>> Extract(const BundleEntry& entry, std::string* error = nullptr) const;

    // A safe asset path: lower case, "/" separated, no empty, "." or ".." segment, no "\" or NUL.
    static bool IsValidAssetPath(std::string_view path);
    // A safe bundle name: the same rules without the lower-case one.
    static bool IsValidBundleName(std::string_view name);

private:
    std::string m_name;
    std::vector<BundleEntry> m_entries;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_payloadStart = 0;
};

// Builds a bundle file in memory; the bundle tool and tests use it.
class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) : m_name(std::move(bundleName)) {}

    // Adds an asset; false (and nothing added) for an invalid or duplicate path.
    bool Add(std::string path, BundleAssetKind kind, std::span<const std::uint8_t> bytes);
    bool Add(std::string path, BundleAssetKind kind, std::string_view bytes);
    bool Add(std::string path, std::string_view bytes) { return Add(path, KindForPath(path), bytes); }

    std::vector<std::uint8_t> Build() const;

private:
    struct Pending {
        std::string path;
        BundleAssetKind kind;
        std::vector<std::uint8_t> raw;
    };
    std::string m_name;
    std::vector<Pending> m_entries;
};

}  // namespace engine
