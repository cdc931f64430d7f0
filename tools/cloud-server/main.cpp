// cloud-server: a local server of the cloud data service for tests and local play.
//
//   cloud-server --port P --data DIR [--app-id ID --app-key KEY] [--faults FILE] [--platform-key FILE]
//                [--team-capacity N]
//
// Listens on 127.0.0.1 only; port 0 takes a free port. The first line on standard output names
// the address it listens on. A bad command line exits 2 with a usage line; a data folder that
// cannot be used exits 1 with one line.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "tools/cloud-server/CloudServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Local server of the cloud data service", "cloud-server"};
    int port = -1;
    std::string data, appId, appKey, faults, platformKey;
    int teamCapacity = 20;
    app.add_option("--port", port, "port on 127.0.0.1 (0: a free one)")->required()->check(CLI::Range(0, 65535));
    app.add_option("--data", data, "folder that keeps every datum")->required();
    auto* idOption = app.add_option("--app-id", appId, "application id");
    auto* keyOption = app.add_option("--app-key", appKey, "application key of the Kii dialect");
    app.add_option("--faults", faults, "file of fault rules");
    app.add_option("--platform-key", platformKey, "Ed25519 public key (PEM) of the platform sign-in tokens");
    app.add_option("--team-capacity", teamCapacity, "most members a team takes (default 20)")
        ->check(CLI::Range(1, 1000000));
    idOption->needs(keyOption);
    keyOption->needs(idOption);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "cloud-server: %s\nusage: cloud-server --port P --data DIR [--app-id ID --app-key KEY] "
                             "[--faults FILE] [--platform-key FILE] [--team-capacity N]\n",
                     e.what());
        return 2;
    }
    cloudserver::Options options;
    options.dataDir = data;
    if (!appId.empty() || idOption->count()) options.appId = appId;
    if (keyOption->count()) options.appKey = appKey;
    options.faultsFile = faults;
    options.platformKeyFile = platformKey;
    options.teamCapacity = teamCapacity;
    cloudserver::CloudServer server(options);
    std::string error;
    if (!server.Open(&error)) {
        std::fprintf(stderr, "cloud-server: %s\n", error.c_str());
        return 1;
    }
    if (!server.Start(port, &error)) {
        std::fprintf(stderr, "cloud-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("cloud-server: listening on %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
