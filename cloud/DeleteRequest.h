#pragma once
// The one DELETE of the cloud client, shared by buckets and records: the request with the heads
// the caller picks, sent through the reply frame without reading the reply.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "cloud/RequestHelper.h"
#include "cloud/ServerHead.h"
#include "engine/net/WebRequest.h"

using HeadSetter = void (IServerHead::*)(engine::WebRequest&, const HeadParameters&);

// Sends DELETE to `url` with the heads of `setHead` for `pars`. On success the callback gets the
// owner and the state, otherwise none and the state; without a callback nothing is called. The
// owner is kept alive until the answer.
template <class Owner>
void SendDeleteRequest(std::string url, HeadSetter setHead, const HeadParameters& pars, std::shared_ptr<Owner> owner,
                       std::type_identity_t<std::function<void(const std::shared_ptr<Owner>&, const CloudRequestState&)>>
                           callback) {
    auto request = RequestHelper::DELETE(std::move(url));
    (HeadLoader::Instance()->*setHead)(*request, pars);
    CloudFrame frame;
    frame.readsReply = false;
    frame.process = [owner, callback](engine::WebRequest&, CloudRequestState& state) -> std::function<void()> {
        if (!callback) return {};
        return [owner, callback, state] { callback(owner, state); };
    };
    frame.onFailure = [owner, callback](CloudRequestState& state) {
        if (callback) callback(nullptr, state);
    };
    CloudFrame::Run(request, std::move(frame));
}
