/*
 * Turns operations on a named bucket into HTTP requests: query, count, delete, and a query
 * followed by saves. Each starts from the URL template that the constructor picks by scope, which
 * CreateUrl fills in. Query and Count put a JSON body in a CloudFrame whose process step parses
 * the reply and returns the function that delivers the result, while onFailure delivers a failure.
 * Those handlers hold a shared pointer to the bucket, so it must be owned by a shared_ptr before a
 * request is made.
 */
#include "cloud/CloudBucket.h"

#include <stdexcept>

#include "cloud/CloudInitializing.h"
#include "cloud/CloudObject.h"
#include "cloud/CloudObjectBody.h"
#include "cloud/DeleteRequest.h"
#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/net/WebRequest.h"
#include "framework/tools/logging/GameDebug.h"

namespace {

using J = engine::OrderedJson;

// Group buckets are not supported: no bucket field holds a group id.
void ReportGroup(const std::string& name) {
    // Only logs. The callers go on to issue the request with the empty URL, so the outcome still
    // arrives through the request's own failure path.
    GameDebug::LogError("Cloud", "bucket \"" + name + "\": group buckets are not supported; the request fails");
}

}  // namespace

CloudBucket::CloudBucket(std::string name, BucketScope scope)
    : HeadPars(HeadParameters::FromClient()), Name(std::move(name)), Scope(scope) {
    // The placeholders are, in order, server URL, app id, bucket name and a trailing part. An
    // empty template marks a scope without support, and CreateUrl passes that on as an empty
    // string.
    switch (scope) {
        case BucketScope::Application:
            m_url = "{0}/api/apps/{1}/buckets/{2}/{3}";
            break;
        case BucketScope::User:
            m_url = "{0}/api/apps/{1}/users/me/buckets/{2}/{3}";
            break;
        case BucketScope::Group:
            m_url.clear();
            break;
    }
}

std::string CloudBucket::CreateUrl(BucketOpt opt) const {
    if (m_url.empty()) return {};
    std::string part = "query";
    // On a Kii server, deleting an application bucket addresses the bucket itself, so {3} is
    // filled with nothing; a query there keeps "query" as the last part.
    if (CloudInitializing::Instance()->ServerType == CloudServerType::Kii) {
        if (Scope == BucketScope::Application) {
            if (opt == BucketOpt::Delete) part.clear();
        } else if (Scope != BucketScope::User) {
            return {};
        }
    }
    return FillUrlTemplate(m_url, {HeadPars.Url, HeadPars.AppId, Name, part});
}

// Shared request path under Query. A null query stands for a default CloudQuery. The query is
// turned into text before this returns, so the caller's pointer need not outlive the call. Neither
// handler is tested for being empty here, so both must be callable.
void CloudBucket::SendQuery(const CloudQuery* query, ReadRecords onRecords, std::function<void(CloudRequestState&)> onFailure) {
    const CloudQuery all;
    const std::string body = (query ? *query : all).ToString();
    const std::string url = CreateUrl(BucketOpt::Query);
    if (url.empty()) ReportGroup(Name);
    auto request = RequestHelper::POST(url, body);
    HeadLoader::Instance()->SetQueryHead(*request, HeadPars);
    CloudFrame frame;
    frame.body = body;
    auto self = shared_from_this();
    frame.process = [self, onRecords](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        J reply = ParseReplyObject(done.Text());
        auto results = reply.find("results");
        if (results == reply.end() || !results->is_array()) throw std::runtime_error("reply has no \"results\" array");
        Records records;
        for (const auto& element : *results) {
            // Elements that are not objects are dropped, so records can be shorter than the raw
            // array: an object, a 5 and an object give two records, and the second one's index no
            // longer matches.
            if (!element.is_object()) continue;
            auto record = self->CreateNewObj();
            record->LoadFromJson(element, self);
            records.push_back(std::move(record));
        }
        // The raw array is passed by reference into the local reply, so the function that
        // onRecords returns must not hold on to it.
        return onRecords(*results, std::move(records), state);
    };
    frame.onFailure = [self, onFailure](CloudRequestState& state) { onFailure(state); };
    CloudFrame::Run(request, std::move(frame));
}

void CloudBucket::Query(const CloudQuery* query, QueryCallback callback) {
    SendQuery(
        query,
        [callback](const J&, Records records, CloudRequestState& state) -> std::function<void()> {
            if (!callback) return {};
            // The state is captured by copy because this function outlives the call that received
            // the reference.
            return [callback, records = std::move(records), state] { callback(records, state); };
        },
        [callback](CloudRequestState& state) {
            // A failure arrives as nullopt, which keeps it distinct from a successful query with
            // no matches, an empty list.
            if (callback) callback(std::nullopt, state);
        });
}

