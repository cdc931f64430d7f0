/*
 * Routes each log line to its outputs, all held in the one Outputs object behind State(). An
 * installed sink replaces both file and terminal; otherwise the line goes to the open file, if
 * there is one, and to the terminal when its level passes. Error lines reach the observer last on
 * either route. OpenFile closes the current file, rotates the kept logs and only then creates the
 * new one, and a failure there is reported through Write itself.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

struct Outputs {
    Log::Sink sink;
    std::function<void(const std::string&)> errorObserver;
    LogLevel terminalLevel = LogLevel::Info;
    int fd = -1;
    std::filesystem::path file;
};

Outputs& State() {
    static Outputs outputs;
    return outputs;
}

// Info as the lowest level lets everything through; any other setting leaves only errors.
bool Reaches(LogLevel level, LogLevel lowest) {
    return lowest == LogLevel::Info || level == LogLevel::Error;
}

// Writes the whole buffer, going on after a partial write or an interrupted call.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // A signal cut the call short before anything was written, so the same bytes are tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void WriteTerminal(const std::string& line) {
    std::fputs(line.c_str(), stderr);
    std::fputc('\n', stderr);
}

// The name of the log kept from `age` starts ago: <stem>.<age><ext>.
std::filesystem::path Older(const std::filesystem::path& file, int age) {
    // For "logs/run.log" and age 1 this gives "logs/run.1.log".
    std::filesystem::path name = file.stem();
    name += "." + std::to_string(age);
    name += file.extension();
    return file.parent_path() / name;
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a plain file is not taken for one.
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

// Moves each kept log one age up and drops the one that falls out of the kept ones. Only plain
// files are moved or removed; any other name (missing, a folder, a link) is passed over.
void Rotate(const std::filesystem::path& file, int keep) {
    std::error_code ec;
    // `keep` includes the current log, so with 1 or less there is nothing to shift and OpenFile
    // just truncates the file.
    if (keep <= 1) return;
    if (IsFile(Older(file, keep - 1))) std::filesystem::remove(Older(file, keep - 1), ec);
    // Goes from the oldest down so that each target name is already free. With keep 3, ".2" is
    // removed, ".1" becomes ".2", and the current file becomes ".1".
    for (int age = keep - 1; age >= 2; --age)
        if (IsFile(Older(file, age - 1))) std::filesystem::rename(Older(file, age - 1), Older(file, age), ec);
    if (IsFile(file)) std::filesystem::rename(file, Older(file, 1), ec);
}

}  // namespace

namespace {

// Runs the error observer once for an error line, never for a line the observer itself writes.
void Observe(LogLevel level, const std::string& line) {
    // One flag per thread: an error the observer logs still reaches the outputs but does not call
    // the observer again, which would recurse without end.
    thread_local bool observing = false;
    const auto& observer = State().errorObserver;
    if (level != LogLevel::Error || !observer || observing) return;
    observing = true;
    observer(line);
    observing = false;
}

}  // namespace

void Log::Write(LogLevel level, const std::string& line) {
    Outputs& out = State();
    if (out.sink) {
        out.sink(level, line);
        Observe(level, line);
        return;
    }
    if (out.fd >= 0) {
        // Line and newline go out from one buffer, so they are normally written in a single call.
        std::string whole = line;
        whole += '\n';
        if (!WriteAll(out.fd, whole.data(), whole.size())) {
            // Both texts are taken before CloseFile, which clears the stored path and may change
            // errno. With the file closed, later lines skip this branch and the failure is
            // reported once.
            const std::string reason = std::strerror(errno);
            const std::string file = out.file.string();
            CloseFile();
            WriteTerminal("Log: writing the log file " + file + " failed (" + reason +
                          "); later lines are not kept in a file");
        }
    }
    if (Reaches(level, out.terminalLevel)) WriteTerminal(line);
    Observe(level, line);
}

void Log::SetSink(Sink sink) { State().sink = std::move(sink); }

void Log::SetErrorObserver(std::function<void(const std::string&)> observer) {
    State().errorObserver = std::move(observer);
}

void Log::SetTerminalLevel(LogLevel lowest) { State().terminalLevel = lowest; }

bool Log::OpenFile(const std::filesystem::path& file, int keep) {
    CloseFile();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string reason = ec ? ec.message() : "";
    if (!ec) {
        Rotate(file, keep);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            State().fd = fd;
            State().file = file;
            return true;
        }
        reason = std::strerror(errno);
    }
    // No file is open at this point, so this line goes to the sink or the terminal and cannot come
    // back to the failed file.
    Write(LogLevel::Error, "Log: cannot write the log file " + file.string() + " (" + reason +
                               "); this run's lines are not kept in a file");
    return false;
}

void Log::CloseFile() {
    Outputs& out = State();
    if (out.fd >= 0) ::close(out.fd);
    out.fd = -1;
    out.file.clear();
}

std::filesystem::path Log::FilePath() { return State().file; }

std::string Log::Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Plain char may be signed; as unsigned, bytes from 0x80 up do not fall under the 0x20
        // test, so UTF-8 text passes unchanged. A newline becomes \x0A.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

}  // namespace engine
