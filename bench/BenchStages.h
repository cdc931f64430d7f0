#pragma once
// The authored stages the play benchmarks run, read from the source folder through the board's
// own stage reader. A stage that cannot be read ends the benchmark program with one line.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchContent.h"
#include "board/BoardSim.h"
#include "level/StageData.h"

namespace bench {

inline StageData LoadAuthoredStage(int number, const char* program) {
    const std::string text = ReadSourceFile("assets/bundles/datas/stage/stage" + std::to_string(number) + "_1.json");
    StageData stage;
    std::string error;
    if (!BoardSim::ReadStage(text, stage, &error)) {
        std::fprintf(stderr, "%s: stage %d: %s\n", program, number, error.c_str());
        std::exit(1);
    }
    if (stage.StageNum == 0) stage.StageNum = number;
    return stage;
}

}  // namespace bench
