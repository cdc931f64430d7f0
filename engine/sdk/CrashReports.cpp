/*
 * Records fatal signals, uncaught exceptions and non-fatal errors, and turns a crash into a
 * readable report at a later start. The work is split because a crashed process cannot rely on its
 * heap: the signal handler only dumps raw addresses and mappings to a file that Start opened, and
 * FilePending parses, symbolises and files that dump in a healthy process. WriteReport and
 * ParsePending therefore share one text layout and must change together. HandlerState holds what
 * the handler reads, RunState the paths and counters of ordinary code. SetFolder has to come
 * before Start, and Stop puts the former handlers back.
 */
#include "engine/sdk/CrashReports.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkLog.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr const char* kService = "CrashReports";
// The first line of a pending file, compared whole by ParsePending. After a change here, files
// left pending with the former text are moved to the bad folder.
constexpr const char* kMagic = "HOLLOWTOP-CRASH 1";
// SignalName must know each of these: ParsePending rejects a report whose signal has no name.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kContextBytes = 4096;
constexpr std::size_t kExceptionBytes = 1024;
// Has to hold the whole handler call chain, including the frame array in WriteReport and the
// 4096-byte buffer in CopyFile.
constexpr std::size_t kAltStackBytes = 64 * 1024;

// What the handler reads: fixed buffers filled before any crash, never allocated in it.
struct HandlerState {
    // Opened by Start and closed by Stop; -1 makes WriteReport return at once.
    int fd = -1;
    char context[kContextBytes] = {};
    std::atomic<std::size_t> contextLength{0};
    char exception[kExceptionBytes] = {};
    std::atomic<std::size_t> exceptionLength{0};
    // Only whether a user id was given; the id itself is not kept here and so cannot reach a
    // report.
    bool userSet = false;
    // Set by the first fatal signal and not cleared again, so a process writes at most one crash
    // report.
    std::atomic<bool> inHandler{false};
    struct sigaction previous[NSIG] = {};
    // Marks the signals whose previous action was really saved; only those are restored from the
    // array above.
    bool installed[NSIG] = {};
    std::terminate_handler previousTerminate = nullptr;
    // Allocated at the first Start that needs it, then kept through Stop and reused by a later
    // Start.
    void* altStack = nullptr;
};

HandlerState& Handler() {
    static HandlerState state;
    return state;
}

// State of ordinary code. It holds paths, which own heap memory, so the signal handler does not
// touch it.
struct RunState {
    std::filesystem::path folder;
    std::filesystem::path pending;
    std::filesystem::path nonFatalFile;
    bool started = false;
    int nonFatal = 0;
    int nonFatalDropped = 0;
};

RunState& Run() {
    static RunState state;
    return state;
}

// ---- Inside the handler: only write(2), open(2), read(2) and plain memory ----------------------

void RawWrite(int fd, const char* data, std::size_t size) {
    // write may take only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other error gives up silently, as the handler has nowhere
    // to report it.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void RawText(int fd, const char* text) { RawWrite(fd, text, std::strlen(text)); }

// Formats without printf, which is not async-signal-safe. Digits come out lowest first and are
// then reversed: 255 in base 16 collects "f", "f" and writes "0xff". The do-while makes 0 print
// one digit. The 0x prefix is what ParseHex requires later.
void RawNumber(int fd, unsigned long long value, unsigned base) {
    char digits[32];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % base);
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= base;
    } while (value != 0 && n < 32);
    char out[34];
    int o = 0;
    if (base == 16) {
        out[o++] = '0';
        out[o++] = 'x';
    }
    while (n > 0) out[o++] = digits[--n];
    RawWrite(fd, out, static_cast<std::size_t>(o));
}

// Reads until end of file instead of asking for a size, since files under /proc report a size of
// 0. A file that cannot be opened is skipped without a trace.
void CopyFile(int fd, const char* path) {
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        RawWrite(fd, buffer, static_cast<std::size_t>(n));
    }
    ::close(in);
}

