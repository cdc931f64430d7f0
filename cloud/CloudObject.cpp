/*
 * Loads, edits and saves one record held as two JSON copies, whose difference decides what a save
 * sends in the Wrenfold dialect. A save runs from SaveBody through SaveRequest to a CloudFrame,
 * whose process step merges the reply and returns a function that calls the caller's callback. An
 * empty id makes the request a create, otherwise it is an update. The request handlers hold a
 * shared pointer to the record, so a shared_ptr must own it before Bind or a request method is
 * called.
 */
#include "cloud/CloudObject.h"

#include <stdexcept>

#include "cloud/CloudInitializing.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/DeleteRequest.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/net/WebRequest.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using J = engine::OrderedJson;

// Milliseconds since 1970 as text or number; nullopt when it is neither.
std::optional<std::int64_t> Millis(const J* value) {
    if (!value) return std::nullopt;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (value->is_number_float()) return static_cast<std::int64_t>(value->get<double>());
    if (value->is_string()) {
        // Whole numbers are tried first because a double cannot hold every 64-bit integer. A
        // fraction from the second parse is cut off, so 1500.7 becomes 1500.
        if (auto whole = ParseLong(value->get<std::string>())) return whole;
        if (auto real = ParseDouble(value->get<std::string>())) return static_cast<std::int64_t>(*real);
    }
    return std::nullopt;
}

}  // namespace

CloudObject::CloudObject() = default;

CloudObject::Ptr CloudObject::Create(const std::string& url, const CloudBucket::Ptr& bucket) {
    auto record = std::make_shared<CloudObject>();
    record->Bind(url, bucket);
    return record;
}

// The body is built from shared_from_this, which a constructor cannot use, so binding is a
// separate step. The new body addresses this record, so the owner of a borrowed body is let go.
void CloudObject::Bind(const std::string& url, const CloudBucket::Ptr& bucket) {
    BelongBucket = bucket;
    m_url = url;
    Body = std::make_shared<CloudObjectBody>(shared_from_this());
    m_bodyOwner.reset();
}

bool CloudObject::Maker() const {
    return BelongBucket && BelongBucket->HeadPars.ServerType == CloudServerType::Wrenfold;
}

// ---- Fields ----------------------------------------------------------------------------------

const J* CloudObject::Item(const std::string& key) const {
    auto it = m_clientdata.find(key);
    return it == m_clientdata.end() ? nullptr : &*it;
}

void CloudObject::SetItem(const std::string& key, J value) {
    m_clientdata[key] = std::move(value);
}

bool CloudObject::Has(const std::string& key) const {
    return m_clientdata.contains(key);
}

// Missing and null ids both read as empty, which the save code takes as a record not created yet.
std::string CloudObject::Id() const {
    const J* id = Item("_id");
    return id && !id->is_null() ? JsonValueText(*id) : std::string();
}

std::string CloudObject::Owner() const {
    const J* owner = Item("_owner");
    return owner && !owner->is_null() ? JsonValueText(*owner) : std::string();
}

void CloudObject::SetOwner(const std::string& owner) {
    m_clientdata["_owner"] = owner;
}

std::string CloudObject::Url() const {
    return "kiicloud://buckets/" + (BelongBucket ? BelongBucket->Name : std::string()) + "/objects/" + Id();
}

// A record without the field, or with one that is no number, reads as the epoch.
DateTime CloudObject::ModifyTime() const {
    return m_defaultTime.AddTicks(Millis(Item("_modified")).value_or(0) * DateTime::TicksPerMillisecond);
}

DateTime CloudObject::CreateTime() const {
    return m_defaultTime.AddTicks(Millis(Item("_created")).value_or(0) * DateTime::TicksPerMillisecond);
}

std::string CloudObject::GetBucketOptString(const std::string& id) const {
    return id.empty() ? "objects" : "objects/" + id;
}

// Gives an empty address when the record is unbound, has no template, or belongs to a Group bucket
// in the Kii dialect. A record without an id gets the address of the collection, which is where a
// create is posted.
std::string CloudObject::CreateUrl() const {
    if (!BelongBucket || m_url.empty()) return {};
    if (BelongBucket->HeadPars.ServerType == CloudServerType::Kii && BelongBucket->Scope != BucketScope::Application &&
        BelongBucket->Scope != BucketScope::User)
        return {};
    const auto& pars = BelongBucket->HeadPars;
    return FillUrlTemplate(m_url, {pars.Url, pars.AppId, BelongBucket->Name, GetBucketOptString(Id())});
}

// ---- Loading and copying ---------------------------------------------------------------------

