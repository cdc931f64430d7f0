/*
 * Moves the body attached to a record to and from the server as text or image bytes, publishes it,
 * and sets up file buckets that talk to a separate server. Each transfer locks its weak record
 * pointer, builds the address from the record's present bucket and id, and runs a CloudFrame whose
 * handlers report through the callback. LoadFileServerInfo fetches a record of server details, and
 * file buckets constructed after it has arrived copy their connection values from it.
 */
#include "cloud/CloudObjectBody.h"

#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/render/PixelBuffer.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using J = engine::OrderedJson;

// The static empty value outlives the call, so the returned reference stays valid when the record
// is gone or has no bucket.
const HeadParameters& ParsOf(const std::shared_ptr<CloudObject>& record) {
    static const HeadParameters none;
    return record && record->BelongBucket ? record->BelongBucket->HeadPars : none;
}

}  // namespace

// Shared by all file buckets; null until a LoadFileServerInfo query has been answered with a
// record.
std::shared_ptr<CloudObject> CloudFileBucket::m_fileServer;

CloudObjectBody::CloudObjectBody(const std::shared_ptr<CloudObject>& record) : BelongObject(record) {
    if (!record || !record->BelongBucket) return;
    switch (record->BelongBucket->Scope) {
        case BucketScope::Application:
            m_url = "{0}/api/apps/{1}/buckets/{2}/objects/{3}/body";
            break;
        case BucketScope::User:
            m_url = "{0}/api/apps/{1}/users/me/buckets/{2}/objects/{3}/body";
            break;
        // Group buckets get no body address: m_url stays unset and BodyUrl returns an empty
        // string.
        case BucketScope::Group:
            break;
    }
}

std::string CloudObjectBody::BodyUrl() const {
    auto record = BelongObject.lock();
    if (!record || !record->BelongBucket || !m_url) return {};
    const auto& pars = record->BelongBucket->HeadPars;
    // The id is read on each call, so a body made for an unsaved record gets its full address once
    // a create has filled in the id.
    return FillUrlTemplate(*m_url, {pars.Url, pars.AppId, record->BelongBucket->Name, record->Id()});
}

