#pragma once
// The develop script's team commands. Each calls the team manager's operation as the team
// windows do, stays the current line until the operation's callback answers (at most 30 s of real
// time, since the answer comes from the network) and prints its result as one JSON line on
// standard output ({"command": ..., "result": "Success"}):
//   team create NAME open|closed LEVEL [DESCRIPTION]    team search NAME
//   team join NAME       (a team of the last joinable or search list)
//   team show NAME       (that team made currentTeam, the team info window popped as a sub pop-up)
//   team leave           team edit open|closed LEVEL [DESCRIPTION]
//   team reward          (the join reward, as the team page asks for it)
//   team dump            (one JSON line: lists, pending count, the states of the sets)
//   chat TEXT            lives request        lives give N (the N-th open request of the stream)
//   lives collect N      (the N-th received life)   hearts N (the heart count becomes N)
//   gift claim N         (the N-th gift of the stream, claimed or not)
//   answer N agree|disagree (the N-th open join request)   kick NAME   coleader NAME
//   waitteam [SECONDS]   (a data request, then a wait for the next checked or failed answer)
// Every command first waits (up to 600 frames) for the team manager to be active and set up,
// which happens at the first map entry at or past the teams' open level.

#include <string>
#include <vector>

namespace devtools {

// Whether a script line is one of these commands.
bool IsTeamCommand(const std::string& verb, const std::vector<std::string>& args);

// Runs one step of a team line: false while the line waits, true once it is done. A line that
// cannot run sets `error` and is done.
bool RunTeamCommand(const std::string& verb, const std::vector<std::string>& args, std::string& error);

}  // namespace devtools