void CloudObject::LoadFromJson(const J& json, const CloudBucket::Ptr& bucket) {
    // The bucket comes first because Maker reads the dialect from it; input that is no object
    // still leaves the record bound. In the Wrenfold dialect both copies receive the same values,
    // so a following save sends only later edits.
    BelongBucket = bucket;
    if (!json.is_object()) return;
    const bool maker = Maker();
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (maker) m_serverdata[it.key()] = it.value();
        m_clientdata[it.key()] = it.value();
    }
}

// Touches the client copy alone, so in the Wrenfold dialect loaded values that differ from the
// server copy go out with the next save.
void CloudObject::LoadFromJsonObject(const J& json) {
    if (!json.is_object()) return;
    for (auto it = json.begin(); it != json.end(); ++it) m_clientdata[it.key()] = it.value();
}

// Merges the other record's fields over this one; fields found only here stay. Without coverHead
// the bucket is kept, yet the address template and the body are still taken over. If the other's
// body was itself borrowed, its owner is passed on, so the record kept alive is the one the body
// addresses.
void CloudObject::LoadFromCloudObject(const CloudObject& other, bool coverHead) {
    const bool otherMaker = other.Maker();
    for (auto it = other.m_clientdata.begin(); it != other.m_clientdata.end(); ++it) {
        if (otherMaker) {
            auto server = other.m_serverdata.find(it.key());
            m_serverdata[it.key()] = server == other.m_serverdata.end() ? J(nullptr) : *server;
        }
        m_clientdata[it.key()] = it.value();
    }
    if (coverHead) BelongBucket = other.BelongBucket;
    m_url = other.m_url;
    Body = other.Body;
    // The body keeps addressing the other record: keep that record alive with it.
    m_bodyOwner = other.m_bodyOwner ? other.m_bodyOwner : other.shared_from_this();
}

// ---- Saves -----------------------------------------------------------------------------------

std::optional<J> CloudObject::SaveBody(bool safety) const {
    if (!Maker()) return m_clientdata;
    // With hp 5 and name x in the client copy against hp 3 and name x in the server copy, the body
    // holds only hp 5. With hp 3 on both sides nothing is left and the result is nullopt. Values
    // are compared by their text.
    J body = J::object();
    for (auto it = m_clientdata.begin(); it != m_clientdata.end(); ++it) {
        const std::string& key = it.key();
        auto server = m_serverdata.find(key);
        // The safety flag puts _modified in the body even when it is unchanged, so such a save is
        // sent although no other field differs.
        if (server == m_serverdata.end() || (safety && key == "_modified") ||
            JsonValueText(*server) != JsonValueText(it.value()))
            body[key] = it.value();
    }
    if (CoverIdWithUserId && Id().empty()) body["coverid"] = 1;
    body.erase("_id");
    if (!safety) body.erase("_modified");
    for (const char* key : {"_created", "_version", "_createTime"}) body.erase(key);
    if (body.empty()) return std::nullopt;
    return body;
}

