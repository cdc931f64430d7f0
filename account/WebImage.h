#pragma once
// A picture from a web address loaded into a UI image or a sprite renderer, with a file cache
// under the data folder named by the MD5 digest of the address, optional loading and error
// placeholders, a fade-in and a callback for each step.
//
// It is a fluent builder on a scene object of its own:
//   WebImage::get()->load(url)->into(image)->setFadeTime(0.3f)->withEndAction(done)->start();
// get() makes the scene object "WebRender" carrying one WebImage; every setter returns the same
// loader; start() runs the load once; the scene object destroys itself 0.5 s after the operation
// has ended. Loaders of one address share one download: a loader started while another downloads
// that address waits for it and reads the cache file the other wrote.
//
// Only http and https addresses are loaded; the reply is bounded by the web requests' size cap;
// bytes that do not decode as a picture end as an error. The download and the fade are routines
// stepped once per frame.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class Image;
class Renderer;
class Texture2D;
}  // namespace engine

class WebImage : public engine::Component {
public:
    enum class RendererType { none = 0, uiImage = 1, renderer = 2 };
    using Action = std::function<void()>;
    using ProgressAction = std::function<void(int)>;
    using ErrorAction = std::function<void(const std::string&)>;

    static constexpr const char* kObjectName = "WebRender";
    static constexpr float kDestroyDelay = 0.5f;

    bool enableLog = false;
    float fadeTime = 1.0f;
    bool cached = true;
    RendererType rendererType = RendererType::none;
    engine::Ref<engine::GameObject> targetObj;
    std::string url;
    std::shared_ptr<engine::Texture2D> loadingPlaceholder;
    std::shared_ptr<engine::Texture2D> errorPlaceholder;
    Action onStartAction;
    Action onDownloadedAction;
    Action OnLoadedAction;
    Action onEndAction;
    ProgressAction onDownloadProgressChange;
    ErrorAction onErrorAction;
    // The loader downloading each address, by the address's digest, while its download runs.
    static inline std::map<std::string, engine::Ref<WebImage>> underProcessWebRenderes;
    std::string uniqueHash;
    int progress = 0;
    // The cache folder: the data folder + "/WebRender/", set at each start.
    static inline std::string filePath;

    // A new loader on a new scene object "WebRender".
    static WebImage* get();

    WebImage* load(std::string address);
    WebImage* setFadeTime(float seconds);
    WebImage* into(engine::Image* image);
    WebImage* into(engine::Renderer* renderer);
    WebImage* withStartAction(Action action);
    WebImage* withDownloadedAction(Action action);
    WebImage* withDownloadProgressChangedAction(ProgressAction action);
    WebImage* withLoadedAction(Action action);
    WebImage* withErrorAction(ErrorAction action);
    WebImage* withEndAction(Action action);
    WebImage* setEnableLog(bool enable);
    WebImage* setLoadingPlaceholder(std::shared_ptr<engine::Texture2D> texture);
    WebImage* setErrorPlaceholder(std::shared_ptr<engine::Texture2D> texture);
    WebImage* setCached(bool keep);

    // Runs the load (see the file comment); every failure goes through error().
    void start();
    // Reports the failure to onErrorAction, then shows the error placeholder (if any) and ends.
    void error(const std::string& message);
    // Shows the loading placeholder in the target.
    void SetLoadingImage();
    // MD5 of the text's bytes as 32 upper-case hexadecimal digits.
    static std::string CreateMD5(std::string_view input);
    // Loads the cache file into the target (an error when there is none).
    void loadSpriteToImage();
    void finish();
    // Destroys the loader's scene object.
    void destroyer();

    // The cache file of this loader's address.
    std::string CacheFile() const { return filePath + uniqueHash; }
    // The absolute form of an http or https address; empty, with the reason in `problem`, for
    // anything else.
    static std::string AbsoluteUrl(const std::string& address, std::string* problem);

private:
    engine::Routine Downloader();
    engine::Routine ImageLoader(std::shared_ptr<engine::Texture2D> texture);
    engine::Routine DestroyLater();
    void Log(const std::string& line) const;
    // Puts the picture into the target; false when the target has no image or sprite renderer.
    bool Show(const std::shared_ptr<engine::Texture2D>& texture);
    engine::Component* TargetComponent() const;

    // Loaders waiting for this loader's download; they hear its failure too.
    std::vector<engine::Ref<WebImage>> m_waiting;
    bool m_finished = false;
};
