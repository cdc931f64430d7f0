#pragma once
// The kill options of the simulators, for tests of a killed program: SIGKILL at the start of a
// given frame, or inside the first write batch that carries a grant and its once-mark (after the
// grant, before the batch commits).

#include <optional>

namespace simkit {

struct KillOptions {
    std::optional<long long> atFrame;
    bool inGrant = false;

    // Arms the grant kill (offers::betweenGrantAndMark); a no-op without --kill-in-grant.
    void Arm() const;
    // Disarms it, as a shut-down leaves the process.
    static void Disarm();
    // Called at the start of each frame with its number; kills at the chosen one.
    void OnFrame(long long frame) const;
};

}  // namespace simkit