// Writes the layout ParsePending reads: the magic line, one "key value" line per field, then the
// counted frames and the two blocks closed by "endmaps" and "endcontext". Each key brings the
// newline that ends the line before it. The closing words come last so that a dump cut short can
// be told from a whole one.
void WriteReport(int signal, const void* address, std::uintptr_t pc) {
    HandlerState& h = Handler();
    const int fd = h.fd;
    if (fd < 0) return;
    void* frames[CrashReports::kMaxFrames];
    // backtrace fills the caller's array and, unlike backtrace_symbols, returns bare addresses
    // without allocating; names are looked up when the report is filed.
    const int count = ::backtrace(frames, CrashReports::kMaxFrames);
    RawText(fd, kMagic);
    RawText(fd, "\nsignal ");
    RawNumber(fd, static_cast<unsigned>(signal), 10);
    RawText(fd, "\naddress ");
    RawNumber(fd, reinterpret_cast<std::uintptr_t>(address), 16);
    RawText(fd, "\npc ");
    RawNumber(fd, pc, 16);
    RawText(fd, "\nuser ");
    RawText(fd, h.userSet ? "set" : "none");
    if (const std::size_t length = h.exceptionLength.load()) {
        RawText(fd, "\nexception ");
        RawWrite(fd, h.exception, length);
    }
    RawText(fd, "\nframes ");
    RawNumber(fd, static_cast<unsigned>(count), 10);
    for (int i = 0; i < count; ++i) {
        RawText(fd, "\n");
        RawNumber(fd, reinterpret_cast<std::uintptr_t>(frames[i]), 16);
    }
    RawText(fd, "\nmaps\n");
    // Modules may be loaded at different addresses in each run, so the raw frames mean nothing
    // later without the mappings of this process.
    CopyFile(fd, "/proc/self/maps");
    RawText(fd, "endmaps\ncontext\n");
    // The newline before "endcontext" is written even for an empty context, which ParsePending
    // then reads back as one blank line.
    RawWrite(fd, h.context, std::min(h.contextLength.load(), kContextBytes));
    RawText(fd, "\nendcontext\n");
}

// The instruction the signal interrupted: its frame is looked up at that address exactly, where
// the frames above it are return addresses.
std::uintptr_t InterruptedPc(void* context) {
#if defined(__x86_64__)
    if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context) return static_cast<std::uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#endif
    (void)context;
    // With no known program counter the report carries 0, and Symbolise then treats only the first
    // frame as exact.
    return 0;
}

// Installed for each signal in kSignals with SA_SIGINFO, hence the three parameters. It writes the
// report, then hands the signal on, so the process still ends the way it would have without this
// handler.
void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    HandlerState& h = Handler();
    // A fault inside the handler (or a second thread crashing) only restores and re-raises.
    if (!h.inHandler.exchange(true)) WriteReport(signal, info ? info->si_addr : nullptr, InterruptedPc(context));
    // The range is checked before the arrays are indexed. A signal with no saved action gets the
    // default one, so the raise below cannot come back here.
    if (signal > 0 && signal < NSIG && h.installed[signal]) ::sigaction(signal, &h.previous[signal], nullptr);
    else ::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs: it is delivered to the restored handler as
    // this one returns; a fault also recurs at the faulting instruction.
    ::raise(signal);
}

// An uncaught exception: its text is kept for the report, then abort() raises SIGABRT.
void OnTerminate() {
    // Runs in ordinary context, not in a signal handler, so it may still use std::string. It only
    // fills the exception buffer; the SIGABRT that follows makes OnFatalSignal write the report.
    HandlerState& h = Handler();
    std::string text = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the standard way to reach the object behind an exception_ptr; the
            // catch blocks then sort it by type.
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = std::string("std::exception: ") + e.what();
        } catch (...) {
            text = "an exception of unknown type";
        }
    } else {
        text = "terminate called without an active exception";
    }
    const std::size_t length = std::min(text.size(), kExceptionBytes);
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        // A line break in the text would start a new line in the dump, which ParsePending could
        // take for another field.
        h.exception[i] = (c == '\n' || c == '\r') ? ' ' : c;
    }
    // Stored after the bytes, so a nonzero length means the text is complete.
    h.exceptionLength = length;
    std::abort();
}

// ---- Filing at the next start ------------------------------------------------------------------

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return nullptr;
    }
}

// One line of the process's mappings: addresses from start up to but not including end, backed by
// the file at path from offset on. The path is empty for anonymous memory.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t offset = 0;
    std::string path;
};

