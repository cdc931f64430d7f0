/*
 * Sends SIGKILL to its own process, which cannot be caught or ignored, so no destructor, exit
 * handler or stream flush runs before the end.
 */
#include "tools/simkit/SimKill.h"

#include <signal.h>
#include <unistd.h>

#include <string_view>

#include "economy/offers/OnceMark.h"

namespace simkit {

void KillOptions::Arm() const {
    if (inGrant) offers::betweenGrantAndMark = [](std::string_view) { ::kill(::getpid(), SIGKILL); };
}

void KillOptions::Disarm() { offers::betweenGrantAndMark = nullptr; }

void KillOptions::OnFrame(long long frame) const {
    if (atFrame && frame == *atFrame) ::kill(::getpid(), SIGKILL);
}

}  // namespace simkit
