/*
 * Loads a picture from a web address into a UI image or sprite renderer by way of a file on disk.
 * The chained setters only store options; start checks them and then waits on another loader's
 * download of the same address, uses the file already there, or downloads it. These routes meet in
 * loadSpriteToImage, whose coroutine shows and fades the picture. Running downloads are shared
 * between loaders in a map keyed by the hash of the address. Success and error both end in finish,
 * which removes an uncached file and destroys the loader after a delay.
 */
#include "account/WebImage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/EngineSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/sdk/Md5.h"
#include "engine/ui/Graphic.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

constexpr const char* kTag = "WebRender";

std::string Describe(const engine::Object* object, const char* kind) {
    return object ? object->name() + " (" + kind + ")" : std::string("null");
}
// Works for each of the callback types, as it only tests whether the callback is set.
template <class F>
std::string Describe(const F& callback) {
    return callback ? "callback" : "null";
}

// The sprite covers the whole texture with its pivot in the centre. A null texture gives a null
// sprite, so showing it empties the target.
std::shared_ptr<engine::Sprite> WholeSprite(const std::shared_ptr<engine::Texture2D>& texture) {
    if (!texture) return nullptr;
    return engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())),
                                  {0.5f, 0.5f});
}

// None means the file could not be opened; an empty file gives an empty list, which is left to the
// picture decoder to judge.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes under a temporary name and renames, so a reader never sees a half-written picture.
bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    // The block above has closed the stream by now, so the buffered bytes are handed over before
    // the file takes its final name, and no open handle hinders the rename.
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

}  // namespace

// Each loader gets a game object of its own, which destroyer removes with it; the caller need not
// free it.
WebImage* WebImage::get() {
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    return object->AddComponent<WebImage>();
}

void WebImage::Log(const std::string& line) const {
    if (enableLog) GameDebug::Log(kTag, line);
}

// ---- Builder -------------------------------------------------------------------------------

WebImage* WebImage::load(std::string address) {
    // Stored unchecked; start validates the address and replaces it with its absolute form.
    url = std::move(address);
    Log("[WebRender] Url set : " + url);
    return this;
}
WebImage* WebImage::setFadeTime(float seconds) {
    fadeTime = seconds;
    Log("[WebRender] Fading time set : " + GameDebug::Text(seconds));
    return this;
}
// A null image still sets the kind of target but leaves no object, so start ends with the
// missing-target error. The last call of either overload decides the target.
WebImage* WebImage::into(engine::Image* image) {
    rendererType = RendererType::uiImage;
    targetObj = image ? image->gameObject() : nullptr;
    Log("[WebRender] Target as UIImage set : " + Describe(image, "Image"));
    return this;
}
// Only the game object is kept. TargetComponent later looks for a SpriteRenderer on it, so with
// another kind of renderer nothing is shown, though the load still runs to its end.
WebImage* WebImage::into(engine::Renderer* renderer) {
    rendererType = RendererType::renderer;
    targetObj = renderer ? renderer->gameObject() : nullptr;
    Log("[WebRender] Target as Renderer set : " + Describe(renderer, "Renderer"));
    return this;
}
WebImage* WebImage::withStartAction(Action action) {
    onStartAction = std::move(action);
    Log("[WebRender] On start action set : " + Describe(onStartAction));
    return this;
}
WebImage* WebImage::withDownloadedAction(Action action) {
    onDownloadedAction = std::move(action);
    Log("[WebRender] On downloaded action set : " + Describe(onDownloadedAction));
    return this;
}
WebImage* WebImage::withDownloadProgressChangedAction(ProgressAction action) {
    onDownloadProgressChange = std::move(action);
    Log("[WebRender] On download progress changed action set : " + Describe(onDownloadProgressChange));
    return this;
}
WebImage* WebImage::withLoadedAction(Action action) {
    OnLoadedAction = std::move(action);
    Log("[WebRender] On loaded action set : " + Describe(OnLoadedAction));
    return this;
}
WebImage* WebImage::withErrorAction(ErrorAction action) {
    onErrorAction = std::move(action);
    Log("[WebRender] On error action set : " + Describe(onErrorAction));
    return this;
}
WebImage* WebImage::withEndAction(Action action) {
    onEndAction = std::move(action);
    Log("[WebRender] On end action set : " + Describe(onEndAction));
    return this;
}
WebImage* WebImage::setEnableLog(bool enable) {
    // Set before the line is logged, so switching logging off silences this message too. Setters
    // called earlier in the chain followed the former setting.
    enableLog = enable;
    Log("[WebRender] Logging enabled : " + GameDebug::Text(enable));
    return this;
}
WebImage* WebImage::setLoadingPlaceholder(std::shared_ptr<engine::Texture2D> texture) {
    loadingPlaceholder = std::move(texture);
    Log("[WebRender] Loading placeholder has been set.");
    return this;
}
WebImage* WebImage::setErrorPlaceholder(std::shared_ptr<engine::Texture2D> texture) {
    errorPlaceholder = std::move(texture);
    Log("[WebRender] Error placeholder has been set.");
    return this;
}
WebImage* WebImage::setCached(bool keep) {
    cached = keep;
    Log("[WebRender] Cache enabled : " + GameDebug::Text(keep));
    return this;
}