// The dump as read back. Fields that are missing from it keep these defaults; ParsePending decides
// which ones are required.
struct PendingReport {
    int signal = 0;
    std::string address;
    std::uintptr_t pc = 0;
    bool userSet = false;
    std::string exception;
    std::vector<std::uintptr_t> frames;
    std::vector<Mapping> maps;
    std::string context;
};

// Accepts exactly what RawNumber writes in base 16: "0x1f" gives 31, while "0x", "1f" and "0x1g"
// fail. errno is cleared first because strtoull reports overflow only through it. On failure value
// is left unchanged.
bool ParseHex(const std::string& text, std::uintptr_t& value) {
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0) return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str() + 2, &end, 16);
    if (errno != 0 || !end || *end != '\0') return false;
    value = static_cast<std::uintptr_t>(v);
    return true;
}

// With untilEnd the reading stops at "endmaps" and leaves the stream just after it, so
// ParsePending can go on with the context. Lines that lack one of the five fixed fields are
// skipped.
std::vector<Mapping> ParseMaps(std::istream& in, bool untilEnd) {
    std::vector<Mapping> maps;
    std::string line;
    while (std::getline(in, line)) {
        if (untilEnd && line == "endmaps") break;
        // start-end perms offset dev inode [path]
        std::istringstream fields(line);
        std::string range, perms, offset, dev, inode, path;
        if (!(fields >> range >> perms >> offset >> dev >> inode)) continue;
        // The path is the rest of the line, because it may contain spaces. With no path the search
        // below finds nothing and erase clears the string.
        std::getline(fields, path);
        path.erase(0, path.find_first_not_of(' '));
        const std::size_t dash = range.find('-');
        if (dash == std::string::npos) continue;
        Mapping m;
        m.start = static_cast<std::uintptr_t>(std::strtoull(range.substr(0, dash).c_str(), nullptr, 16));
        m.end = static_cast<std::uintptr_t>(std::strtoull(range.substr(dash + 1).c_str(), nullptr, 16));
        m.offset = static_cast<std::uintptr_t>(std::strtoull(offset.c_str(), nullptr, 16));
        m.path = path;
        maps.push_back(std::move(m));
    }
    return maps;
}

// Reads a pending file; false when it is not a whole report of ours.
bool ParsePending(const std::filesystem::path& file, PendingReport& report) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    // The magic line is checked first, so a foreign file is rejected before anything in it is
    // interpreted.
    if (!std::getline(in, line) || line != kMagic) return false;
    bool sawFrames = false, sawContextEnd = false;
    while (std::getline(in, line)) {
        if (line.rfind("signal ", 0) == 0) {
            report.signal = std::atoi(line.c_str() + 7);
        } else if (line.rfind("address ", 0) == 0) {
            report.address = line.substr(8);
        } else if (line.rfind("pc ", 0) == 0) {
            ParseHex(line.substr(3), report.pc);
        } else if (line == "user set") {
            report.userSet = true;
        } else if (line.rfind("exception ", 0) == 0) {
            report.exception = line.substr(10);
        } else if (line.rfind("frames ", 0) == 0) {
            const int count = std::atoi(line.c_str() + 7);
            // The count comes from a file, so it is held to what WriteReport can produce before it
            // drives the loop. Fewer frame lines than announced also reject the file.
            if (count < 0 || count > CrashReports::kMaxFrames) return false;
            for (int i = 0; i < count; ++i) {
                std::uintptr_t value = 0;
                if (!std::getline(in, line) || !ParseHex(line, value)) return false;
                report.frames.push_back(value);
            }
            sawFrames = true;
        } else if (line == "maps") {
            report.maps = ParseMaps(in, true);
        } else if (line == "context") {
            std::string context;
            while (std::getline(in, line) && line != "endcontext") context += line + "\n";
            report.context = context;
            // A closing line without its newline still counts: the stream is then at its end, but
            // line holds the word. If the file ends earlier, both tests fail.
            sawContextEnd = in.good() || line == "endcontext";
        }
    }
    // A dump broken off in the middle lacks the frames or the closing word, so it fails here and
    // FilePending moves it aside.
    return SignalName(report.signal) != nullptr && sawFrames && sawContextEnd;
}

const Mapping* FindMapping(const std::vector<Mapping>& maps, std::uintptr_t address) {
    for (const Mapping& m : maps)
        if (address >= m.start && address < m.end) return &m;
    return nullptr;
}

