#pragma once
// The seat of the running match, kept in the player's profile so that a game restarted within
// the room's grace time can take it back: room, player number and the rejoin token. The file is
// readable only by its user, replaced whole at every change and deleted when the seat is given
// up or refused. Its content is a secret and never logged.

#include <optional>
#include <string>

#include "platform/net/net_client.h"

namespace village {

class rejoinFile {
  public:
    static constexpr const char* kName = "rejoin";

    explicit rejoinFile(std::string folder) : folder_(std::move(folder)) {}

    bool enabled() const { return !folder_.empty(); }
    std::string path() const;
    bool save(const NetClient::SeatRecord& seat) const;
    // The kept seat, or nothing when there is none or the file is not one this game wrote.
    std::optional<NetClient::SeatRecord> load() const;
    void remove() const;

  private:
    std::string folder_;
};

}  // namespace village
