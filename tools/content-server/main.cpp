// content-server: serves a folder in the content servers' layout for local play and tests.
//
//   content-server --root DIR [--host 127.0.0.1] [--port 8080]
//                  [--fail PREFIX[=STATUS]] [--stall PREFIX=MS] [--corrupt PREFIX]

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/content-server/ContentServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

bool SplitAt(const std::string& pair, std::string& prefix, std::string& value) {
    const auto eq = pair.find('=');
    prefix = pair.substr(0, eq);
    value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    return !prefix.empty();
}
}  // namespace

int main(int argc, char** argv) {
    std::string root, host = "127.0.0.1";
    int port = 8080;
    std::vector<std::pair<std::string, contentserver::Fault>> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "content-server: %s needs a value\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        std::string prefix, extra;
        if (arg == "--root") {
            root = value;
        } else if (arg == "--host") {
            host = value;
        } else if (arg == "--port") {
            port = std::stoi(value);
        } else if (arg == "--fail" && SplitAt(value, prefix, extra)) {
            contentserver::Fault f;
            if (!extra.empty()) f.status = std::stoi(extra);
            faults.emplace_back(prefix, f);
        } else if (arg == "--stall" && SplitAt(value, prefix, extra)) {
            contentserver::Fault f;
            f.kind = contentserver::Fault::Kind::Stall;
            f.stall = std::chrono::milliseconds(extra.empty() ? 60000 : std::stoi(extra));
            faults.emplace_back(prefix, f);
        } else if (arg == "--corrupt" && SplitAt(value, prefix, extra)) {
            contentserver::Fault f;
            f.kind = contentserver::Fault::Kind::Corrupt;
            faults.emplace_back(prefix, f);
        } else {
            std::fprintf(stderr, "usage: content-server --root DIR [--host H] [--port N] [--fail P[=S]] "
                                 "[--stall P=MS] [--corrupt P]\n");
            return 2;
        }
    }
    if (root.empty()) {
        std::fprintf(stderr, "content-server: --root is required\n");
        return 2;
    }
    contentserver::ContentServer server(root);
    for (const auto& [prefix, fault] : faults) server.SetFault(prefix, fault);
    if (!server.Start(port, host)) {
        std::fprintf(stderr, "content-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("content-server: serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