// The address a module was loaded at: the start of its mapping of file offset 0.
std::uintptr_t LoadBase(const std::vector<Mapping>& maps, const std::string& path) {
    std::uintptr_t base = 0;
    bool found = false;
    for (const Mapping& m : maps) {
        if (m.path != path) continue;
        // A segment at 0x7f0000001000 with file offset 0x1000 gives 0x7f0000000000. Later segments
        // can give a higher result when their addresses and file offsets drift apart, so the
        // lowest one wins. A path that is not mapped gives 0.
        const std::uintptr_t candidate = m.start - m.offset;
        if (!found || candidate < base) base = candidate;
        found = true;
    }
    return base;
}

std::string Demangled(const char* name) {
    int status = 0;
    // The result is allocated with malloc and belongs to the caller, hence the free below, which
    // accepts null. A name that is not a mangled C++ name is kept as it is.
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    // One word per field of the frame line.
    for (char& c : out)
        if (c == ' ') c = '_';
    return out;
}

// One line of the stack as it is printed. The offset counts from the module's load base, or is the
// plain address when module is "?".
struct Frame {
    std::string function;
    std::string module;
    std::uintptr_t offset = 0;
    std::string source;
};

// Symbolises addresses of a process whose mappings are `maps` with libdw, offline: each module
// is reported at the address it was loaded at.
std::vector<Frame> Symbolise(const std::vector<std::uintptr_t>& frames, const std::vector<Mapping>& maps,
                             std::uintptr_t pc) {
    // Static because the callbacks hold its address, and libdwfl keeps using the callbacks for as
    // long as a session is open.
    static char* debuginfoPath = nullptr;
    static const Dwfl_Callbacks callbacks = {
        nullptr, dwfl_standard_find_debuginfo, dwfl_offline_section_address, &debuginfoPath};
    Dwfl* dwfl = dwfl_begin(&callbacks);
    std::vector<std::string> reported;
    if (dwfl) {
        dwfl_report_begin(dwfl);
        for (std::uintptr_t address : frames) {
            const Mapping* m = FindMapping(maps, address);
            // Anonymous memory and names in brackets such as [vdso] have no file to read symbols
            // from.
            if (!m || m->path.empty() || m->path[0] != '/') continue;
            // A module has several mappings and often several frames, but must be reported only
            // once.
            if (std::find(reported.begin(), reported.end(), m->path) != reported.end()) continue;
            reported.push_back(m->path);
            std::error_code ec;
            // The file may have gone since the crash. Its frames then get no function name, but
            // module and offset still come from the mappings.
            if (!std::filesystem::is_regular_file(m->path, ec)) continue;
            dwfl_report_elf(dwfl, std::filesystem::path(m->path).filename().c_str(), m->path.c_str(), -1,
                            LoadBase(maps, m->path), false);
        }
        dwfl_report_end(dwfl, nullptr, nullptr);
    }
    std::vector<Frame> out;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Frame f;
        const std::uintptr_t address = frames[i];
        const Mapping* m = FindMapping(maps, address);
        if (m && !m->path.empty()) {
            f.module = std::filesystem::path(m->path).filename().string();
            f.offset = address - LoadBase(maps, m->path);
        } else {
            f.module = "?";
            f.offset = address;
        }
        // A return address points after its call: look up the byte before it, except for the
        // first frame and the interrupted instruction, which are exact.
        const Dwarf_Addr lookup = (i == 0 || address == pc) ? address : address - 1;
        if (Dwfl_Module* module = dwfl ? dwfl_addrmodule(dwfl, lookup) : nullptr) {
            if (const char* name = dwfl_module_addrname(module, lookup)) f.function = Demangled(name);
            if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
                int lineNumber = 0;
                if (const char* source = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr))
                    f.source = std::string(source) + ":" + std::to_string(lineNumber);
            }
        }
        if (f.function.empty()) f.function = "??";
        out.push_back(std::move(f));
    }
    if (dwfl) dwfl_end(dwfl);
    return out;
}