void CloudBucket::ReportUnmapped(const std::string& what) const {
    GameDebug::LogError("Cloud", "bucket \"" + Name + "\": query results do not map to the record type (" + what +
                                     "); the query fails");
}

engine::Routine CloudBucket::QueryAsync(std::optional<CloudQuery> query, QueryCallback callback) {
    // Shared between the callback and the wait below, so the flag stays valid even if the routine
    // is destroyed before the answer comes. It is set on failure too, so a failed query also ends
    // the wait.
    auto done = std::make_shared<bool>(false);
    Query(query ? &*query : nullptr, [done, callback](const std::optional<Records>& records, const CloudRequestState& state) {
        *done = true;
        if (callback) callback(records, state);
    });
    // A named awaiter: GCC 12 destroys a temporary awaiter of a co_await twice when its
    // predicate holds a shared pointer.
    engine::WaitUntil answered{[done] { return *done; }};
    co_await answered;
}

void CloudBucket::Count(const CloudQuery* query, std::function<void(std::int32_t, const CloudRequestState&)> callback) {
    const CloudQuery all;
    J body = (query ? *query : all).toJson();
    // Added to the ordinary query body, so the count covers what the query's own conditions
    // select. The name given here is the key read back from the reply.
    body["bucketQuery"]["aggregations"] = J::array({J{{"type", "COUNT"}, {"putAggregationInto", "count_field"}}});
    const std::string text = RequestHelper::BodyText(body);
    const std::string url = CreateUrl(BucketOpt::Query);
    if (url.empty()) ReportGroup(Name);
    auto request = RequestHelper::POST(url, text);
    HeadLoader::Instance()->SetQueryHead(*request, HeadPars);
    CloudFrame frame;
    frame.body = text;
    auto self = shared_from_this();
    frame.process = [self, callback](engine::WebRequest& done, CloudRequestState& state) -> std::function<void()> {
        if (!callback) return {};
        J reply = ParseReplyObject(done.Text());
        auto aggregations = reply.find("aggregations");
        if (aggregations == reply.end() || !aggregations->is_object() || !aggregations->contains("count_field"))
            throw std::runtime_error("reply has no \"aggregations\".\"count_field\"");
        auto count = ParseInt(JsonValueText((*aggregations)["count_field"]));
        if (!count) throw std::runtime_error("\"count_field\" is not a 32-bit count");
        return [callback, value = *count, state] { callback(value, state); };
    };
    frame.onFailure = [self, callback](CloudRequestState& state) {
        // A failure reports 0, the same number as an empty result; only the state tells the two
        // apart.
        if (callback) callback(0, state);
    };
    CloudFrame::Run(request, std::move(frame));
}

void CloudBucket::Delete(std::function<void(const Ptr&, const CloudRequestState&)> callback) {
    std::string url = CreateUrl(BucketOpt::Delete);
    if (url.empty()) ReportGroup(Name);
    SendDeleteRequest(std::move(url), &IServerHead::SetQueryHead, HeadPars, shared_from_this(), std::move(callback));
}

std::shared_ptr<CloudObject> CloudBucket::CreateNewObj() {
    // Hands over the unfilled template, placeholders included, not a URL made by CreateUrl.
    return CloudObject::Create(m_url, shared_from_this());
}

// Queries first, lets onGetDatas choose what to save, then saves each record with its own request.
// onSaveComplete runs per record, and nothing signals that the whole batch is done.
void CloudBucket::SafeSave(
    const CloudQuery* query,
    std::function<std::optional<Records>(const std::optional<Records>&, const CloudRequestState&)> onGetDatas,
    std::function<void(const std::shared_ptr<CloudObject>&, const CloudRequestState&, int)> onSaveComplete) {
    Query(query, [onGetDatas, onSaveComplete](const std::optional<Records>& found, const CloudRequestState& state) {
        if (!onGetDatas) return;
        std::optional<Records> toSave = onGetDatas(found, state);
        // onGetDatas has already run by now, even for a failed query, so it must accept nullopt.
        // Whatever it returns in that case is discarded.
        if (!found || !toSave || toSave->empty()) return;
        // The mark is set only when the query found something; after an empty result the records
        // are saved without it.
        if (!found->empty()) {
            for (auto& record : *toSave)
                if (record) record->SetItem("safetySave", 1);
        }
        for (std::size_t i = 0; i < toSave->size(); ++i) {
            const auto& record = (*toSave)[i];
            if (!record) continue;
            // The index is the position in the returned list, with null entries skipped but still
            // counted: for a record, a null and a record, the callbacks get 0 and 2.
            const int index = static_cast<int>(i);
            record->SafeSave(
                [onSaveComplete, index](const CloudObject::Ptr& saved, const CloudRequestState& s) {
                    if (onSaveComplete) onSaveComplete(saved, s, index);
                },
                true);
        }
    });
}
