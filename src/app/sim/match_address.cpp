/*
 * Splits a HOST:PORT text at its last colon, reads the port as a decimal number and checks the
 * host's characters, giving the address only when every step passes.
 */
#include "app/sim/match_address.h"

#include <charconv>

namespace village {

std::optional<MatchAddress> parseMatchAddress(const std::string& text, std::string* error) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        *error = "\"" + text + "\" is not HOST:PORT";
        return std::nullopt;
    }
    MatchAddress a;
    a.host = text.substr(0, colon);
    // "[::1]:7000" splits into "[::1]" and "7000", and the brackets come off to leave "::1". A
    // bare "[]" keeps them and fails the character check below.
    if (a.host.size() > 2 && a.host.front() == '[' && a.host.back() == ']')
        a.host = a.host.substr(1, a.host.size() - 2);
    const std::string port = text.substr(colon + 1);
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is no digit, so "80x" fails the end test and
    // "70000" the range test.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
        *error = "\"" + text + "\": the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    for (char c : a.host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':';
        if (!ok) {
            *error = "\"" + text + "\": the host may hold letters, digits, '.', '-' and ':' only";
            return std::nullopt;
        }
    }
    a.port = static_cast<std::uint16_t>(value);
    return a;
}

}  // namespace village