std::string Hex(std::uintptr_t value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// "crash-12.txt" gives 12. Anything else, such as a non-fatal file or "crash-x.txt", gives 0,
// which FiledReports leaves out.
int ReportNumber(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    if (name.rfind("crash-", 0) != 0 || file.extension() != ".txt") return 0;
    return std::atoi(name.c_str() + 6);
}

std::vector<std::filesystem::path> FiledReports(const std::filesystem::path& filed) {
    std::vector<std::filesystem::path> reports;
    std::error_code ec;
    // A folder that does not exist yet sets ec and yields no entries, so the result is simply
    // empty.
    for (const auto& entry : std::filesystem::directory_iterator(filed, ec))
        if (ReportNumber(entry.path()) > 0) reports.push_back(entry.path());
    // Sorted by number, not by name, as by name crash-10 would come before crash-9. FilePending
    // relies on the last element being the highest.
    std::sort(reports.begin(), reports.end(),
              [](const auto& a, const auto& b) { return ReportNumber(a) < ReportNumber(b); });
    return reports;
}

// Keeps the newest `keep` files whose names start with `prefix` (by name, which sorts by number
// or time), removing the older ones.
void KeepNewest(std::vector<std::filesystem::path> files, std::size_t keep) {
    std::error_code ec;
    if (files.size() <= keep) return;
    // Expects the oldest first: with 12 files and keep 10 the first two go. Adding keep to i
    // avoids subtracting unsigned sizes.
    for (std::size_t i = 0; i + keep < files.size(); ++i) std::filesystem::remove(files[i], ec);
}

// Takes an unreadable file out of the pending folder, so that it is not parsed and logged again at
// each start. If it cannot be moved it is deleted for the same reason.
void MoveToBad(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(folder / "bad", ec);
    // A successful call clears ec, so the test below reflects this rename and not the folder
    // creation before it.
    std::filesystem::rename(file, folder / "bad" / file.filename(), ec);
    if (ec) std::filesystem::remove(file, ec);
    Log::Write(LogLevel::Error, "CrashReports: the pending report " + Log::Quoted(file.filename().string()) +
                                    " cannot be read; moved to crashes/bad");
    SdkLog::Write(kService, "bad report " + file.filename().string());
}

bool ProcessAlive(const std::string& name) {
    // pending-<pid>.txt of a program still running (another instance on this folder) is its own.
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) return false;
    const long pid = std::atol(name.c_str() + dash + 1);
    // Signal 0 sends nothing and only checks that the process exists. The test for a positive
    // number matters because kill gives 0 and negative values a group meaning.
    return pid > 0 && pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// Year first and fixed in width, so names built from it sort by time.
std::string LocalStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Keeps foreign text on one line: "a\nb" becomes "a?b". The cast is needed where char is signed,
// since bytes of UTF-8 text would otherwise be negative and be replaced too.
std::string Clean(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

void CrashReports::SetFolder(const std::filesystem::path& folder) { Run().folder = folder; }

std::filesystem::path CrashReports::Folder() { return Run().folder; }

bool CrashReports::Started() { return Run().started; }

// Turns each whole dump into a numbered report and returns how many were filed. Start calls it
// before opening its own pending file.
int CrashReports::FilePending(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path pendingFolder = folder / "pending";
    const std::filesystem::path filed = folder / "filed";
    std::vector<std::filesystem::path> pending;
    for (const auto& entry : std::filesystem::directory_iterator(pendingFolder, ec))
        if (entry.is_regular_file(ec)) pending.push_back(entry.path());
    std::sort(pending.begin(), pending.end());
    int count = 0;
    for (const std::filesystem::path& file : pending) {
        // This run's own file is not a leftover, so it is passed over when filing happens while
        // the reporter runs.
        if (file == Run().pending) continue;
        const std::string name = file.filename().string();
        if (std::filesystem::file_size(file, ec) == 0) {
            // A run that ended without a clean quit and without a crash (killed): nothing to file.
            if (!ProcessAlive(name)) std::filesystem::remove(file, ec);
            continue;
        }
        PendingReport report;
        if (!ParsePending(file, report)) {
            MoveToBad(folder, file);
            continue;
        }
        std::filesystem::create_directories(filed, ec);
        const std::vector<std::filesystem::path> existing = FiledReports(filed);
        // One above the highest number present, so reports 3, 4 and 7 are followed by 8. The list
        // is read again for each dump because the previous pass may have added a report.
        const int number = existing.empty() ? 1 : ReportNumber(existing.back()) + 1;
        const std::vector<Frame> frames = Symbolise(report.frames, report.maps, report.pc);
        std::ostringstream text;
        text << "Crash report\n";
        text << "signal " << SignalName(report.signal) << " (" << report.signal << ")\n";
        text << "address " << Clean(report.address) << "\n";
        if (!report.exception.empty()) text << "exception " << Clean(report.exception) << "\n";
        text << "frames " << frames.size() << "\n";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& f = frames[i];
            text << "#" << i << " " << f.function << " " << f.module << "+" << Hex(f.offset);
            if (!f.source.empty()) text << " (" << f.source << ")";
            text << "\n";
        }
        // ParsePending ended each context line with a newline, so UserId starts on a line of its
        // own. SetContext has already cleaned the entries.
        text << "context\n" << report.context;
        text << "UserId=" << (report.userSet ? "set" : "none") << "\n";
        const std::filesystem::path out = filed / ("crash-" + std::to_string(number) + ".txt");
        {
            // Inside this block the name file means the output stream; the removal after it means
            // the pending dump again.
            std::ofstream file(out, std::ios::binary | std::ios::trunc);
            file << text.str();
            if (!file) {
                Log::Write(LogLevel::Error, "CrashReports: the report " + out.string() + " cannot be written");
                // Leaves the dump in the pending folder, so a later start tries again.
                continue;
            }
        }
        // Removed only after the report is written: a stop between the two steps can file a crash
        // twice but does not lose it.
        std::filesystem::remove(file, ec);
        SdkLog::Write(kService, std::string("report ") + SignalName(report.signal) +
                                    " frames=" + std::to_string(frames.size()));
        ++count;
        KeepNewest(FiledReports(filed), kKeptReports);
    }
    return count;
}

// Returns false only when no folder is set. A pending file that cannot be opened still counts as
// started, because non-fatal reports do not need it.
bool CrashReports::Start(const Options& options) {
    RunState& run = Run();
    HandlerState& h = Handler();
    if (run.started) return true;
    if (run.folder.empty()) {
        Log::Write(LogLevel::Info, "CrashReports: no data folder; crash reports are off for this run");
        return false;
    }
    SdkLog::Write(kService, std::string("start debug=") + (options.debug ? "true" : "false") + " appId=" +
                                (options.appId.empty() ? "none" : "set(" + std::to_string(options.appId.size()) + ")") +
                                " user=" + (options.userId.empty() ? "none" : "set"));
    std::error_code ec;
    std::filesystem::create_directories(run.folder / "pending", ec);
    run.pending = run.folder / "pending" / ("pending-" + std::to_string(::getpid()) + ".txt");
    // Filed before the handlers are installed and the error observer is set, so errors logged
    // while filing are not turned into non-fatal reports by this call.
    FilePending(run.folder);
    // Load what backtrace needs now: inside the handler it must not load or allocate.
    void* warm[4];
    ::backtrace(warm, 4);
    h.userSet = !options.userId.empty();
    // Opened now because the handler should only have to write. The file stays empty unless a
    // crash fills it, which is how FilePending and Stop recognise a run without one.
    h.fd = ::open(run.pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (h.fd < 0) {
        Log::Write(LogLevel::Error, "CrashReports: cannot open " + run.pending.string() + " (" +
                                        std::strerror(errno) + "); fatal crashes are not reported this run");
    }
    if (options.exceptionHandler && h.fd >= 0) {
        // After a stack overflow the normal stack has no room left for a handler. The alternate
        // stack is set per thread, here for the one that calls Start; if the allocation fails the
        // handlers use the normal stack.
        if (!h.altStack) h.altStack = std::malloc(kAltStackBytes);
        if (h.altStack) {
            stack_t stack{};
            stack.ss_sp = h.altStack;
            stack.ss_size = kAltStackBytes;
            ::sigaltstack(&stack, nullptr);
        }
        struct sigaction action{};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (int signal : kSignals) h.installed[signal] = ::sigaction(signal, &action, &h.previous[signal]) == 0;
        h.previousTerminate = std::set_terminate(OnTerminate);
    }
    run.nonFatal = 0;
    run.nonFatalDropped = 0;
    // Only the name is fixed here. The file appears with the first non-fatal report, and later
    // ones of this run are appended to it.
    run.nonFatalFile = run.folder / "filed" / ("nonfatal-" + LocalStamp() + "-" + std::to_string(::getpid()) + ".txt");
    if (options.reportErrors) Log::SetErrorObserver([](const std::string& line) { ReportNonFatal("error", line); });
    run.started = true;
    return true;
}

// Replaces the whole context and works before Start as well. Entries become "key=value" lines in
// key order, so {"level": "3", "mode": "a\nb"} gives "level=3" and "mode=a?b". Text beyond
// kContextBytes is cut, which drops the last keys first.
void CrashReports::SetContext(const std::map<std::string, std::string>& entries) {
    HandlerState& h = Handler();
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty()) text += '\n';
        text += Clean(key) + "=" + Clean(value);
    }
    const std::size_t length = std::min(text.size(), kContextBytes);
    // The handler reads the length first: shorten it while the bytes change.
    h.contextLength = 0;
    std::memcpy(h.context, text.data(), length);
    h.contextLength = length;
}