bool CloudObject::StartSave(Callback callback, bool safety, std::shared_ptr<bool> done) {
    auto self = shared_from_this();
    auto body = SaveBody(safety);
    if (!body) {
        CloudRequestState state;
        // With nothing to send, the callback runs right here, inside the call, with a default
        // state, and no request is made.
        if (done) *done = true;
        if (callback) callback(self, state);
        return false;
    }
    const std::string text = RequestHelper::BodyText(*body);
    auto request = SaveRequest(text);
    CloudFrame frame;
    frame.body = text;
    const J sent = *body;
    frame.process = [self, callback, sent, done](engine::WebRequest& reqDone, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(reqDone.Text());
        const bool maker = self->Maker();
        if (self->Id().empty()) {
            self->TakeCreateReply(reply, maker);
            // Keys the client copy lacks are skipped below, which keeps a "coverid" that SaveBody
            // added to the body alone out of the server copy.
            if (maker) {
                // The server copy takes what was sent and what the answer reported; a field
                // changed while the request was in flight still differs and is sent next time.
                for (auto it = sent.begin(); it != sent.end(); ++it)
                    if (self->m_clientdata.contains(it.key())) self->m_serverdata[it.key()] = it.value();
                for (const char* key : {"_id", "_created", "_modified"})
                    if (self->m_clientdata.contains(key)) self->m_serverdata[key] = self->m_clientdata[key];
            }
        } else {
            // What was sent is recorded first, so that a value the server reports for the same
            // field replaces it in TakeUpdateReply.
            if (maker) {
                for (auto it = sent.begin(); it != sent.end(); ++it)
                    if (self->m_clientdata.contains(it.key())) self->m_serverdata[it.key()] = it.value();
            }
            self->TakeUpdateReply(reply, &sent);
        }
        return [self, callback, state, done] {
            if (done) *done = true;
            if (callback) callback(self, state);
        };
    };
    // A failed save hands the callback a null record. The flag is raised here as well, otherwise
    // SafeSaveAsync would wait for ever.
    frame.onFailure = [self, callback, done](CloudRequestState& state) {
        if (done) *done = true;
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
    return true;
}

std::shared_ptr<engine::WebRequest> CloudObject::SaveRequest(const std::string& text) const {
    const std::string url = CreateUrl();
    if (url.empty()) GameDebug::LogError("Cloud", "record of bucket \"" + (BelongBucket ? BelongBucket->Name : "") +
                                                      "\" has no address; the save fails");
    auto request = RequestHelper::POST(url, text);
    // An update is posted with a header that asks the server to treat it as PATCH; a record
    // without an id is posted plainly as a create.
    if (!Id().empty()) request->SetRequestHeader("X-HTTP-Method-Override", "PATCH");
    HeadLoader::Instance()->SetUpdateObjectHead(*request, BelongBucket ? BelongBucket->HeadPars : HeadParameters{});
    return request;
}

void CloudObject::TakeCreateReply(const J& reply, bool withModified) {
    auto objectId = reply.find("objectID");
    // The id check comes before the first write, so a reply without an id leaves the record as it
    // was.
    if (objectId == reply.end() || objectId->is_null()) throw std::runtime_error("create reply has no \"objectID\"");
    m_clientdata["_id"] = JsonValueText(*objectId);
    if (auto created = reply.find("createdAt"); created != reply.end()) m_clientdata["_created"] = JsonValueText(*created);
    if (!withModified) return;
    if (auto modified = reply.find("modifiedAt"); modified != reply.end())
        m_clientdata["_modified"] = JsonValueText(*modified);
}

void CloudObject::TakeUpdateReply(const J& reply, const J* sent) {
    const bool maker = Maker();
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        const std::string& key = it.key();
        // Suppose hp 5 was sent, the game set hp 6 meanwhile and the reply says 5: the client copy
        // keeps 6, the server copy takes 5, and the next save sends 6. Without a sent body, each
        // reply field overwrites the client copy.
        bool changedSince = false;
        if (sent) {
            auto local = m_clientdata.find(key);
            auto wasSent = sent->find(key);
            changedSince = local != m_clientdata.end() && wasSent != sent->end() &&
                           JsonValueText(*local) != JsonValueText(*wasSent);
        }
        if (!changedSince) m_clientdata[key] = it.value();
        if (maker) m_serverdata[key] = it.value();
    }
}

// Sends text prepared by the caller instead of the SaveBody result. Both callbacks are invoked
// without a check for empty, so both must be callable.
void CloudObject::StartDataSave(std::string text, std::function<void(const CloudRequestState&)> onSaved,
                                std::function<void(const CloudRequestState&)> onFailure) {
    auto request = SaveRequest(text);
    CloudFrame frame;
    frame.body = std::move(text);
    auto self = shared_from_this();
    frame.process = [self, onSaved](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        if (self->Id().empty()) {
            // A create takes the id and the times on either dialect; the server copy stays, as
            // what was sent is not the client copy.
            self->TakeCreateReply(reply, true);
        } else {
            self->TakeUpdateReply(reply, nullptr);
        }
        return [onSaved, state] { onSaved(state); };
    };
    frame.onFailure = [self, onFailure](CloudRequestState& state) { onFailure(state); };
    CloudFrame::Run(request, std::move(frame));
}

void CloudObject::SafeSave(Callback callback, bool safety) {
    StartSave(std::move(callback), safety, nullptr);
}

engine::Routine CloudObject::SafeSaveAsync(Callback callback, bool safety) {
    auto done = std::make_shared<bool>(false);
    // Holds the record across the wait even if the caller lets go of it.
    auto keep = shared_from_this();
    if (!keep->StartSave(std::move(callback), safety, done)) co_return;
    // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await twice when its
    // predicate holds a shared pointer.
    engine::WaitUntil answered{[done] { return *done; }};
    co_await answered;
}

void CloudObject::Refresh(Callback callback) {
    auto request = RequestHelper::GET(CreateUrl());
    HeadLoader::Instance()->SetUpdateObjectHead(*request, BelongBucket ? BelongBucket->HeadPars : HeadParameters{});
    CloudFrame frame;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        const bool maker = self->Maker();
        // Unlike the reply to a save, this overwrites local edits to each field the server
        // returns; fields absent from the reply keep their values.
        for (auto it = reply.begin(); it != reply.end(); ++it) {
            self->m_clientdata[it.key()] = it.value();
            if (maker) self->m_serverdata[it.key()] = it.value();
        }
        if (!callback) return {};
        return [self, callback, state] { callback(self, state); };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudObject::Delete(Callback callback) {
    SendDeleteRequest(CreateUrl(), &IServerHead::SetDeleteHead, BelongBucket ? BelongBucket->HeadPars : HeadParameters{},
                      shared_from_this(), std::move(callback));
}
