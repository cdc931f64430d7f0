/*
 * Checks web addresses and composed mail links, logs the accepted ones and hands them to the
 * desktop's opener as a child process. Open and OpenMail follow the same path: validate, write to
 * the SDK log, then Launch. Launch keeps the process ids of the openers it started, and each later
 * launch first collects those that have exited.
 */
#include "engine/sdk/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/SdkLog.h"
#include "engine/sdk/SdkSettings.h"

// POSIX leaves this declaration to the program. Launch passes it on so that the opener inherits
// the environment, where it finds the desktop session.
extern char** environ;

namespace engine {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Openers started earlier are collected once they have exited, so none lingers as a zombie.
std::vector<pid_t>& Started() {
    static std::vector<pid_t> started;
    return started;
}

void ReapFinished() {
    std::vector<pid_t>& started = Started();
    for (std::size_t i = 0; i < started.size();) {
        int status = 0;
        // With WNOHANG, 0 means the child still runs. Its process id means it was collected and -1
        // that there is nothing to wait for, so both leave the list. The last entry fills the gap,
        // and i stays put so that the moved entry is checked too.
        if (waitpid(started[i], &status, WNOHANG) != 0) {
            started[i] = started.back();
            started.pop_back();
        } else {
            ++i;
        }
    }
}

bool IsMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return false;
    if (address.find('@', at + 1) != std::string_view::npos) return false;
    // The address goes into the link unescaped, so "?", "&" and "%" must not pass here.
    for (const char c : address) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_' || c == '+' || c == '@';
        if (!plain) return false;
    }
    return true;
}

// Percent-escapes everything but the unreserved characters, so the link holds no blank, control
// character, "&" or "?" of its own.
std::string Escape(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // As a signed char, a byte above 0x7F would be negative and index before the hex table.
        // Escaping works byte by byte: "&" becomes "%26", and a two-byte UTF-8 letter becomes two
        // escapes.
        const auto u = static_cast<unsigned char>(c);
        const bool unreserved = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                                u == '.' || u == '_' || u == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

bool Launch(const std::string& address) {
    // With launching switched off the address still counts as accepted, hence true.
    if (!SdkSettings::ReadBool("urlOpener", "launch").value_or(true)) return true;
    ReapFinished();
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // The result is the error number itself, not errno. Success means only that the opener
    // started, not that a page appeared.
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Write(LogLevel::Error, "UrlOpener: could not start xdg-open (error " + std::to_string(rc) + ")");
        return false;
    }
    Started().push_back(pid);
    return true;
}

}  // namespace

std::string UrlOpener::MailLink(std::string_view address, std::string_view subject, std::string_view body) {
    if (!IsMailAddress(address)) return {};
    return "mailto:" + std::string(address) + "?subject=" + Escape(subject) + "&body=" + Escape(body);
}

bool UrlOpener::OpenMail(std::string_view address, std::string_view subject, std::string_view body) {
    const std::string link = MailLink(address, subject, body);
    if (link.empty()) {
        Log::Write(LogLevel::Error, "UrlOpener: refused to open a mail to " + Log::Quoted(address) + " (not a plain mail address)");
        return false;
    }
    SdkLog::Write("UrlOpener", "mailto:" + std::string(address));
    return Launch(link);
}

bool UrlOpener::IsOpenable(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsOpenable(url)) {
        Log::Write(LogLevel::Error, "UrlOpener: refused to open " + Log::Quoted(url) + " (only http and https addresses)");
        return false;
    }
    const std::string address(url);
    SdkLog::Write("UrlOpener", address);
    return Launch(address);
}

}  // namespace engine