// Writes its report at once, with allocation and file streams, so it must not be called from a
// signal handler. Without a started run it does nothing.
void CrashReports::ReportNonFatal(std::string_view kind, std::string_view message) {
    RunState& run = Run();
    if (!run.started) return;
    // Limits what an error repeated in a loop can write; the surplus is only counted, and Stop
    // adds the number to the file.
    if (run.nonFatal >= kMaxNonFatal) {
        ++run.nonFatalDropped;
        return;
    }
    ++run.nonFatal;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    std::ostringstream text;
    text << "nonfatal " << Clean(kind) << " " << LocalStamp() << "\n";
    text << "message " << Clean(message.substr(0, 2000)) << "\n";
    // Frame 0 is this function: the caller's frames follow.
    for (int i = 1; i < count; ++i) {
        Dl_info info{};
        text << "#" << (i - 1) << " ";
        if (::dladdr(frames[i], &info) && info.dli_fname) {
            const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
            const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            text << (info.dli_sname ? Demangled(info.dli_sname) : std::string("??")) << " "
                 << std::filesystem::path(info.dli_fname).filename().string() << "+" << Hex(address - base);
        } else {
            text << "?? " << Hex(reinterpret_cast<std::uintptr_t>(frames[i]));
        }
        text << "\n";
    }
    text << "\n";
    std::error_code ec;
    std::filesystem::create_directories(run.nonFatalFile.parent_path(), ec);
    // Opened and closed for each report, so earlier ones are already on disk if the program
    // crashes later.
    std::ofstream file(run.nonFatalFile, std::ios::binary | std::ios::app);
    file << text.str();
    SdkLog::Write(kService, "nonfatal " + Clean(kind));
}

