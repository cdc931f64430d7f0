/*
 * Serves the stage loader through one replaceable service object, and supplies a default that
 * reads bundle text from disk. Current hands out the installed object or, while none is set, a
 * shared fallback created on first use. GetTextAsset checks both names before it builds a path,
 * then tries the extensions in turn through ReadFile. The flag and key-value calls work on maps in
 * memory, so values set there last only as long as the object.
 */
#include "level/StageServices.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "framework/tools/text/DotNet.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

StageServices* g_current = nullptr;

// A stage bundle holds texts of tens of kilobytes; anything far larger is not one of them.
constexpr std::streamoff kMaxTextAssetBytes = 16 * 1024 * 1024;

bool IsNameChar(char c, bool allowUpper) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::islower(u) || std::isdigit(u) || c == '_') return true;
    return allowUpper && (std::isupper(u) || c == '-');
}

// "datas/stage": lower-case segments of letters, digits and underscores.
bool IsBundleName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/') return false;
    char prev = '/';
    for (char c : name) {
        if (c == '/') {
            if (prev == '/') return false;
        } else if (!IsNameChar(c, false)) {
            return false;
        }
        prev = c;
    }
    return true;
}

// "Stage12_1", "StageVersion": letters, digits, underscores and minus signs.
bool IsAssetName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        if (!IsNameChar(c, true)) return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    // With the stream moved to its end, the position is the file size in bytes; a failed seek or
    // tell gives -1, which the next test catches.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    if (size > kMaxTextAssetBytes) {
        GameDebug::LogError("StageServices", "text asset " + path + " is larger than 16 MiB; ignored");
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::string text(static_cast<std::size_t>(size), '\0');
    // An empty file gives an empty text, not a missing one, and a short read counts as a failure.
    if (size > 0 && !in.read(text.data(), size)) return std::nullopt;
    return text;
}

}  // namespace

StageServices& StageServices::Current() {
    static FolderStageServices fallback("assets/bundles");
    return g_current ? *g_current : fallback;
}

// The object must stay alive until another is set, since only the pointer is kept.
void StageServices::SetCurrent(StageServices* services) { g_current = services; }

std::optional<std::string> FolderStageServices::GetTextAsset(std::string_view bundle, std::string_view asset) {
    if (!IsBundleName(bundle) || !IsAssetName(asset)) {
        GameDebug::LogError("StageServices", "refused asset name " + std::string(bundle) + ":" + std::string(asset));
        return std::nullopt;
    }
    std::string file(asset);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string base = m_root + "/" + std::string(bundle) + "/" + file;
    for (const char* ext : {".json", ".txt"}) {
        // The .json file wins when both exist; a .json that cannot be read or is too large falls
        // through to .txt.
        if (auto text = ReadFile(base + ext)) return text;
    }
    return std::nullopt;
}

std::string FolderStageServices::GetFlagString(std::string_view key) {
    auto it = flags.find(key);
    return it == flags.end() ? std::string() : it->second;
}

int FolderStageServices::GetFlagInt(std::string_view key, int defaultValue) {
    auto it = flags.find(key);
    if (it == flags.end()) return defaultValue;
    return ParseInt(it->second).value_or(defaultValue);
}

bool FolderStageServices::HasKey(std::string_view key) { return store.find(key) != store.end(); }

int FolderStageServices::GetInt(std::string_view key, int defaultValue) {
    auto it = store.find(key);
    return it == store.end() ? defaultValue : it->second;
}

void FolderStageServices::SetInt(std::string_view key, int value) { store[std::string(key)] = value; }
