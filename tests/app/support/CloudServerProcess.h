#pragma once
// tools/cloud-server as a child process of a program-level test: started on a free loopback port
// with a data folder and a faults file of the test's, stopped by its process id (SIGTERM, or
// SIGKILL for a server that dies), and started again on the same data folder.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace test_support {

class CloudServerProcess {
public:
    CloudServerProcess(std::filesystem::path data, std::filesystem::path faults)
        : m_data(std::move(data)), m_faults(std::move(faults)) {
        Start();
    }
    ~CloudServerProcess() { Stop(SIGTERM); }
    CloudServerProcess(const CloudServerProcess&) = delete;
    CloudServerProcess& operator=(const CloudServerProcess&) = delete;

    void Start() {
        using namespace std::chrono_literals;
        const std::filesystem::path out = m_data.parent_path() / "server.out";
        const std::string program =
            (std::filesystem::path(HOLLOWTOP_TEST_BINARY_DIR) / "tools/cloud-server/cloud-server").string();
        // The address line of an earlier start must not be read as this one's.
        std::error_code ec;
        std::filesystem::remove(out, ec);
        m_pid = fork();
        if (m_pid == 0) {
            FILE* f = std::freopen(out.c_str(), "w", stdout);
            (void)f;
            execl(program.c_str(), program.c_str(), "--port", "0", "--data", m_data.c_str(), "--faults",
                  m_faults.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (url.empty() && std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(out);
            std::string line;
            if (std::getline(in, line) && line.rfind("cloud-server: listening on ", 0) == 0) url = line.substr(27);
            else std::this_thread::sleep_for(20ms);
        }
    }
    // SIGTERM lets the server close its store; SIGKILL ends it as a crash would.
    void Stop(int signal = SIGTERM) {
        if (m_pid <= 0) return;
        kill(m_pid, signal);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        url.clear();
    }
    // Replaces the fault rules; the file's time is moved on so the server reads it again even
    // within the file system's time resolution.
    void SetFaults(const std::string& json) {
        std::ofstream(m_faults, std::ios::trunc) << json;
        std::filesystem::last_write_time(m_faults,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++m_tick));
    }
    const std::filesystem::path& Data() const { return m_data; }

    std::string url;

private:
    std::filesystem::path m_data;
    std::filesystem::path m_faults;
    pid_t m_pid = -1;
    int m_tick = 0;
};

}  // namespace test_support
