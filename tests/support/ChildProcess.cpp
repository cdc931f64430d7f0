/*
 * Starts a program with posix_spawn, waits for it and collects its exit code, ending signal and
 * output. RunChild prepares the arguments, environment and redirections, Wait turns the child's
 * end into a status, and ReadFile loads the output files after that.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace test_support {

// A file that cannot be opened puts nothing into the stream, so the result is an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// rfind with position 0 tests the prefix only, and the "=" keeps longer variable names that begin
// the same way from matching.
bool IsDisplayVariable(const std::string& entry) {
    return entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
           entry.rfind("SDL_VIDEODRIVER=", 0) == 0;
}

// Waits for the child; with a limit above 0 kills it once the limit has passed. Answers the exit
// code, or -1; `signal` gets the signal that ended a child that did not exit (0 otherwise, and
// for a child killed at the limit).
int Wait(pid_t pid, int killAfterSeconds, int& signal) {
    signal = 0;
    int status = 0;
    pid_t done = 0;
    if (killAfterSeconds <= 0) {
        done = waitpid(pid, &status, 0);
    } else {
        // The steady clock keeps the limit right when the system time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(killAfterSeconds);
        // WNOHANG answers 0 while the child runs; its pid or an error (-1) ends the loop.
        while ((done = waitpid(pid, &status, WNOHANG)) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Reaps the killed child so that no zombie stays behind. This return leaves
                // `signal` at 0.
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    if (done == pid && WIFSIGNALED(status)) signal = WTERMSIG(status);
    return done == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ChildRun RunChild(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options) {
    // By convention argv[0] is the program itself. The pointers borrow from `program` and `args`,
    // which outlive the spawn.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        if (!(options.withoutDisplay && IsDisplayVariable(*e))) envText.emplace_back(*e);
    }
    // Pointers are taken only once envText is complete, because a growing vector moves its strings
    // and would leave them dangling.
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.outPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (!options.errPath.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    ChildRun run;
    pid_t pid = 0;
    // The path is used as given, without a PATH search. If the spawn fails, status stays -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        run.status = Wait(pid, options.killAfterSeconds, run.signal);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!options.outPath.empty()) run.out = ReadFile(options.outPath);
    if (!options.errPath.empty()) run.err = ReadFile(options.errPath);
    return run;
}

}  // namespace test_support
