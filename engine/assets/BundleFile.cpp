/*
 * Turns a block of bytes into a checked bundle index, and assets back into such a block. Parse
 * walks the header and the entries through a bounded Cursor, stops at the first broken rule and
 * keeps the whole file in memory; payloads stay compressed until Extract inflates one and compares
 * it with its index record. Read is only the disk step before Parse. BundleWriter gathers assets
 * with Add, and Build writes the fields in the order Parse reads them, so a change of layout must
 * be made on both sides.
 */
#include "engine/assets/BundleFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "engine/assets/Resources.h"

namespace engine {

namespace {

// Folds ASCII letters only and ignores the locale, so the bytes of a UTF-8 sequence pass through
// unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A bounded little-endian reader over the file's bytes: every read checks the remaining length.
class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    bool Take(void* out, std::size_t n) {
        // m_pos never passes the size, so the subtraction cannot wrap, while m_pos + n could for a
        // huge n. With 10 bytes and m_pos at 8, a request for 4 fails because 4 > 2, and the
        // position stays where it was.
        if (n > m_bytes.size() - m_pos) return false;
        std::memcpy(out, m_bytes.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    template <class T>
    bool Int(T& out) {
        std::uint8_t raw[sizeof(T)];
        if (!Take(raw, sizeof(T))) return false;
        std::uint64_t v = 0;
        // Assembles the value lowest byte first, whatever the byte order of the host: 01 02 00 00
        // gives 0x0201, which is 513.
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t(raw[i]) << (8 * i);
        out = static_cast<T>(v);
        return true;
    }
    bool Text(std::string& out, std::size_t maxLength) {
        std::uint16_t n = 0;
        // A refused length leaves the reader behind the length field, so a caller must give up on
        // false and not try again.
        if (!Int(n) || n > maxLength || n > m_bytes.size() - m_pos) return false;
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n);
        m_pos += n;
        return true;
    }
    std::size_t pos() const { return m_pos; }

private:
    // Held by reference: the vector must outlive the reader and must not be resized meanwhile.
    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_pos = 0;
};

template <class T>
void PutInt(std::vector<std::uint8_t>& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(std::uint64_t(v) >> (8 * i)));
}

void PutText(std::vector<std::uint8_t>& out, std::string_view s) {
    PutInt<std::uint16_t>(out, static_cast<std::uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

std::uint32_t Crc(const std::uint8_t* data, std::size_t n) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (n > 0) {
        // zlib takes the length as a uInt, so longer data goes in pieces of at most 1 GiB, each
        // continuing the running CRC. Zero bytes skip the loop and give 0.
        const uInt chunk = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        n -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

bool Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

}  // namespace

const char* ToString(BundleAssetKind kind) {
    switch (kind) {
        case BundleAssetKind::TextAsset: return "TextAsset";
        case BundleAssetKind::ObjectTemplate: return "ObjectTemplate";
        case BundleAssetKind::Sprite: return "Sprite";
        case BundleAssetKind::SpriteAtlas: return "SpriteAtlas";
        case BundleAssetKind::AnimationClip: return "AnimationClip";
        case BundleAssetKind::Material: return "Material";
        case BundleAssetKind::Font: return "Font";
        case BundleAssetKind::Sound: return "Sound";
        case BundleAssetKind::Manifest: return "Manifest";
    }
    // Reached only by a number outside the enum, since the switch covers its nine values.
    return "TextAsset";
}

BundleAssetKind KindForPath(std::string_view path) {
    // Lowering first makes "A.PNG" a Sprite as well. An extension that no test below names, such
    // as .json, ends as a TextAsset.
    const std::string p = Lower(path);
    if (EndsWith(p, ".template") || EndsWith(p, ".prefab")) return BundleAssetKind::ObjectTemplate;
    if (EndsWith(p, ".png")) return BundleAssetKind::Sprite;
    if (EndsWith(p, ".spriteatlas")) return BundleAssetKind::SpriteAtlas;
    if (EndsWith(p, ".anim")) return BundleAssetKind::AnimationClip;
    if (EndsWith(p, ".mat")) return BundleAssetKind::Material;
    if (EndsWith(p, ".ttf") || EndsWith(p, ".otf") || EndsWith(p, ".ttc")) return BundleAssetKind::Font;
    if (EndsWith(p, ".wav") || EndsWith(p, ".ogg")) return BundleAssetKind::Sound;
    if (EndsWith(p, ".manifest")) return BundleAssetKind::Manifest;
    return BundleAssetKind::TextAsset;
}

bool BundleFile::IsValidBundleName(std::string_view name) {
    return name.size() <= kMaxPathLength && Resources::IsSafeRelativePath(name);
}

bool BundleFile::IsValidAssetPath(std::string_view path) {
    if (!IsValidBundleName(path)) return false;
    // Only A to Z is refused; other bytes that pass the name check are accepted as they are.
    return std::none_of(path.begin(), path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

std::optional<BundleFile> BundleFile::Parse(std::vector<std::uint8_t> bytes, std::string* error) {
    BundleFile file;
    file.m_bytes = std::move(bytes);
    const auto& data = file.m_bytes;
    if (data.size() > kMaxFileBytes) {
        Fail(error, "file larger than the bundle limit");
        return std::nullopt;
    }
    Cursor in(data);
    char magic[8];
    if (!in.Take(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0) {
        Fail(error, "not a bundle file (bad magic)");
        return std::nullopt;
    }
    std::uint32_t version = 0;
    if (!in.Int(version) || version != kFormatVersion) {
        Fail(error, "unsupported bundle format version");
        return std::nullopt;
    }
    if (!in.Text(file.m_name, kMaxPathLength) || !IsValidBundleName(file.m_name)) {
        Fail(error, "bad bundle name");
        return std::nullopt;
    }
    std::uint32_t count = 0;
    if (!in.Int(count) || count > kMaxEntries) {
        Fail(error, "bad entry count");
        return std::nullopt;
    }
    // Each entry takes at least 31 bytes, so a count the file cannot hold is refused before
    // anything is reserved for it.
    if (std::uint64_t(count) * 31 > data.size() - in.pos()) {
        Fail(error, "truncated index");
        return std::nullopt;
    }
    file.m_entries.reserve(count);
    std::unordered_set<std::string> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        BundleEntry e;
        std::uint8_t kind = 0;
        if (!in.Text(e.path, kMaxPathLength) || !in.Int(kind) || !in.Int(e.offset) || !in.Int(e.storedSize) ||
            !in.Int(e.rawSize) || !in.Int(e.crc)) {
            Fail(error, "truncated index");
            return std::nullopt;
        }
        if (!IsValidAssetPath(e.path)) {
            Fail(error, "unsafe asset path in index");
            return std::nullopt;
        }
        // Tested while it is still a plain number, so the cast below can only give one of the
        // kinds 0 to 8.
        if (kind >= kBundleAssetKindCount) {
            Fail(error, "unknown asset kind for " + e.path);
            return std::nullopt;
        }
        // The set keeps its own copy of the path, so moving the entry into m_entries later does
        // not disturb it.
        if (!seen.insert(e.path).second) {
            Fail(error, "duplicate asset path " + e.path);
            return std::nullopt;
        }
        // zlib cannot inflate more than about 1032 bytes out of one, so a larger claim is a lie
        // that would only make the reader reserve memory.
        if (e.rawSize > kMaxAssetBytes || e.storedSize > kMaxAssetBytes || e.rawSize > e.storedSize * 1040 + 64) {
            // The two size limits are tested first, which keeps storedSize * 1040 far from
            // overflowing 64 bits. A stored size of 10 allows a raw size of up to 10464.
            Fail(error, "asset too large: " + e.path);
            return std::nullopt;
        }
        e.kind = static_cast<BundleAssetKind>(kind);
        file.m_entries.push_back(std::move(e));
    }
    // Offsets count from the first byte after the index, which is known only now, so the payload
    // ranges need this second pass.
    file.m_payloadStart = in.pos();
    const std::uint64_t payloadBytes = data.size() - file.m_payloadStart;
    for (const auto& e : file.m_entries) {
        // Testing the offset first keeps the subtraction from wrapping. With 100 payload bytes,
        // offset 90 passes with size 10 and fails with 11; an empty payload may sit at offset 100.
        if (e.offset > payloadBytes || e.storedSize > payloadBytes - e.offset) {
            Fail(error, "payload outside the file: " + e.path);
            return std::nullopt;
        }
    }
    return file;
}

std::optional<BundleFile> BundleFile::Read(const std::string& path, std::string* error) {
    // Opened at the end so that tellg gives the size, which is checked before any memory is taken
    // for it.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || std::uint64_t(size) > kMaxFileBytes) {
        Fail(error, "file too large or unreadable: " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file skips the read and goes on to Parse, which refuses it for its missing magic.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        Fail(error, "cannot read " + path);
        return std::nullopt;
    }
    return Parse(std::move(bytes), error);
}

// Compares exactly, one entry after another; indexed paths hold no A to Z, so a query with
// capitals finds nothing. The pointer leads into m_entries and is good only as long as that list.
const BundleEntry* BundleFile::Find(std::string_view path) const {
    for (const auto& e : m_entries)
        if (e.path == path) return &e;
    return nullptr;
}

// The entry must come from this same file: Parse checked its offset and sizes against these bytes,
// and they are not checked again here.
std::optional<std::vector<std::uint8_t>> BundleFile::Extract(const BundleEntry& entry, std::string* error) const {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(entry.rawSize));
    uLongf rawLen = static_cast<uLongf>(entry.rawSize);
    const std::uint8_t* src = m_bytes.data() + m_payloadStart + entry.offset;
    int rc = Z_OK;
    // Build writes no zlib stream for an empty asset, so a raw size of 0 demands a stored size of
    // 0.
    if (entry.rawSize == 0) {
        if (entry.storedSize != 0) rc = Z_DATA_ERROR;
    } else {
        rc = uncompress(raw.data(), &rawLen, src, static_cast<uLong>(entry.storedSize));
    }
    // uncompress sets rawLen to the number of bytes it produced, so a stream that ends early is
    // caught here even when its return code is Z_OK.
    if (rc != Z_OK || rawLen != entry.rawSize) {
        Fail(error, "payload does not inflate: " + entry.path);
        return std::nullopt;
    }
    if (Crc(raw.data(), raw.size()) != entry.crc) {
        Fail(error, "payload CRC mismatch: " + entry.path);
        return std::nullopt;
    }
    return raw;
}

bool BundleWriter::Add(std::string path, BundleAssetKind kind, std::span<const std::uint8_t> bytes) {
    if (!BundleFile::IsValidAssetPath(path) || bytes.size() > BundleFile::kMaxAssetBytes) return false;
    // Parse refuses a whole file over one duplicate path, so duplicates are kept out here.
    for (const auto& e : m_entries)
        if (e.path == path) return false;
    m_entries.push_back(Pending{std::move(path), kind, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    return true;
}

bool BundleWriter::Add(std::string path, BundleAssetKind kind, std::string_view bytes) {
    return Add(std::move(path), kind,
               std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> BundleWriter::Build() const {
    std::vector<std::vector<std::uint8_t>> packed;
    packed.reserve(m_entries.size());
    for (const auto& e : m_entries) {
        std::vector<std::uint8_t> z;
        if (!e.raw.empty()) {
            // compressBound gives the worst case to reserve; compress2 then sets len to the real
            // size, and the second resize cuts the rest off.
            uLongf len = compressBound(static_cast<uLong>(e.raw.size()));
            z.resize(len);
            compress2(z.data(), &len, e.raw.data(), static_cast<uLong>(e.raw.size()), Z_BEST_COMPRESSION);
            z.resize(len);
        }
        packed.push_back(std::move(z));
    }
    std::vector<std::uint8_t> out(std::begin(BundleFile::kMagic), std::end(BundleFile::kMagic));
    PutInt<std::uint32_t>(out, BundleFile::kFormatVersion);
    PutText(out, m_name);
    PutInt<std::uint32_t>(out, static_cast<std::uint32_t>(m_entries.size()));
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto& e = m_entries[i];
        PutText(out, e.path);
        PutInt<std::uint8_t>(out, static_cast<std::uint8_t>(e.kind));
        // Packed sizes of 100, 0 and 40 give the offsets 0, 100 and 100: an empty asset takes no
        // room.
        PutInt<std::uint64_t>(out, offset);
        PutInt<std::uint64_t>(out, packed[i].size());
        PutInt<std::uint64_t>(out, e.raw.size());
        PutInt<std::uint32_t>(out, Crc(e.raw.data(), e.raw.size()));
        offset += packed[i].size();
    }
    // Payloads follow in index order without gaps, as the running offset above assumes.
    for (const auto& p : packed) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace engine
