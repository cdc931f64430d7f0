#pragma once
// What the main thread and the network thread share about one request (internal to engine/net).
//
// The configuration is written by the main thread before the transfer is handed to the network
// thread and not touched afterwards. The result belongs to the network thread until it hands the
// finished transfer back through its locked queue; the main thread reads it only after that. The
// live byte counters are atomics that the pump copies into `shown` once per pump.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/WebRequest.h"

namespace engine::detail {

struct TransferConfig {
    std::string method;
    std::string url;
    std::vector<WebHeader> headers;
    std::string body;
    bool hasBody = false;
    double timeoutSeconds = WebRequest::kDefaultTimeoutSeconds;
    double connectTimeoutSeconds = 0;  // 0: libcurl's own connect limit
    long lowSpeedBytes = 0;            // 0: no lowest speed
    long lowSpeedSeconds = 0;
    std::size_t maxResponseBytes = WebRequest::kDefaultMaxResponseBytes;
    bool followRedirects = true;
    std::string filePath;  // empty: the body is kept in memory
};

struct TransferResult {
    WebError error = WebError::None;
    std::string errorText;
    long responseCode = 0;
    std::vector<WebHeader> headers;
    std::string body;
};

struct TransferProgress {
    std::uint64_t downloaded = 0;
    std::int64_t expected = -1;
    std::uint64_t uploaded = 0;
    std::int64_t uploadTotal = -1;
    bool operator==(const TransferProgress&) const = default;
};

struct Transfer {
    std::uint64_t id = 0;
    TransferConfig config;
    TransferResult result;

    // Written by the network thread while the transfer runs.
    std::atomic<std::uint64_t> downloaded{0};
    std::atomic<std::int64_t> expected{-1};
    std::atomic<std::uint64_t> uploaded{0};
    std::atomic<std::int64_t> uploadTotal{-1};

    // Main thread only: the counters as the last pump saw them.
    TransferProgress shown;

    TransferProgress Live() const {
        return {downloaded.load(std::memory_order_relaxed), expected.load(std::memory_order_relaxed),
                uploaded.load(std::memory_order_relaxed), uploadTotal.load(std::memory_order_relaxed)};
    }
};

}  // namespace engine::detail
