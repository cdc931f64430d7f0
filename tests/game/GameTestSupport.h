#pragma once
// Shared helpers of the match controller's tests: authored stages, a driven level with its
// parsed report, and a fixture that gives each test a fresh run (store in memory, clocks at 0,
// the stand-ins' records empty).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "board/BoardSim.h"
#include "engine/json/Json.h"
#include "engine/store/PlayerPrefs.h"
#include "level/StageData.h"
#include "match/LevelDriver.h"

namespace gametest {

inline StageData AuthoredStage(int n) {
    std::ifstream in(std::string(HOLLOWTOP_TEST_SOURCE_DIR) + "/assets/bundles/datas/stage/stage" + std::to_string(n) +
                     "_1.json");
    std::stringstream text;
    text << in.rdbuf();
    StageData s;
    std::string error;
    EXPECT_TRUE(BoardSim::ReadStage(text.str(), s, &error)) << error;
    if (s.StageNum == 0) s.StageNum = n;
    return s;
}

struct Driven {
    BoardSimResult raw;
    engine::OrderedJson report;
};

inline Driven Drive(const StageData& stage, const std::string& script, LevelDriverOptions options) {
    Driven d;
    d.raw = LevelDriver::Run(stage, script, options);
    if (d.raw.exitCode == 0) d.report = engine::OrderedJson::parse(d.raw.output);
    return d;
}

inline LevelDriverOptions Seeded(int seed, bool autoPlay = false) {
    LevelDriverOptions o;
    o.seed = seed;
    o.autoPlay = autoPlay;
    return o;
}

}  // namespace gametest
