#pragma once
// The body of a cloud record (a picture or a text kept beside its fields), and the file bucket
// whose requests go to a separate file server in the Kii dialect once the file-server record has
// loaded.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cloud/CloudBucket.h"
#include "cloud/CloudRequestState.h"

class CloudObject;
namespace engine {
class PixelBuffer;
}

class CloudObjectBody {
public:
    using RecordCallback = std::function<void(const std::shared_ptr<CloudObject>&, const CloudRequestState&)>;

    explicit CloudObjectBody(const std::shared_ptr<CloudObject>& record);

    std::weak_ptr<CloudObject> BelongObject;
    std::optional<std::string> m_url;

    // The body URL with the record's current id; empty for a scope without one.
    std::string BodyUrl() const;

    void DownLoadText(std::function<void(const std::shared_ptr<CloudObject>&, const std::optional<std::string>&,
                                         const CloudRequestState&)> callback);
    void DownLoadImg(std::function<void(const std::shared_ptr<CloudObject>&, const std::shared_ptr<engine::PixelBuffer>&,
                                        const CloudRequestState&)> callback);
    void UploadImgBody(std::string bytes, RecordCallback callback);
    void UploadTextBody(const std::string& text, RecordCallback callback);
    void Publish(std::function<void(const std::optional<std::string>&)> callback);
    void BreakpointUpload() {}

    // The publish body: {"expiresAt": ticks of the local time 50 years from now}.
    static engine::OrderedJson PublishBody();

private:
    void Upload(std::string bytes, bool image, RecordCallback callback);
};

class CloudFileBucket : public CloudBucket {
public:
    static Ptr Create(std::string name, BucketScope scope) { return Ptr(new CloudFileBucket(std::move(name), scope)); }

    static std::shared_ptr<CloudObject> m_fileServer;
    // Starts loading the file-server record unless it has loaded.
    static void LoadFileServerInfo();

private:
    CloudFileBucket(std::string name, BucketScope scope);
};
