/*
 * Defines one interface for filling in the headers of a cloud request, with one method per kind of
 * request, and three classes that implement it. KiiHead and WrenfoldHead each cover the full set
 * for one server, while HeadLoader holds one of each and chooses between them by what the
 * HeadParameters say. Because the chooser is itself an IServerHead, calling code can work through
 * the interface without knowing which server is in use. Each call takes the request by reference
 * and changes it in place; the parameters are read only.
 */
#pragma once
// The two header dialects of the cloud requests and the dispatcher that picks one by the
// parameters' server type. None has no dialect: the dispatcher throws and nothing is sent.

#include "cloud/CloudRequestState.h"

namespace engine {
// A forward declaration is enough here because the request is passed only by reference; a source
// file that calls methods on it needs the full type.
class WebRequest;
}

// The operations are pure virtual, so a new one added here must also be overridden in KiiHead,
// WrenfoldHead and HeadLoader. Until it is, the class that lacks it stays abstract, and HeadLoader
// cannot hold an abstract dialect by value.
class IServerHead {
public:
    // Lets an implementation be destroyed through an IServerHead pointer with its own destructor
    // run.
    virtual ~IServerHead() = default;
    virtual void SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetUploadLoadImgHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
    virtual void SetPublishHead(engine::WebRequest& request, const HeadParameters& pars) = 0;
};

// The override on each method turns a signature that drifts from the interface into a compile
// error instead of a new, unrelated method.
class KiiHead final : public IServerHead {
public:
    void SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadImgHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetPublishHead(engine::WebRequest& request, const HeadParameters& pars) override;
};

// Mirrors KiiHead method for method. The two are siblings and neither inherits from the other, so
// a change to one server's headers has to be made in its own class.
class WrenfoldHead final : public IServerHead {
public:
    void SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadImgHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetPublishHead(engine::WebRequest& request, const HeadParameters& pars) override;
};

// Forwards every operation to the dialect of the parameters' server type.
class HeadLoader final : public IServerHead {
public:
    static HeadLoader* Instance();
    // The dialect object for Wrenfold or Kii; null for None.
    IServerHead* GetHeader(const HeadParameters& pars);

    void SetRegisterHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetLoginTokenHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetRefreshHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetQueryHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateUserHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUpdateObjectHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDeleteHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetServerEndPointHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetDownLoadHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadImgHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetUploadLoadTextHead(engine::WebRequest& request, const HeadParameters& pars) override;
    void SetPublishHead(engine::WebRequest& request, const HeadParameters& pars) override;

private:
    // Hands back a reference where GetHeader hands back a pointer, so a forwarding method can call
    // straight through it without a null test. None has no object to refer to and therefore cannot
    // return normally.
    IServerHead& Require(const HeadParameters& pars);
    // Both dialects are members by value, so they are built with the loader and live exactly as
    // long as it does, whichever server the parameters name.
    KiiHead m_kii;
    WrenfoldHead m_wrenfold;
};