// ---- Addresses and the cache ---------------------------------------------------------------

std::string WebImage::CreateMD5(std::string_view input) {
    std::string digest = engine::Md5::HexDigest(input);
    // The cast to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

// Brings an address to one form, so that different spellings of it share a hash, a download and a
// file. Under https, host ABC with port 443 and only "?a=1" behind it becomes host abc, no port
// and "/?a=1". Failure returns an empty string and puts the reason in `problem` if one was passed.
std::string WebImage::AbsoluteUrl(const std::string& address, std::string* problem) {
    auto fail = [&](const char* why) {
        if (problem) *problem = why;
        return std::string();
    };
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7F) return fail(" Invalid URI: the address holds a blank or a control character.");
    const std::size_t colon = address.find("://");
    if (colon == std::string::npos || colon == 0) return fail(" Invalid URI: the format of the address could not be determined.");
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; }))
        return fail(" Invalid URI: the scheme could not be parsed.");
    // Only web addresses are fetched: another scheme (a local file among them) is never read.
    if (scheme != "http" && scheme != "https") return fail(" Only http and https addresses are loaded.");
    const std::size_t hostStart = colon + 3;
    // A query or fragment may follow the host without a slash, so any of the three characters ends
    // it.
    const std::size_t hostEnd = address.find_first_of("/?#", hostStart);
    std::string authority = address.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // The host is the part after any user information, before the port.
    const std::size_t at = authority.rfind('@');
    // The "@" stays with the user part, so the parts can simply be joined again below. Its case is
    // kept, unlike that of the host.
    const std::string user = at == std::string::npos ? std::string() : authority.substr(0, at + 1);
    std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    const std::size_t portColon = hostPort.rfind(':');
    // A bracketed IPv6 host has colons of its own: "[::1]" ends in a bracket and is taken whole,
    // while "[::1]:8080" is split at its last colon. An empty text has no colon, so back() is
    // never asked of it.
    std::string host = hostPort.substr(0, portColon == std::string::npos || hostPort.back() == ']' ? std::string::npos : portColon);
    std::string port = host.size() == hostPort.size() ? std::string() : hostPort.substr(host.size() + 1);
    if (host.empty()) return fail(" Invalid URI: the host could not be parsed.");
    // The checks run in this order so that stoi sees at most five digits and can neither throw nor
    // overflow. 65535 passes and 65536 does not; an empty port is accepted.
    if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }) || port.size() > 5 ||
        (!port.empty() && std::stoi(port) > 65535))
        return fail(" Invalid URI: the port could not be parsed.");
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The default port of the scheme is left out of the absolute form.
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443")) port.clear();
    std::string rest = hostEnd == std::string::npos ? std::string() : address.substr(hostEnd);
    // An empty rest becomes "/", and "?a=1" becomes "/?a=1".
    if (rest.empty() || rest[0] != '/') rest = "/" + rest;
    return scheme + "://" + user + host + (port.empty() ? "" : ":" + port) + rest;
}

// ---- The load ------------------------------------------------------------------------------