void CloudObjectBody::DownLoadText(
    std::function<void(const std::shared_ptr<CloudObject>&, const std::optional<std::string>&, const CloudRequestState&)>
        callback) {
    // The handlers capture this pointer, which keeps the record alive until they are released; a
    // failure still passes null to the callback.
    auto record = BelongObject.lock();
    auto request = RequestHelper::GET(BodyUrl());
    HeadLoader::Instance()->SetDownLoadHead(*request, ParsOf(record));
    CloudFrame frame;
    frame.readsReply = false;
    frame.process = [record, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        // The text is copied out here because process only borrows the request by reference, while
        // the returned function runs after process has ended.
        return [record, callback, text = done.Text(), state] {
            if (callback) callback(record, text, state);
        };
    };
    frame.onFailure = [record, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, std::nullopt, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudObjectBody::DownLoadImg(std::function<void(const std::shared_ptr<CloudObject>&,
                                                     const std::shared_ptr<engine::PixelBuffer>&, const CloudRequestState&)>
                                      callback) {
    auto record = BelongObject.lock();
    auto request = RequestHelper::GET_Image(BodyUrl());
    HeadLoader::Instance()->SetDownLoadHead(*request, ParsOf(record));
    CloudFrame frame;
    frame.readsReply = false;
    frame.process = [record, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        auto image = std::make_shared<engine::PixelBuffer>(
            engine::PixelBuffer::LoadPngFromMemory(done.Text().data(), done.Text().size(), "cloud record body"));
        // An image without width becomes an exception, so the success function is not made and the
        // callback cannot receive an empty picture.
        if (image->width() <= 0) throw std::runtime_error("the body is not an image");
        return [record, callback, image, state] {
            if (callback) callback(record, image, state);
        };
    };
    frame.onFailure = [record, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudObjectBody::Upload(std::string bytes, bool image, RecordCallback callback) {
    auto record = BelongObject.lock();
    const std::string url = BodyUrl();
    auto request = RequestHelper::PUT(url, bytes);
    if (image)
        HeadLoader::Instance()->SetUploadLoadImgHead(*request, ParsOf(record));
    else
        HeadLoader::Instance()->SetUploadLoadTextHead(*request, ParsOf(record));
    CloudFrame frame;
    frame.readsReply = false;
    // Only text is handed to the frame as well; image bytes go into the request alone.
    if (!image) frame.body = bytes;
    frame.process = [record, callback](engine::WebRequest&, CloudRequestState& state) -> std::function<void()> {
        return [record, callback, state] {
            if (callback) callback(record, state);
        };
    };
    frame.onFailure = [url, callback](CloudRequestState& state) {
        GameDebug::LogError("Cloud", "body upload failed: " + std::to_string(state.ResponseCode) + " " + state.Message);
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudObjectBody::UploadImgBody(std::string bytes, RecordCallback callback) {
    Upload(std::move(bytes), true, std::move(callback));
}

void CloudObjectBody::UploadTextBody(const std::string& text, RecordCallback callback) {
    Upload(text, false, std::move(callback));
}

J CloudObjectBody::PublishBody() {
    const auto now = engine::Clock::UtcNow();
    const DateTime local = DateTime::FromTimePoint(now + engine::Clock::LocalOffset(now));
    // The same day may not exist fifty years on: 29 February 2024 leads to 2074, which is no leap
    // year, so the day is cut to 28.
    const int day = std::min(local.Day(), DaysInMonth(local.Year() + 50, local.Month()));
    const DateTime later = DateTime::FromParts(local.Year() + 50, local.Month(), day, local.Hour(), local.Minute(),
                                               local.Second(), local.Millisecond());
    J body;
    body["expiresAt"] = later.Ticks;
    return body;
}

void CloudObjectBody::Publish(std::function<void(const std::optional<std::string>&)> callback) {
    auto record = BelongObject.lock();
    const std::string body = RequestHelper::BodyText(PublishBody());
    auto request = RequestHelper::POST(BodyUrl() + "/publish", body);
    HeadLoader::Instance()->SetPublishHead(*request, ParsOf(record));
    CloudFrame frame;
    frame.body = body;
    frame.readsReply = false;
    frame.process = [record, callback](engine::WebRequest& done, CloudRequestState&) -> std::function<void()> {
        std::optional<std::string> url;
        // Parsing with exceptions off gives a discarded value for malformed text. A bad reply, or
        // one without a string "url", therefore reaches the callback as nullopt, the same as a
        // failed request.
        auto reply = engine::OrderedJson::parse(done.Text(), nullptr, false);
        if (reply.is_object())
            if (auto it = reply.find("url"); it != reply.end() && it->is_string()) url = it->get<std::string>();
        return [callback, url] {
            if (callback) callback(url);
        };
    };
    frame.onFailure = [callback](CloudRequestState&) {
        if (callback) callback(std::nullopt);
    };
    CloudFrame::Run(request, std::move(frame));
}

// ---- File bucket -----------------------------------------------------------------------------

CloudFileBucket::CloudFileBucket(std::string name, BucketScope scope) : CloudBucket(std::move(name), scope) {
    // Without server details the bucket keeps what the base constructor gave it, and details that
    // arrive later do not change it.
    if (!m_fileServer) return;
    // A record that lacks a member gives an empty value there; its requests then fail at the
    // file server, which is logged like any failed request.
    HeadParameters pars;
    pars.AppId = m_fileServer->Get<std::string>("AppId");
    pars.Appkey = m_fileServer->Get<std::string>("AppKey");
    pars.Token = m_fileServer->Get<std::string>("Token");
    pars.Url = m_fileServer->Get<std::string>("Url");
    // Set whatever dialect the client itself uses; records bound to this bucket therefore save
    // their whole client copy.
    pars.ServerType = CloudServerType::Kii;
    HeadPars = std::move(pars);
}

void CloudFileBucket::LoadFileServerInfo() {
    // Once a record is held, later calls do nothing; until the reply has come, a repeated call
    // sends the query again.
    if (m_fileServer) return;
    auto bucket = CloudBucket::Create("FileServerBucket", BucketScope::Application);
    bucket->Query(nullptr, [](const std::optional<Records>& records, const CloudRequestState& state) {
        if (state.Result != CloudRequestResult::Success) {
            GameDebug::LogError("Cloud", "load file server faile!");
            return;
        }
        if (!records || records->empty()) {
            GameDebug::LogError("Cloud", "you didn't config file server!");
            return;
        }
        // Only the first record is used, and the static pointer keeps it alive for the
        // constructors that read it later.
        m_fileServer = records->front();
    });
}
