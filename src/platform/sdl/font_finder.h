#pragma once
// Finds the game's typeface on this machine at run time: DejaVu Sans (Debian's fonts-dejavu-core,
// which `make deps` installs). $VILLAGE_FONT names another file when set.

#include <string>
#include <vector>

namespace village {

// The candidate files, best first, for a bold or a regular face.
std::vector<std::string> fontCandidates(bool bold);
// The first candidate that exists, or empty when none does.
std::string findFont(bool bold);

}  // namespace village
