#pragma once
// One bucket of the cloud data service in one scope: its URLs, queries, counts, deletion, new
// records bound to it and the query-then-save pass. A bucket copies the client's connection
// parameters when it is made; make a new one after a login.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/CloudQuery.h"
#include "cloud/CloudRequestState.h"
#include "engine/core/Routine.h"

class CloudObject;
class CloudUser;

enum class BucketScope { Application = 0, Group = 1, User = 2 };
enum class BucketOpt { Add = 0, Edit = 1, Query = 2, Delete = 3 };

class CloudBucket : public std::enable_shared_from_this<CloudBucket> {
public:
    using Ptr = std::shared_ptr<CloudBucket>;
    using Records = std::vector<std::shared_ptr<CloudObject>>;
    using QueryCallback = std::function<void(const std::optional<Records>&, const CloudRequestState&)>;

    static Ptr Create(std::string name, BucketScope scope) { return Ptr(new CloudBucket(std::move(name), scope)); }
    virtual ~CloudBucket() = default;

    HeadParameters HeadPars;
    std::string Name;
    std::weak_ptr<CloudUser> BelongUser;
    BucketScope Scope = BucketScope::Application;
    std::string m_url;

    std::string CreateUrl(BucketOpt opt) const;

    void Query(const CloudQuery* query, QueryCallback callback);
    // The same request, run as a routine that ends when the callback has run.
    engine::Routine QueryAsync(std::optional<CloudQuery> query, QueryCallback callback);
    void Count(const CloudQuery* query, std::function<void(std::int32_t, const CloudRequestState&)> callback);
    void Delete(std::function<void(const Ptr&, const CloudRequestState&)> callback);

    std::shared_ptr<CloudObject> CreateNewObj();
    template <class T>
    std::shared_ptr<T> CreateNewObj();

    // Queries, lets `onGetDatas` choose what to save, and saves each with the safety flag.
    void SafeSave(const CloudQuery* query,
                  std::function<std::optional<Records>(const std::optional<Records>&, const CloudRequestState&)> onGetDatas,
                  std::function<void(const std::shared_ptr<CloudObject>&, const CloudRequestState&, int)> onSaveComplete);

protected:
    CloudBucket(std::string name, BucketScope scope);
};