void CrashReports::Stop() {
    RunState& run = Run();
    HandlerState& h = Handler();
    if (!run.started) return;
    // Detached first, so that errors logged during the shutdown do not start new reports.
    Log::SetErrorObserver(nullptr);
    if (run.nonFatalDropped > 0) {
        std::ofstream file(run.nonFatalFile, std::ios::binary | std::ios::app);
        file << "nonfatal reports not written this run: " << run.nonFatalDropped << "\n";
        SdkLog::Write(kService, "nonfatal dropped " + std::to_string(run.nonFatalDropped));
    }
    // The handlers are taken out before the descriptor is closed; otherwise a crash in between
    // could write to a closed descriptor or to another file that got its number.
    for (int signal : kSignals) {
        if (h.installed[signal]) ::sigaction(signal, &h.previous[signal], nullptr);
        h.installed[signal] = false;
    }
    if (h.previousTerminate) std::set_terminate(h.previousTerminate);
    h.previousTerminate = nullptr;
    if (h.fd >= 0) ::close(h.fd);
    h.fd = -1;
    std::error_code ec;
    // Only an empty file is removed; one with content holds a crash and waits for the next start.
    if (std::filesystem::exists(run.pending, ec) && std::filesystem::file_size(run.pending, ec) == 0)
        std::filesystem::remove(run.pending, ec);
    // Prunes the non-fatal files alone. Their names begin with the local time, so sorting by name
    // puts the oldest first, as KeepNewest expects.
    KeepNewest([&] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(run.folder / "filed", ec))
            if (entry.path().filename().string().rfind("nonfatal-", 0) == 0) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }(), kKeptReports);
    SdkLog::Write(kService, "stop");
    run.started = false;
    // Otherwise a crash after a later Start would carry this run's exception text. The context is
    // kept as it is.
    h.exceptionLength = 0;
}

}  // namespace engine
