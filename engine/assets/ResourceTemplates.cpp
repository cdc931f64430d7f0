// Built-in sprites and object templates of engine::Resources.

#include <map>

#include "engine/assets/ObjectTemplate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Keyed by the file a path resolves to, so a change of the resource folders never serves a
// picture from the old one.
std::map<std::filesystem::path, std::shared_ptr<Sprite>>& Loaded() {
    // Built on first use and shared by LoadSprite and ClearSprites. Null sprites are never stored,
    // so a hit can be returned as it is.
    static std::map<std::filesystem::path, std::shared_ptr<Sprite>> sprites;
    return sprites;
}

}  // namespace

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    const auto file = Resolve(path);
    // The test is on the resolved file, and Resolve tries ".txt" before ".png": with both star.txt
    // and star.png present, "star" gives the text file and is refused here, while "star.png"
    // loads. The comparison is exact, so ".PNG" is refused too.
    if (!file || file->extension() != ".png") {
        Log::Write(LogLevel::Error, "Resources: no built-in picture \"" + std::string(path) + "\"");
        return nullptr;
    }
    auto& loaded = Loaded();
    if (auto it = loaded.find(*file); it != loaded.end()) return it->second;
    auto texture = Texture2D::LoadPNG(file->string());
    if (!texture) {
        Log::Write(LogLevel::Error, "Resources: " + file->string() + " is not a readable picture");
        return nullptr;
    }
    // The name comes from the path as asked, not from the file. "Icons/star" and "Icons/star.png"
    // share one sprite, which keeps the name of whichever request loaded it.
    const std::string name = std::filesystem::path(std::string(path)).filename().string();
    auto sprite = Sprite::Create(texture, Rect(0, 0, float(texture->width()), float(texture->height())), {0.5f, 0.5f},
                                 100.0f, Vector4::zero(), name);
    // Failures are not remembered, so the next call tries the file again.
    if (sprite) loaded[*file] = sprite;
    return sprite;
}

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    const auto text = LoadText(path);
    if (!text) {
        Log::Write(LogLevel::Error, "Resources: no built-in template \"" + std::string(path) + "\"");
        return nullptr;
    }
    TemplateContext context;
    context.templateName = std::string(path);
    // The clip lookup stays empty here, and calling an empty std::function throws.
    context.sprite = [](std::string_view sprite) { return LoadSprite(sprite); };
    std::string error;
    GameObject* object = ObjectTemplates::Build(std::string_view(*text), parent, context, &error);
    if (!object) Log::Write(LogLevel::Error, "Resources: template \"" + std::string(path) + "\": " + error);
    return object;
}

// Drops only the cache's own references: a sprite still held elsewhere lives on, and the next load
// makes a second one.
void Resources::ClearSprites() { Loaded().clear(); }

}  // namespace engine