void WebImage::start() {
    if (url.empty()) {
        error("Url has not been set. Use 'load' funtion to set image url.");
        return;
    }
    std::string problem;
    std::string absolute = AbsoluteUrl(url, &problem);
    if (absolute.empty()) {
        error("Url is not correct." + problem);
        return;
    }
    // Replaced before hashing, so the hash, the request and the log all use the absolute form.
    url = std::move(absolute);
    if (rendererType == RendererType::none || !targetObj) {
        error("Target has not been set. Use 'into' function to set target component.");
        return;
    }
    Log("[WebRender] Start Working.");
    // The placeholder goes up before the start action and before any file or network work, so it
    // is visible during the whole wait.
    if (loadingPlaceholder) SetLoadingImage();
    if (onStartAction) onStartAction();

    const std::filesystem::path dataDir = engine::EngineSettings::Current().dataDir;
    if (dataDir.empty()) {
        error("Loading image file has been failed.");
        return;
    }
    filePath = dataDir.string() + "/WebRender/";
    std::error_code ec;
    // The error code keeps this from throwing. A folder that could not be made shows later, when
    // the picture's file is missing.
    std::filesystem::create_directories(filePath, ec);
    uniqueHash = CreateMD5(url);

    // A null entry, or one that is this loader itself, does not count as a running download; the
    // loader then goes on and may overwrite it.
    auto running = underProcessWebRenderes.find(uniqueHash);
    if (running != underProcessWebRenderes.end() && running->second && running->second.get() != this) {
        // Wait for the download of the same address: its downloaded step loads our picture from
        // the file it wrote, before that loader can delete the file.
        WebImage* other = running->second.get();
        engine::Ref<WebImage> self(this);
        // Waiters form a chain through the former action. If A downloads while B and then C wait,
        // A's end runs A's own action, then B's, then C's. A waiter that is gone by then is
        // skipped, and the rest of the chain still runs.
        Action previous = other->onDownloadedAction;
        other->onDownloadedAction = [previous, self] {
            if (previous) previous();
            if (WebImage* waiting = self.get()) {
                if (waiting->onDownloadedAction) waiting->onDownloadedAction();
                waiting->loadSpriteToImage();
            }
        };
        // This list serves the failure path only; on success the waiters are reached through the
        // chained action.
        other->m_waiting.push_back(self);
        return;
    }
    // A file left by an earlier load counts as downloaded: the action still runs, but there is no
    // request.
    if (std::filesystem::exists(CacheFile(), ec)) {
        if (onDownloadedAction) onDownloadedAction();
        loadSpriteToImage();
        return;
    }
    // Entered before the download starts, so another loader started from now on finds it and
    // waits.
    underProcessWebRenderes[uniqueHash] = engine::Ref<WebImage>(this);
    StopAllCoroutines();
    StartCoroutine(Downloader());
}

// Polls the request once a frame until it is done. Every way out removes the map entry, so a later
// load of the address does not wait on a finished download.
engine::Routine WebImage::Downloader() {
    Log("[WebRender] Download started.");
    auto request = engine::WebRequest::Get(url);
    request->Send();
    while (true) {
        if (request->IsDone()) {
            if (request->Error() != engine::WebError::None) {
                // The request ends with its error only once it is done; the error path is the
                // same as for a transfer that broke on the way.
                underProcessWebRenderes.erase(uniqueHash);
                const std::string text = request->ErrorText();
                // The waiters are moved out before error runs, because it calls the user's
                // callback and may finish this loader. Each waiter then goes through its own error
                // handling, with its own callback and placeholder.
                std::vector<engine::Ref<WebImage>> waiting = std::move(m_waiting);
                error("Error while downloading the image : " + text);
                // Loaders waiting on this download end with the same error rather than waiting
                // for a file that never comes.
                for (auto& other : waiting)
                    if (WebImage* w = other.get()) w->error("Error while downloading the image : " + text);
                co_return;
            }
            // A failed write is only logged here. If no file exists afterwards, loadSpriteToImage
            // turns that into an error.
            const bool written = WriteFile(CacheFile(), request->Text());
            if (!written) GameDebug::LogError(kTag, "the downloaded picture could not be written to the cache");
            request.reset();
            // The waiters are served by the action on the next line, so the failure list is no
            // longer needed.
            m_waiting.clear();
            if (onDownloadedAction) onDownloadedAction();
            loadSpriteToImage();
            underProcessWebRenderes.erase(uniqueHash);
            co_return;
        }
        // Rounded down, so 0.427 is reported as 42 and a transfer at 0.999 as 99.
        progress = static_cast<int>(std::floor(request->DownloadProgress() * 100.0f));
        if (onDownloadProgressChange) onDownloadProgressChange(progress);
        Log("[WebRender] Downloading progress : " + std::to_string(progress) + "%");
        co_await engine::NextFrame{};
    }
}

// Common end of the download, cache and waiting routes. It reports 100 in each case, so a progress
// display completes even when nothing was downloaded.
void WebImage::loadSpriteToImage() {
    progress = 100;
    if (onDownloadProgressChange) onDownloadProgressChange(100);
    Log("[WebRender] Downloading progress : " + std::to_string(100) + "%");
    std::error_code ec;
    if (!std::filesystem::exists(CacheFile(), ec)) {
        error("Loading image file has been failed.");
        return;
    }
    StopAllCoroutines();
    // Null tells ImageLoader to read the picture from the cache file.
    StartCoroutine(ImageLoader(nullptr));
}

// Looked up anew at each call, since the target may disappear during a download or fade. Null
// means there is nothing left to draw on.
engine::Component* WebImage::TargetComponent() const {
    engine::GameObject* target = targetObj.get();
    if (!target) return nullptr;
    if (rendererType == RendererType::uiImage) return target->GetComponent<engine::Image>();
    if (rendererType == RendererType::renderer) return target->GetComponent<engine::SpriteRenderer>();
    return nullptr;
}

