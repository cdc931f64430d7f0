#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when the object goes.

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

class TempDir {
public:
    // Makes /tmp/<prefix>-XXXXXX. Throws std::runtime_error when it cannot.
    explicit TempDir(std::string_view prefix = "hollowtop-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path() / name, as text.
    std::string File(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

}  // namespace test_support
