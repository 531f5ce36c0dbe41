#pragma once
// `village-sim play online`: a whole match of two bots in this process over the loopback
// network (`--bots A,B`), or one phone of a match played against a real room server
// (`--server HOST:PORT --name N --room R --bot B`).

#include <iosfwd>
#include <string>
#include <vector>

namespace village {

// Whether the arguments ask for an online play ("play online ...").
bool isOnlinePlay(const std::vector<std::string>& args);
// Answers the process exit status: 0 when the match ran to its end, 2 for bad flags.
int runOnlinePlay(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace village
