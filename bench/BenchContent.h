#pragma once
// Where a benchmark finds the project's content: the source folder the build was configured
// from, so a benchmark runs from any working folder, as the tests do.

#include <fstream>
#include <sstream>
#include <string>

namespace bench {

// The text of a file under the source folder ("assets/bundles/..."), empty when it cannot be read.
inline std::string ReadSourceFile(const std::string& relative) {
    std::ifstream in(std::string(HOLLOWTOP_BENCH_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace bench