// Returns false when no fitting component is found, which lets ImageLoader skip the fade.
bool WebImage::Show(const std::shared_ptr<engine::Texture2D>& texture) {
    engine::Component* target = TargetComponent();
    if (auto* image = dynamic_cast<engine::Image*>(target)) {
        image->sprite = WholeSprite(texture);
        return true;
    }
    if (auto* renderer = dynamic_cast<engine::SpriteRenderer*>(target)) {
        renderer->sprite = WholeSprite(texture);
        return true;
    }
    return false;
}

// Shows the given texture, or the cache file's picture if it is null. The error placeholder comes
// in as a texture and takes the same path, so it fades in too, and the loaded action runs after
// it.
engine::Routine WebImage::ImageLoader(std::shared_ptr<engine::Texture2D> texture) {
    Log("[WebRender] Start loading image.");
    if (!texture) {
        auto bytes = ReadFile(CacheFile());
        if (bytes) texture = engine::Texture2D::LoadImage(*bytes, uniqueHash);
        if (!texture) {
            // Bytes that are not a picture: the cache file is no picture either, so it goes.
            std::error_code ec;
            std::filesystem::remove(CacheFile(), ec);
            error("Loading image file has been failed.");
            co_return;
        }
    }
    if (Show(texture)) {
        // The fade acts on the image's colour or on the renderer's material colour.
        auto colour = [this]() -> engine::Color* {
            engine::Component* target = TargetComponent();
            if (auto* image = dynamic_cast<engine::Image*>(target)) return &image->color;
            if (auto* renderer = dynamic_cast<engine::SpriteRenderer*>(target)) return &renderer->materialColor;
            return nullptr;
        };
        if (engine::Color* c = colour(); c && fadeTime > 0.0f) {
            // The target's present alpha is the goal of the fade, so a half-transparent image
            // stays half-transparent. A goal of 0 ends the loop on its first pass.
            const float maxAlpha = c->a;
            c->a = 0.0f;
            const float startTime = engine::Time::time();
            while (true) {
                // The pointer is fetched again after each wait, because the component may have
                // been destroyed in the meantime.
                c = colour();
                if (!c || c->a >= maxAlpha) break;
                // With a goal of 0.8 and a fade of 2 seconds, alpha is 0.4 after one second. The
                // clamp makes the last factor exactly 1, so alpha meets the goal exactly and the
                // loop ends.
                c->a = maxAlpha * std::clamp((engine::Time::time() - startTime) / fadeTime, 0.0f, 1.0f);
                co_await engine::NextFrame{};
            }
        }
    }
    // Runs only after the fade has ended, and also when the target was gone and nothing could be
    // shown.
    if (OnLoadedAction) OnLoadedAction();
    Log("[WebRender] Image has been loaded.");
    finish();
}

void WebImage::SetLoadingImage() { Show(loadingPlaceholder); }

// The log line depends on enableLog, but the error action runs regardless. With a placeholder,
// finish is left to ImageLoader. That cannot lead back here, since a texture it is given skips the
// reading that can fail.
void WebImage::error(const std::string& message) {
    if (enableLog) GameDebug::LogError(kTag, "[WebRender] Error : " + message);
    if (onErrorAction) onErrorAction(message);
    if (errorPlaceholder) {
        StartCoroutine(ImageLoader(errorPlaceholder));
        return;
    }
    finish();
}

void WebImage::finish() {
    // Lets the end action, the file removal and the delayed destruction happen once, even if
    // several routes reach this point.
    if (m_finished) return;
    m_finished = true;
    Log("[WebRender] Operation has been finished.");
    // The hash is empty when start failed before computing it; there is then no file of this
    // loader to remove.
    if (!cached && !uniqueHash.empty()) {
        std::error_code ec;
        std::filesystem::remove(CacheFile(), ec);
    }
    if (onEndAction) onEndAction();
    // The delay keeps the loader alive after its end action, and destruction happens in a
    // coroutine rather than inside the caller's stack.
    StartCoroutine(DestroyLater());
}

engine::Routine WebImage::DestroyLater() {
    co_await engine::WaitForSeconds{kDestroyDelay};
    destroyer();
}

void WebImage::destroyer() {
    // Searches by loader instead of by hash, so no entry for this object outlives it. Erasing
    // returns the next position, which keeps the loop valid while it removes entries.
    for (auto it = underProcessWebRenderes.begin(); it != underProcessWebRenderes.end();)
        it = it->second.get() == this ? underProcessWebRenderes.erase(it) : std::next(it);
    engine::Object::Destroy(gameObject());
}
