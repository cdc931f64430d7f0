#include "tools/artgen/Generator.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/artgen/RoomPictures.h"
#include "tools/artgen/Synth.h"

namespace artgen {
namespace {

namespace fs = std::filesystem;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Writes `bytes` unless the file already holds exactly them. True when the file was written.
bool WriteIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes, std::vector<std::string>& errors) {
    std::error_code ec;
    if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) {
            return false;
        }
    }
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        errors.push_back("cannot write " + path.string());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

std::vector<std::uint8_t> RenderPng(const SpriteSpec& sprite) {
    std::vector<std::uint8_t> png;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sprite.width, sprite.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return png;
    }
    cairo_t* cr = cairo_create(surface);
    if (sprite.draw) {
        sprite.draw(cr, sprite.width, sprite.height);
    }
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (ok && cairo_surface_write_to_png_stream(surface, AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        png.clear();
    }
    cairo_surface_destroy(surface);
    return png;
}

std::vector<std::uint8_t> RenderWav(const SoundSpec& sound) {
    return EncodeWav(sound.music ? SynthesizeMusic(sound.name) : SynthesizeEffect(sound.name));
}

// A folder's manifest is what the bundle packer's build step depends on: when a file of the folder
// changed it is made newer even if its own text is the same, so the changed picture or sound is
// packed again in an incremental build.
void WriteManifest(const fs::path& path, const std::vector<std::uint8_t>& text, bool folderChanged,
                   GenerateResult& result) {
    if (WriteIfChanged(path, text, result.errors)) {
        ++result.written;
        return;
    }
    if (!folderChanged) return;
    std::error_code ec;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    if (ec) result.errors.push_back("cannot touch " + path.string() + ": " + ec.message());
}

GenerateResult Generate(const std::string& outDir) {
    GenerateResult result;
    const fs::path root(outDir);
    std::ostringstream art;
    art << "{\n  \"pixelsPerUnit\": " << kPixelsPerUnit << ",\n  \"sprites\": [\n";
    const auto sprites = BuildSprites();
    const int artBefore = result.written;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteSpec& s = sprites[i];
        const std::string file = s.group + "/" + s.name + ".png";
        const auto png = RenderPng(s);
        if (png.empty()) {
            result.errors.push_back("cannot draw " + s.name);
            continue;
        }
        result.written += WriteIfChanged(root / "art" / file, png, result.errors) ? 1 : 0;
        // The boot screen's pictures are also built-in resources: it shows before any bundle.
        if (s.group == kBuiltInGroup) {
            result.written += WriteIfChanged(root / "resources" / file, png, result.errors) ? 1 : 0;
        }
        ++result.sprites;
        art << "    {\"name\": \"" << s.name << "\", \"file\": \"" << file << "\", \"width\": " << s.width
            << ", \"height\": " << s.height << ", \"border\": [" << s.border.left << ", " << s.border.top << ", "
            << s.border.right << ", " << s.border.bottom << "]}" << (i + 1 < sprites.size() ? "," : "") << "\n";
    }
    art << "  ]\n}\n";
    // The room bundles' object templates sit beside their atlas folders.
    for (const RoomFile& file : RoomTemplates()) {
        result.written += WriteIfChanged(root / "art" / file.path, Text(file.text), result.errors) ? 1 : 0;
    }
    WriteManifest(root / "art" / "manifest.json", Text(art.str()), result.written > artBefore, result);

    // The music loops and the sound effects go to folders of their own, as they are packed
    // into bundles of their own; each folder has its manifest.
    const auto sounds = BuildSounds();
    for (const bool music : {false, true}) {
        const fs::path folder = root / (music ? "music" : "sound");
        std::vector<const SoundSpec*> listed;
        for (const SoundSpec& s : sounds)
            if (s.music == music) listed.push_back(&s);
        std::ostringstream manifest;
        const int folderBefore = result.written;
        manifest << "{\n  \"sounds\": [\n";
        for (std::size_t i = 0; i < listed.size(); ++i) {
            const SoundSpec& s = *listed[i];
            const std::string file = s.name + ".wav";
            result.written += WriteIfChanged(folder / file, RenderWav(s), result.errors) ? 1 : 0;
            ++result.sounds;
            manifest << "    {\"name\": \"" << s.name << "\", \"file\": \"" << file << "\", \"music\": "
                     << (s.music ? "true" : "false") << "}" << (i + 1 < listed.size() ? "," : "") << "\n";
        }
        manifest << "  ]\n}\n";
        WriteManifest(folder / "manifest.json", Text(manifest.str()), result.written > folderBefore, result);
    }
    return result;
}

}  // namespace artgen
