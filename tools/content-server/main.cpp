// content-server: serves a folder in the content servers' layout for local play and tests.
//
//   content-server --root DIR [--host 127.0.0.1] [--port 8080]
//                  [--fail PREFIX[=STATUS]] [--stall PREFIX=MS] [--corrupt PREFIX]

#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "tools/content-server/ContentServer.h"

namespace {
// A signal handler may portably write only a flag of this type. The handler sets it and nothing
// more, and the loop in main does the real stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// PREFIX[=VALUE] of a fault option; a whole-number VALUE, when given, lands in `number`.
std::string FaultPrefix(const std::string& option, const std::string& pair, int& number) {
    // The first "=" splits the pair, so a prefix cannot hold one itself. Without any "=", eq is
    // npos and substr(0, npos) takes the whole text as the prefix.
    const auto eq = pair.find('=');
    const std::string prefix = pair.substr(0, eq);
    if (prefix.empty()) throw CLI::ValidationError(option, "needs a path prefix, not \"" + pair + "\"");
    // Both "P" and "P=" skip the parsing and leave number as the caller set it, which is how the
    // defaults survive.
    if (eq != std::string::npos && eq + 1 < pair.size()) {
        const char* first = pair.data() + eq + 1;
        const char* last = pair.data() + pair.size();
        const auto [end, ec] = std::from_chars(first, last, number);
        // from_chars stops at the first character that is no digit, so "500x" parses as 500 and is
        // refused because end is short of last. A value too large for int sets ec, and "-5" parses
        // but fails the sign test.
        if (ec != std::errc() || end != last || number < 0)
            throw CLI::ValidationError(option, "takes a whole number after \"=\", not \"" + pair + "\"");
    }
    return prefix;
}
}  // namespace

int main(int argc, char** argv) {
    std::string root, host = "127.0.0.1";
    int port = 8080;
    // Faults in the order given, so a later one for the same prefix wins.
    std::vector<std::pair<std::string, contentserver::Fault>> faults;
    CLI::App app("Serves a folder in the content servers' layout for local play and tests.", "content-server");
    app.add_option("--root", root, "the folder served")->type_name("DIR")->required()->check(commandline::NotEmpty("a folder"));
    app.add_option("--host", host, "the address listened on (default 127.0.0.1)")->type_name("H");
    // The whole-number test comes first, so std::stoi sees only text that has passed it. 65535 is
    // accepted and 65536 is not.
    app.add_option("--port", port, "the port listened on (default 8080)")->type_name("N")->check(commandline::Check(
        [](const std::string& text) { return commandline::IsWholeNumber<int>(text, 0) && std::stoi(text) <= 65535; },
        "takes a port number, 0 to 65535"));
    using Kind = contentserver::Fault::Kind;
    // A fault option, PREFIX[=NUMBER]: the status answered (--fail) or the milliseconds held (--stall).
    const auto addFault = [&](const std::string& name, Kind kind, const char* typeName, const char* help) {
        // The callback runs during Parse, after addFault has returned, so name and kind are
        // captured by value, while faults belongs to main and outlives it. trigger_on_parse runs
        // the callback as each occurrence is met, which keeps a mix of --fail, --stall and
        // --corrupt in command-line order.
        app.add_option_function<std::string>(
               name,
               [&faults, name, kind](const std::string& pair) {
                   contentserver::Fault f;
                   f.kind = kind;
                   // The default has to be in place before FaultPrefix, which may leave it
                   // untouched: "--stall P" holds for 60000 ms, and "--fail P" keeps the status a
                   // new Fault starts with.
                   int number = kind == Kind::Stall ? 60000 : f.status;
                   const std::string prefix = FaultPrefix(name, pair, number);
                   if (kind == Kind::Fail) f.status = number;
                   if (kind == Kind::Stall) f.stall = std::chrono::milliseconds(number);
                   faults.emplace_back(prefix, f);
               },
               help)
            ->type_name(typeName)
            ->trigger_on_parse();
    };
    addFault("--fail", Kind::Fail, "P[=S]", "answer requests under prefix P with status S (default 500)");
    addFault("--stall", Kind::Stall, "P=MS", "hold requests under prefix P for MS milliseconds (default 60000)");
    addFault("--corrupt", Kind::Corrupt, "P", "send damaged bytes for requests under prefix P");
    if (const auto status = commandline::Parse(app, argc, argv, 2)) return *status;

    contentserver::ContentServer server(root);
    // The faults are in place before Start, so even the first request meets them.
    for (const auto& [prefix, fault] : faults) server.SetFault(prefix, fault);
    if (!server.Start(port, host)) {
        std::fprintf(stderr, "content-server: cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    std::printf("content-server: serving %s on %s\n", root.c_str(), server.BaseUrl().c_str());
    // Output to a pipe or file is buffered in blocks. Without the flush, a program waiting for
    // this line would not see it while the loop below runs.
    std::fflush(stdout);
    // From here on either signal only sets the flag. The loop sees it after at most one sleep of
    // about 100 ms, and the server is then stopped on the main thread.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
