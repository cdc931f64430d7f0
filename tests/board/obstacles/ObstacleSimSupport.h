#pragma once
// Shared pieces of the obstacle simulator tests: a run that must succeed without error lines,
// and readers of its report.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../BoardTestSupport.h"
#include "../PlayTestSupport.h"
#include "board/BoardSim.h"
#include "engine/json/Json.h"

namespace obstacletest {

using engine::OrderedJson;

class ObstacleSimTest : public boardtest::SimFixture {
protected:
    static OrderedJson Run(const StageData& s, const std::string& script, int seed = 21) {
        BoardSimOptions options;
        options.seed = seed;
        boardtest::CapturedLog log;
        const BoardSimResult r = BoardSim::Run(s, script, options);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        for (const auto& [level, line] : log.lines) EXPECT_NE(level, engine::LogLevel::Error) << line;
        BoardSim::ResetRunState();
        return OrderedJson::parse(r.output.empty() ? "{}" : r.output);
    }
};

inline int Collected(const OrderedJson& j, const std::string& element, const std::string& color = {}) {
    for (const OrderedJson& c : j["collected"]) {
        if (c["element"] == element && (color.empty() || c["color"] == color)) return c["count"].get<int>();
    }
    return -1;
}

// The cells of the report whose layers hold the element, with that layer's hp.
struct LayerAt {
    int x;
    int y;
    int hp;
    bool operator==(const LayerAt&) const = default;
};
inline std::vector<LayerAt> LayersOf(const OrderedJson& j, const std::string& element) {
    std::vector<LayerAt> out;
    for (const OrderedJson& c : j["cells"]) {
        for (const OrderedJson& l : c["layers"]) {
            if (l["element"] == element) out.push_back({c["x"].get<int>(), c["y"].get<int>(), l["hp"].get<int>()});
        }
    }
    return out;
}

// The times of the report's hits on the element.
inline std::vector<float> HitTimes(const OrderedJson& j, const std::string& element) {
    std::vector<float> out;
    for (const OrderedJson& h : j["hits"]) {
        if (h["element"] == element) out.push_back(h["time"].get<float>());
    }
    return out;
}

inline std::string Repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line + "\n";
    return out;
}

inline std::ostream& operator<<(std::ostream& o, const LayerAt& l) {
    return o << "(" << l.x << "," << l.y << " hp " << l.hp << ")";
}

}  // namespace obstacletest
