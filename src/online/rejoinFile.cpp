/*
 * Keeps one seat as a small text file of four lines: a format mark, the room, the player number
 * and the token. Saving writes a side file and renames it over the real one, so a failed save
 * leaves the earlier seat as it was. Loading checks each part and gives nothing if one does not
 * fit.
 */
#include "online/rejoinFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace village {
namespace {

constexpr std::size_t kMaxField = 256;

// The file is split at line ends, so a field holding one would shift the fields after it.
bool plain(const std::string& s) {
    if (s.empty() || s.size() > kMaxField) return false;
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\0') return false;
    }
    return true;
}

}  // namespace

std::string rejoinFile::path() const {
    return folder_ + "/" + kName;
}

bool rejoinFile::save(const NetClient::SeatRecord& seat) const {
    if (!enabled() || !plain(seat.room) || !plain(seat.token) || seat.actor <= 0) return false;
    const std::string tmp = path() + ".new";
    // Created private, so the token is never readable by others, not even for a moment.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    const std::string text = "village-seat 1\n" + seat.room + "\n" + std::to_string(seat.actor) +
                             "\n" + seat.token + "\n";
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file. A short write also counts as failure.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok || std::rename(tmp.c_str(), path().c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<NetClient::SeatRecord> rejoinFile::load() const {
    if (!enabled()) return std::nullopt;
    struct stat st {};
    if (::stat(path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 4096)
        return std::nullopt;
    std::ifstream in(path());
    std::string magic, room, actor, token;
    if (!std::getline(in, magic) || magic != "village-seat 1" || !std::getline(in, room) ||
        !std::getline(in, actor) || !std::getline(in, token) || !plain(room) || !plain(token))
        return std::nullopt;
    NetClient::SeatRecord seat;
    seat.room = room;
    seat.token = token;
    const auto [end, ec] = std::from_chars(actor.data(), actor.data() + actor.size(), seat.actor);
    // The whole line must be a number: "2" is accepted, while "2x" stops early and is refused.
    if (ec != std::errc() || end != actor.data() + actor.size() || seat.actor <= 0)
        return std::nullopt;
    return seat;
}

void rejoinFile::remove() const {
    if (enabled()) ::unlink(path().c_str());
}

}  // namespace village
