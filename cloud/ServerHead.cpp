#include "cloud/ServerHead.h"

#include <stdexcept>

#include "engine/net/WebRequest.h"

namespace {

void KiiBase(engine::WebRequest& request, const HeadParameters& pars, bool authorization) {
    request.SetRequestHeader("x-kii-appid", pars.AppId);
    request.SetRequestHeader("x-kii-appkey", pars.Appkey);
    if (authorization) request.SetRequestHeader("Authorization", "Bearer " + pars.Token);
}

void MakerSet(engine::WebRequest& request, const HeadParameters& pars,
              const char* contentType = "application/json;charset=utf-8") {
    request.SetRequestHeader("wrenfold-token", pars.Token);
    request.SetRequestHeader("Content-Type", contentType);
    request.SetRequestHeader("wrenfold-appid", pars.AppId);
}

}  // namespace

// ---- Kii dialect -----------------------------------------------------------------------------

void KiiHead::SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/vnd.kii.RegistrationRequest+json");
    KiiBase(request, pars, false);
}
void KiiHead::SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/json");
    KiiBase(request, pars, false);
}
void KiiHead::SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
}
void KiiHead::SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
}
void KiiHead::SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/vnd.kii.QueryRequest+json");
    KiiBase(request, pars, true);
}
void KiiHead::SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/vnd.kii.UserUpdateRequest+json");
    KiiBase(request, pars, true);
}
void KiiHead::SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/json");
    KiiBase(request, pars, true);
}
void KiiHead::SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
}
void KiiHead::SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) {
    request.SetRequestHeader("Content-Type", "application/json");
    KiiBase(request, pars, true);
}
void KiiHead::SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
    request.SetRequestHeader("Accept", "*/*");
}
void KiiHead::SetUploadLoadImgHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
    request.SetRequestHeader("Content-Type", "image/jpeg");
}
void KiiHead::SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
    request.SetRequestHeader("Content-Type", "text/plain");
}
void KiiHead::SetPublishHead(engine::WebRequest& request, const HeadParameters& pars) {
    KiiBase(request, pars, true);
    request.SetRequestHeader("Content-Type", "application/vnd.kii.ObjectBodyPublicationRequest+json");
    request.SetRequestHeader("Accept", "application/vnd.kii.ObjectBodyPublicationResponse+json");
}

// ---- Maker dialect ---------------------------------------------------------------------------

void WrenfoldHead::SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
void WrenfoldHead::SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) { MakerSet(request, pars); }
// The maker server takes image bodies and publications without any header.
void WrenfoldHead::SetUploadLoadImgHead(engine::WebRequest&, const HeadParameters&) {}
void WrenfoldHead::SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) {
    MakerSet(request, pars, "text/plain;charset=utf-8");
}
void WrenfoldHead::SetPublishHead(engine::WebRequest&, const HeadParameters&) {}

// ---- Dispatcher ------------------------------------------------------------------------------

HeadLoader* HeadLoader::Instance() {
    static HeadLoader loader;
    return &loader;
}

IServerHead* HeadLoader::GetHeader(const HeadParameters& pars) {
    switch (pars.ServerType) {
        case CloudServerType::Kii:
            return &m_kii;
        case CloudServerType::Wrenfold:
            return &m_wrenfold;
        case CloudServerType::None:
            break;
    }
    return nullptr;
}

IServerHead& HeadLoader::Require(const HeadParameters& pars) {
    IServerHead* head = GetHeader(pars);
    if (!head) throw std::invalid_argument("cloud server type None has no header dialect");
    return *head;
}

void HeadLoader::SetRegisterHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetRegisterHead(r, p); }
void HeadLoader::SetLoginHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetLoginHead(r, p); }
void HeadLoader::SetLoginTokenHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetLoginTokenHead(r, p); }
void HeadLoader::SetRefreshHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetRefreshHead(r, p); }
void HeadLoader::SetQueryHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetQueryHead(r, p); }
void HeadLoader::SetUpdateUserHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetUpdateUserHead(r, p); }
void HeadLoader::SetUpdateObjectHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetUpdateObjectHead(r, p); }
void HeadLoader::SetDeleteHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetDeleteHead(r, p); }
void HeadLoader::SetServerEndPointHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetServerEndPointHead(r, p); }
void HeadLoader::SetDownLoadHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetDownLoadHead(r, p); }
void HeadLoader::SetUploadLoadImgHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetUploadLoadImgHead(r, p); }
void HeadLoader::SetUploadLoadTextHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetUploadLoadTextHead(r, p); }
void HeadLoader::SetPublishHead(engine::WebRequest& r, const HeadParameters& p) { Require(p).SetPublishHead(r, p); }
