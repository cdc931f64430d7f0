// Every test program starts with the engine's settings filled as the program fills them: the
// program's names and this build's content, with the data folder a fresh temporary folder of the
// test process (removed at exit), so no test writes player data outside it. Tests that need
// another folder set it themselves.

#include <memory>

#include "app/ProgramSettings.h"
#include "engine/core/EngineSettings.h"
#include "tests/support/TempDir.h"

namespace {

[[maybe_unused]] const bool g_configured = [] {
    static const auto dataDir = std::make_unique<test_support::TempDir>("engine-test-data");
    engine::EngineSettings::Set(hollowtop::ProgramEngineSettings(dataDir->Path()));
    return true;
}();

}  // namespace
