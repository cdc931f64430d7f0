#pragma once
// Crash reports, done for real on this machine (no outside crash service is reached).
//
// What it does: `Start` installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT on an
// alternate stack and a terminate handler that keeps an uncaught exception's text and aborts. A
// fatal signal writes, with only calls that are safe inside a signal handler, the signal, the
// fault address, up to 64 return addresses (glibc's `backtrace`, loaded at start so that it
// allocates nothing later), the raw text of /proc/self/maps and the last crash context into a
// file opened at start under "<folder>/pending/"; then the previous handler is put back and the
// signal raised again, so the program still dies by it (and a sanitizer's handler still runs).
// The next `Start` symbolises each pending report with elfutils' libdw (function names from the
// symbol table, file and line where debug information is present) and files it as the text
// report "<folder>/filed/crash-N.txt", keeping the newest 20; a pending report that cannot be
// read is moved to "<folder>/bad/". A clean quit (`Stop`) removes this run's empty pending file.
// Non-fatal reports (error-level log lines, `ReportException`) go to one file a run,
// "<folder>/filed/nonfatal-<time>-<pid>.txt", each with its caller's frames, at most 50 a run.
//
// What it does not do: it sends nothing anywhere, writes no minidump (Debian packages no
// minidump library), and watches only the thread that started it for stack overflows (the
// alternate stack is that thread's).
//
// Its SdkLog service is "CrashReports": "start debug=B appId=set(N) user=set", "report SIGNAL
// frames=N", "bad report NAME", "nonfatal KIND", "nonfatal dropped N", "stop". The app id and the
// user id are never written out, only whether they are set.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class CrashReports {
public:
    struct Options {
        bool debug = false;
        std::string appId;
        // Error-level log lines become non-fatal reports.
        bool reportErrors = true;
        // The signal and terminate handlers are installed.
        bool exceptionHandler = true;
        std::string userId;
    };

    // The folder reports live in ("<data folder>/crashes"); set by the program before the start.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    // Files the reports an earlier run left, opens this run's pending file and installs the
    // handlers. Without a folder nothing is installed (one log line) and false is answered.
    static bool Start(const Options& options);
    static bool Started();

    // The crash context, written by the handler as it stands: "Key=Value" lines, at most 4 KiB
    // (the rest is cut). Control characters in keys and values are shown as '?'.
    static void SetContext(const std::map<std::string, std::string>& entries);

    // A non-fatal report with the caller's frames; "kind" names its source ("error",
    // "exception"). At most 50 a run; the rest are counted and the count written at `Stop`.
    static void ReportNonFatal(std::string_view kind, std::string_view message);
    static void ReportException(std::string_view text) { ReportNonFatal("exception", text); }

    // A clean quit: the handlers are removed and the empty pending file with them.
    static void Stop();

    // Files every pending report under `folder` (done by `Start`); answers how many were filed.
    static int FilePending(const std::filesystem::path& folder);

    // Reports kept by the number in their name, newest last.
    static constexpr int kKeptReports = 20;
    static constexpr int kMaxNonFatal = 50;
    static constexpr int kMaxFrames = 64;
};

}  // namespace engine
