/*
 * Turns the room service's messages into MessagePack maps and back. A fields() overload per
 * message type lists keys, members and limits once; encoding runs it with a Writer, which fills a
 * JSON object, and decoding runs the same overload with a Reader, which checks and extracts. The
 * map also carries the protocol version under "v" and the message's number under "t", which is its
 * index in the variant plus a base per direction. Decoding checks size, nesting, syntax, version,
 * kind and fields in that order, and the first failure ends it with an error text.
 */
#include "platform/net/message_codec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace village {
namespace {

using json = nlohmann::json;

// Bound on the magnitude of each vector component when reading, ends included: -1e9 and 1e9 pass,
// anything beyond is refused.
constexpr double kMaxCoordinate = 1e9;
constexpr std::int64_t kMaxActor = 1'000'000;
constexpr int kMaxViewId = std::numeric_limits<int>::max();

// ---- one description of each message's fields, used both to write and to read ----

template <typename F>
void fields(F& f, HelloMsg& m) {
    // The keys are the wire format, so both peers must agree on them. "v" and "t" belong to the
    // envelope, which shares the same map, so no message field may take them; visibility, for one,
    // travels as "vi".
    f.name("n", m.nickname);
}
template <typename F>
void fields(F& f, PingMsg& m) {
    f.integer("c", m.clientTimeMs);
}
// A message without fields still needs an overload, since encoding and decoding call fields() for
// whichever alternative they hold. Reading such a message accepts a map with "v" and "t" and
// nothing else.
template <typename F>
void fields(F&, JoinLobbyMsg&) {}
template <typename F>
void fields(F&, LeaveLobbyMsg&) {}
template <typename F>
void fields(F& f, CreateRoomMsg& m) {
    f.name("n", m.name);
    // The two numbers are an inclusive range that the Reader enforces and the Writer ignores: 1
    // and 255 decode, 0 and 256 are refused.
    f.integer("m", m.maxPlayers, 1, 255);
    f.integer("l", m.playerTtlMs, 0, std::numeric_limits<int>::max());
    f.boolean("vi", m.visible);
    f.boolean("o", m.open);
}
template <typename F>
void fields(F& f, JoinRoomMsg& m) {
    f.name("n", m.name);
}
template <typename F>
void fields(F&, JoinRandomMsg&) {}
template <typename F>
void fields(F& f, RejoinMsg& m) {
    f.name("n", m.name);
    f.integer("a", m.actor, 1, kMaxActor);
    // A token follows the rules for names, so it can't be empty or hold control characters, but it
    // has its own length limit.
    f.name("k", m.token, kMaxTokenBytes);
}
template <typename F>
void fields(F&, LeaveRoomMsg&) {}
template <typename F>
void fields(F& f, SetPlayerPropsMsg& m) {
    f.props("p", m.props);
}
template <typename F>
void fields(F& f, SetRoomPropsMsg& m) {
    f.props("p", m.props);
}
template <typename F>
void fields(F& f, SetRoomFlagsMsg& m) {
    f.boolean("o", m.open);
    f.boolean("vi", m.visible);
}
template <typename F>
void fields(F& f, LoadSceneMsg& m) {
    f.name("s", m.scene);
}
template <typename F>
void fields(F& f, InstantiateMsg& m) {
    f.name("n", m.templateName);
    f.vec("p", m.position);
    f.vec("r", m.rotation);
    f.ids("i", m.viewIds);
}
template <typename F>
void fields(F& f, CallMsg& m) {
    f.integer("i", m.viewId, 1, kMaxViewId);
    f.name("m", m.method);
    f.args("a", m.args);
    f.boolean("b", m.buffered);
}

// RoomInfo and PlayerInfo are entries inside messages. Each is written as a map of its own,
// without "v" or "t", so its keys may repeat those of the message around it.
template <typename F>
void fields(F& f, RoomInfo& m) {
    f.name("n", m.name);
    f.integer("p", m.players, 0, 255);
    f.integer("m", m.maxPlayers, 1, 255);
}
template <typename F>
void fields(F& f, PlayerInfo& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.name("n", m.nickname);
    f.boolean("o", m.active);
    f.props("p", m.props);
}

template <typename F>
void fields(F& f, WelcomeMsg& m) {
    f.integer("s", m.serverTimeMs);
}
template <typename F>
void fields(F& f, PongMsg& m) {
    f.integer("c", m.clientTimeMs);
    f.integer("s", m.serverTimeMs);
}
template <typename F>
void fields(F& f, ErrorMsg& m) {
    f.errorCode("c", m.code);
    f.text("x", m.text, kMaxErrorTextBytes);
    // The index of a client message, or -1, which lies outside the variant's indices. With 15
    // client messages the range is -1 to 14, and it grows by itself when an alternative is added.
    f.integer("r", m.request, -1,
              static_cast<std::int64_t>(std::variant_size_v<ClientMessage>) - 1);
}
template <typename F>
void fields(F&, LobbyJoinedMsg&) {}
template <typename F>
void fields(F&, LobbyLeftMsg&) {}
template <typename F>
void fields(F& f, RoomListMsg& m) {
    f.list("r", m.rooms, kMaxListedRooms);
}
template <typename F>
void fields(F& f, RoomJoinedMsg& m) {
    f.name("n", m.name);
    f.integer("a", m.actor, 1, kMaxActor);
    f.name("k", m.token, kMaxTokenBytes);
    // Unlike the actor above, the master may be 0, a number no actor can have since they start at
    // 1.
    f.integer("ma", m.master, 0, kMaxActor);
    f.integer("m", m.maxPlayers, 1, 255);
    f.integer("l", m.playerTtlMs, 0, std::numeric_limits<int>::max());
    f.boolean("o", m.open);
    f.boolean("vi", m.visible);
    f.boolean("cr", m.created);
    f.boolean("re", m.rejoined);
    // Read as text and not as a name because it may be empty; name() would refuse the whole
    // message then.
    f.text("s", m.scene, kMaxNameBytes);
    f.list("pl", m.players, static_cast<std::size_t>(kMaxPlayersPerRoom));
    f.props("p", m.roomProps);
}
template <typename F>
void fields(F&, RoomLeftMsg&) {}
template <typename F>
void fields(F& f, PlayerEnteredMsg& m) {
    f.object("pl", m.player);
}
template <typename F>
void fields(F& f, PlayerLeftMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.boolean("d", m.dropped);
}
template <typename F>
void fields(F& f, PlayerPropsMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.props("p", m.props);
}
template <typename F>
void fields(F& f, RoomPropsMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.props("p", m.props);
}
template <typename F>
void fields(F& f, RoomFlagsMsg& m) {
    f.boolean("o", m.open);
    f.boolean("vi", m.visible);
}
template <typename F>
void fields(F& f, MasterChangedMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
}
template <typename F>
void fields(F& f, SceneLoadMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.name("s", m.scene);
}
template <typename F>
void fields(F& f, ObjectCreatedMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.name("n", m.templateName);
    f.vec("p", m.position);
    f.vec("r", m.rotation);
    f.ids("i", m.viewIds);
}
template <typename F>
void fields(F& f, CallReceivedMsg& m) {
    f.integer("a", m.actor, 1, kMaxActor);
    f.integer("i", m.viewId, 1, kMaxViewId);
    f.name("m", m.method);
    // "a" is already the actor in this message, so the arguments need another key than in CallMsg.
    // Two fields under one key would overwrite each other when written.
    f.args("a2", m.args);
}

// ---- writing ----

json valueToJson(const NetValue& v) {
    // The JSON value takes the type of the alternative held, so a bool, an integer, a double and a
    // string stay distinct on the wire and readValue() can restore the same alternative.
    return std::visit([](const auto& x) { return json(x); }, v);
}

// The writing half of the pair that fields() works with. Its methods must accept the same calls as
// the Reader's, so it takes the limits too but does not check them: bounds are enforced on
// decoding. It writes into a JSON object owned by the caller, which must outlive it.
class Writer {
  public:
    explicit Writer(json& out) : out_(out) {}
    void name(const char* key, std::string& v, std::size_t = kMaxNameBytes) { out_[key] = v; }
    void text(const char* key, std::string& v, std::size_t) { out_[key] = v; }
    template <typename T>
    void integer(const char* key, T& v, std::int64_t = 0, std::int64_t = 0) {
        // Widening to 64 bits gives integer members of different widths one JSON representation;
        // the MessagePack writer then picks the shortest encoding for the value.
        out_[key] = static_cast<std::int64_t>(v);
    }
    void boolean(const char* key, bool& v) { out_[key] = v; }
    void errorCode(const char* key, ErrorCode& v) { out_[key] = static_cast<int>(v); }
    template <std::size_t N>
    void vec(const char* key, std::array<double, N>& v) {
        out_[key] = v;
    }
    void ids(const char* key, std::vector<int>& v) { out_[key] = v; }
    void props(const char* key, NetProperties& v) {
        json o = json::object();
        for (const auto& [k, value] : v) o[k] = valueToJson(value);
        out_[key] = std::move(o);
    }
    void args(const char* key, NetArgs& v) {
        json a = json::array();
        for (const auto& value : v) a.push_back(valueToJson(value));
        out_[key] = std::move(a);
    }
    template <typename T>
    void object(const char* key, T& v) {
        json o = json::object();
        // A second Writer on a fresh object keeps the nested keys apart from the outer ones.
        // Writing through this one would let a player's "n" replace the room's.
        Writer w(o);
        fields(w, v);
        out_[key] = std::move(o);
    }
    template <typename T>
    void list(const char* key, std::vector<T>& v, std::size_t) {
        json a = json::array();
        for (auto& item : v) {
            json o = json::object();
            Writer w(o);
            fields(w, item);
            a.push_back(std::move(o));
        }
        out_[key] = std::move(a);
    }

  private:
    json& out_;
};

// ---- reading ----

bool readValue(const json& j, NetValue& out) {
    // The type found on the wire selects the alternative of NetValue. Null, binary data, arrays
    // and maps fall to the default and are refused, so a property or argument is always a single
    // scalar or string.
    switch (j.type()) {
        case json::value_t::boolean:
            out = j.get<bool>();
            return true;
        case json::value_t::number_integer:
            out = j.get<std::int64_t>();
            return true;
        case json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // The parser reports non-negative integers as unsigned, so ordinary values such as 5
            // come through here. Those above 2^63 - 1 have no place in the signed alternative, and
            // a cast would turn them into other numbers.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return false;
            out = static_cast<std::int64_t>(u);
            return true;
        }
        case json::value_t::number_float: {
            double d = j.get<double>();
            // MessagePack can carry NaN and infinities; refusing them here keeps them out of
            // properties and arguments.
            if (!std::isfinite(d)) return false;
            out = d;
            return true;
        }
        case json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            if (s.size() > kMaxValueBytes) return false;
            out = s;
            return true;
        }
        default:
            return false;
    }
}

bool readInteger(const json& j, std::int64_t& out) {
    // In this JSON library is_number_integer() is true for unsigned values as well, so they are
    // excluded here and get the overflow check below. A float is refused even when it is whole,
    // such as 3.0.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        out = j.get<std::int64_t>();
        return true;
    }
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    return false;
}

// The reading half of the pair. The first error sticks: after it field() returns null, so the
// remaining calls made by fields() do nothing and the text names the earliest bad field. Members
// read before the error keep their new values, so the target must be dropped unless ok() holds.
// The JSON object is held by reference and must outlive the Reader.
class Reader {
  public:
    explicit Reader(const json& in) : in_(in) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    std::size_t seen() const { return seen_; }

    void name(const char* key, std::string& v, std::size_t maxBytes = kMaxNameBytes) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_string() || !validName(j->get_ref<const std::string&>(), maxBytes))
            return fail(key, "is not a valid name");
        v = j->get<std::string>();
    }
    void text(const char* key, std::string& v, std::size_t maxBytes) {
        const json* j = field(key);
        if (!j) return;
        // Only type and byte length are checked: an empty text or one with control characters
        // passes, where name() would refuse it.
        if (!j->is_string() || j->get_ref<const std::string&>().size() > maxBytes)
            return fail(key, "is not a text within bounds");
        v = j->get<std::string>();
    }
    template <typename T>
    void integer(const char* key, T& v, std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                 std::int64_t hi = std::numeric_limits<std::int64_t>::max()) {
        const json* j = field(key);
        if (!j) return;
        std::int64_t n = 0;
        // The range is checked on the 64-bit value, before the cast. For an int member, 4294967297
        // would otherwise narrow to 1 and pass as valid.
        if (!readInteger(*j, n) || n < lo || n > hi) return fail(key, "is not an integer in range");
        v = static_cast<T>(n);
    }
    void boolean(const char* key, bool& v) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_boolean()) return fail(key, "is not a bool");
        v = j->get<bool>();
    }
    void errorCode(const char* key, ErrorCode& v) {
        int n = 0;
        integer(key, n, 1, kLastErrorCode);
        // When integer() has failed, n may still be 0, which is below the lowest accepted code, so
        // the target is left alone.
        if (ok()) v = static_cast<ErrorCode>(n);
    }
    template <std::size_t N>
    void vec(const char* key, std::array<double, N>& v) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_array() || j->size() != N) return fail(key, "is not a vector");
        for (std::size_t i = 0; i < N; ++i) {
            const json& c = (*j)[i];
            // Whole numbers are accepted as well as floats, so a component sent as 0 and one sent
            // as 0.0 read alike.
            if (!c.is_number()) return fail(key, "is not a vector");
            double d = c.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate)
                return fail(key, "is out of range");
            v[i] = d;
        }
    }
    void ids(const char* key, std::vector<int>& v) {
        const json* j = field(key);
        if (!j) return;
        // An object needs at least one identity, so an empty list is an error here, while args()
        // and props() accept empty ones.
        if (!j->is_array() || j->empty() || j->size() > kMaxViewsPerObject)
            return fail(key, "is not a list of identities");
        v.clear();
        for (const json& c : *j) {
            std::int64_t n = 0;
            if (!readInteger(c, n) || n < 1 || n > kMaxViewId)
                return fail(key, "holds a bad identity");
            v.push_back(static_cast<int>(n));
        }
    }
    void props(const char* key, NetProperties& v) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_object() || j->size() > kMaxProperties)
            return fail(key, "is not a property set within bounds");
        v.clear();
        for (const auto& [k, value] : j->items()) {
            NetValue parsed;
            // Property keys come from the peer and not from fields(), so they need the name check
            // themselves.
            if (!validName(k) || !readValue(value, parsed))
                return fail(key, "holds a bad property");
            v.emplace(k, std::move(parsed));
        }
    }
    void args(const char* key, NetArgs& v) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_array() || j->size() > kMaxCallArgs) return fail(key, "is not an argument list");
        v.clear();
        for (const json& c : *j) {
            NetValue parsed;
            if (!readValue(c, parsed)) return fail(key, "holds a bad argument");
            v.push_back(std::move(parsed));
        }
    }
    template <typename T>
    void object(const char* key, T& v) {
        const json* j = field(key);
        if (!j) return;
        // The nested error text is not passed on: a bad field inside a player is reported as the
        // outer field "pl" holding a bad entry.
        if (!readObject(*j, v)) return fail(key, "holds a bad entry");
    }
    template <typename T>
    void list(const char* key, std::vector<T>& v, std::size_t maxCount) {
        const json* j = field(key);
        if (!j) return;
        if (!j->is_array() || j->size() > maxCount) return fail(key, "is not a list within bounds");
        v.clear();
        for (const json& c : *j) {
            T item{};
            if (!readObject(c, item)) return fail(key, "holds a bad entry");
            v.push_back(std::move(item));
        }
    }

    // Reads every field of T from an object that holds exactly those fields.
    template <typename T>
    static bool readObject(const json& j, T& out, std::string* error = nullptr,
                           std::size_t extraKeys = 0) {
        if (!j.is_object()) {
            if (error) *error = "entry is not a map";
            return false;
        }
        Reader r(j);
        fields(r, out);
        // Every field() hit is counted, so a count below the map's size means there are keys that
        // fields() never asked for. A top-level message passes 2 as extraKeys for "v" and "t": a
        // ping has 1 field seen, 1 + 2 = 3 matches its three keys, and a fourth key is refused.
        // Nested entries pass 0.
        if (r.ok() && r.seen() + extraKeys != j.size()) r.fail("message", "has unknown fields");
        if (error) *error = r.error();
        return r.ok();
    }

  private:
    const json* field(const char* key) {
        if (!ok()) return nullptr;
        auto it = in_.find(key);
        if (it == in_.end()) {
            // No field is optional: adding one to a fields() overload makes messages from peers
            // that don't send it fail to decode.
            fail(key, "is missing");
            return nullptr;
        }
        ++seen_;
        return &*it;
    }
    void fail(const char* key, const char* what) {
        if (error_.empty()) error_ = std::string("field '") + key + "' " + what;
    }

    const json& in_;
    std::string error_;
    std::size_t seen_ = 0;
};

// ---- the envelope ----

// Containers inside containers: a room list holds players, a player holds properties. Nothing
// the protocol sends goes deeper, and the parser recurses once per level.
constexpr std::size_t kMaxNesting = 4;

// Walks the MessagePack value without building it, with a stack of its own, and says whether
// its containers nest more than `maxNesting` deep. Truncated input passes here and fails in the
// parser, which gives the usual error.
bool nestsTooDeep(std::span<const std::uint8_t> bytes, std::size_t maxNesting) {
    // One entry per container that still expects items, so its size is the current depth. Being on
    // the heap, it spares the call stack whatever the input holds.
    std::vector<std::uint64_t> open;  // items left in each enclosing container
    std::size_t at = 0;
    const std::size_t end = bytes.size();
    auto readBE = [&](std::size_t width, std::uint64_t& out) {
        // Written as a subtraction because at never exceeds end, so it can't wrap. A header cut
        // short makes the caller return false and leaves the error to the parser.
        if (end - at < width) return false;
        out = 0;
        for (std::size_t i = 0; i < width; ++i) out = (out << 8) | bytes[at + i];
        at += width;
        return true;
    };
    while (at < end) {
        const std::uint8_t b = bytes[at++];
        std::uint64_t skip = 0;      // bytes of payload after the header
        std::uint64_t children = 0;  // items of a container that starts here
        bool container = false;
        std::uint64_t n = 0;
        // Small integers, nil and booleans are complete in this one byte: no payload and no
        // children, so they just fill a slot below.
        if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) {
        } else if (b >= 0x80 && b <= 0x8f) {
            container = true;
            // A map's items are its keys and its values, so a header of 0x83, three pairs, expects
            // six values.
            children = 2 * static_cast<std::uint64_t>(b & 0x0f);
        } else if (b >= 0x90 && b <= 0x9f) {
            container = true;
            children = b & 0x0f;
        } else if (b >= 0xa0 && b <= 0xbf) {
            skip = b & 0x1f;
        } else {
            switch (b) {
                case 0xc4:
                case 0xd9:
                    if (!readBE(1, n)) return false;
                    skip = n;
                    break;
                case 0xc5:
                case 0xda:
                    if (!readBE(2, n)) return false;
                    skip = n;
                    break;
                case 0xc6:
                case 0xdb:
                    if (!readBE(4, n)) return false;
                    skip = n;
                    break;
                case 0xc7:
                    if (!readBE(1, n)) return false;
                    // The length of an extension value leaves out its type byte, hence the extra
                    // one.
                    skip = n + 1;
                    break;
                case 0xc8:
                    if (!readBE(2, n)) return false;
                    skip = n + 1;
                    break;
                case 0xc9:
                    if (!readBE(4, n)) return false;
                    skip = n + 1;
                    break;
                case 0xca:
                case 0xce:
                case 0xd2:
                    skip = 4;
                    break;
                case 0xcb:
                case 0xcf:
                case 0xd3:
                    skip = 8;
                    break;
                case 0xcc:
                case 0xd0:
                    skip = 1;
                    break;
                case 0xcd:
                case 0xd1:
                    skip = 2;
                    break;
                case 0xd4:
                    // The fixed-size extensions hold 1, 2, 4, 8 or 16 bytes of data plus the type
                    // byte, which gives 2, 3, 5, 9 and 17.
                    skip = 2;
                    break;
                case 0xd5:
                    skip = 3;
                    break;
                case 0xd6:
                    skip = 5;
                    break;
                case 0xd7:
                    skip = 9;
                    break;
                case 0xd8:
                    skip = 17;
                    break;
                case 0xdc:
                    if (!readBE(2, n)) return false;
                    container = true;
                    children = n;
                    break;
                case 0xdd:
                    if (!readBE(4, n)) return false;
                    container = true;
                    children = n;
                    break;
                case 0xde:
                    if (!readBE(2, n)) return false;
                    container = true;
                    children = 2 * n;
                    break;
                case 0xdf:
                    if (!readBE(4, n)) return false;
                    container = true;
                    children = 2 * n;
                    break;
                default:
                    return false;  // 0xc1 is never used; the parser refuses it
            }
        }
        // Compared with what is left and not added to at first, so a claimed length of up to 4 GB
        // can't move the position past the end.
        if (skip > end - at) return false;
        at += skip;
        // This value fills one slot of its container; full containers close.
        if (!open.empty()) --open.back();
        // Worked example: 0x81 0xa1 0x63 0x05 is a map of one pair. 0x81 pushes 2, the one-byte
        // string key lowers it to 1, and 5 lowers it to 0, so the map closes and the walk ends.
        // With a limit of 4, a container that starts while four are open is the fifth level and is
        // refused before it is pushed.
        if (container && children > 0) {
            if (open.size() + 1 > maxNesting) return true;
            open.push_back(children);
        } else if (container && open.size() + 1 > maxNesting) {
            return true;
        }
        while (!open.empty() && open.back() == 0) open.pop_back();
        if (open.empty()) return false;  // one whole value read; trailing bytes fail later
    }
    return false;
}

// Server kinds are numbered after the client kinds so one number never means two things.
constexpr int kServerKindBase = 100;

// The message's fields go into the same map as "v" and "t", not into a nested one. The kind is the
// position in the variant, so reordering the alternatives changes the protocol: index 2 is sent as
// 2 by a client and as 102 by a server.
template <typename Variant>
Bytes encodeVariant(const Variant& message, int kindBase) {
    json j = json::object();
    j["v"] = kProtocolVersion;
    j["t"] = kindBase + static_cast<int>(message.index());
    std::visit(
        [&](const auto& m) {
            auto copy = m;  // the field description takes non-const references
            Writer w(j);
            fields(w, copy);
        },
        message);
    return json::to_msgpack(j);
}

// Turns the number known at run time into a type by trying the alternatives in order, one
// instantiation per index. The output is assigned only after the whole message has been read, so a
// failure leaves it as it was.
template <typename Variant, std::size_t I = 0>
bool readKind(std::size_t kind, const json& j, Variant& out, std::string* error) {
    if constexpr (I < std::variant_size_v<Variant>) {
        if (kind == I) {
            std::variant_alternative_t<I, Variant> m{};
            if (!Reader::readObject(j, m, error, 2)) return false;
            out = std::move(m);
            return true;
        }
        return readKind<Variant, I + 1>(kind, j, out, error);
    } else {
        // The end of the recursion. decodeVariant() has already checked the kind against the
        // variant's size, so its calls match an alternative before they get here.
        if (error) *error = "unknown message kind";
        return false;
    }
}

template <typename Variant>
std::optional<Variant> decodeVariant(std::span<const std::uint8_t> bytes, int kindBase,
                                     DecodeError* error) {
    DecodeError scratch;
    // With a scratch object behind the reference, the code below can report errors without testing
    // for a null pointer. Clearing it removes what an earlier call left there.
    DecodeError& err = error ? *error : scratch;
    err = {};
    if (bytes.empty() || bytes.size() > kMaxMessageBytes) {
        err.text = "message size out of bounds";
        return std::nullopt;
    }
    // This must come before the parser, which recurses per level: a message within the size limit
    // can still nest thousands of levels, as an array of one item takes a single byte.
    if (nestsTooDeep(bytes, kMaxNesting)) {
        err.text = "values nested too deep";
        return std::nullopt;
    }
    // The last two arguments demand that the input ends with the value and turn off exceptions, so
    // malformed, cut short or trailing bytes give a discarded value.
    json j = json::from_msgpack(bytes.begin(), bytes.end(), true, false);
    if (j.is_discarded() || !j.is_object()) {
        err.text = "not a MessagePack map";
        return std::nullopt;
    }
    auto v = j.find("v");
    std::int64_t version = 0;
    if (v == j.end() || !readInteger(*v, version)) {
        err.text = "no protocol version";
        return std::nullopt;
    }
    // Checked before kind and fields, since a peer with another version may number or lay out its
    // messages differently. It then gets a version error with its own number and not a complaint
    // about some field.
    if (version != kProtocolVersion) {
        err.versionMismatch = true;
        // A version that doesn't fit a non-negative int is reported as -1; the text still shows
        // the number received.
        err.peerVersion = version < 0 || version > std::numeric_limits<int>::max()
                              ? -1
                              : static_cast<int>(version);
        err.text = "protocol version " + std::to_string(version) + ", expected " +
                   std::to_string(kProtocolVersion);
        return std::nullopt;
    }
    auto t = j.find("t");
    std::int64_t kind = 0;
    // The base keeps the directions apart: the 17 server kinds are 100 to 116, so a client message
    // given to the server decoder fails here. The check also keeps the subtraction below from
    // going negative.
    if (t == j.end() || !readInteger(*t, kind) || kind < kindBase ||
        kind >= kindBase + static_cast<std::int64_t>(std::variant_size_v<Variant>)) {
        err.text = "unknown message kind";
        return std::nullopt;
    }
    Variant out;
    if (!readKind(static_cast<std::size_t>(kind - kindBase), j, out, &err.text))
        return std::nullopt;
    return out;
}

// Indexed by the variant's index, so the order must follow the alternatives of ClientMessage, as
// the next table's must follow ServerMessage.
constexpr const char* kClientNames[] = {
    "hello",          "ping",           "join-lobby", "leave-lobby", "create-room",
    "join-room",      "join-random",    "rejoin",     "leave-room",  "set-player-props",
    "set-room-props", "set-room-flags", "load-scene", "instantiate", "call"};
constexpr const char* kServerNames[] = {
    "welcome",        "pong",         "error",      "lobby-joined",   "lobby-left",
    "room-list",      "room-joined",  "room-left",  "player-entered", "player-left",
    "player-props",   "room-props",   "room-flags", "master-changed", "scene-load",
    "object-created", "call-received"};
// These compare counts only. They catch an alternative added without a name, but not two names in
// the wrong order.
static_assert(std::size(kClientNames) == std::variant_size_v<ClientMessage>);
static_assert(std::size(kServerNames) == std::variant_size_v<ServerMessage>);

}  // namespace

const char* errorName(ErrorCode code) {
    switch (code) {
        case ErrorCode::BadMessage:
            return "bad message";
        case ErrorCode::VersionMismatch:
            return "protocol version mismatch";
        case ErrorCode::NotLoggedIn:
            return "not logged in";
        case ErrorCode::AlreadyLoggedIn:
            return "already logged in";
        case ErrorCode::NotInRoom:
            return "not in a room";
        case ErrorCode::AlreadyInRoom:
            return "already in a room";
        case ErrorCode::RoomNotFound:
            return "room not found";
        case ErrorCode::RoomExists:
            return "room exists";
        case ErrorCode::RoomFull:
            return "room full";
        case ErrorCode::RoomClosed:
            return "room closed";
        case ErrorCode::NoOpenRoom:
            return "no open room";
        case ErrorCode::TooManyRooms:
            return "too many rooms";
        case ErrorCode::BadToken:
            return "bad rejoin token";
        case ErrorCode::NotMaster:
            return "not the master client";
        case ErrorCode::NotOwner:
            return "not the owner";
        case ErrorCode::UnknownObject:
            return "unknown object";
        case ErrorCode::LimitReached:
            return "limit reached";
        case ErrorCode::RateLimited:
            return "rate limited";
    }
    // Reached for a value that matches no enumerator, so the result is never null. As the switch
    // has no default label, compilers can warn about an enumerator without a case.
    return "error";
}

bool validName(const std::string& name, std::size_t maxBytes) {
    if (name.empty() || name.size() > maxBytes) return false;
    // Read as unsigned so that bytes from 0x80 up, which make up non-ASCII UTF-8 characters, pass.
    // As signed chars they would be negative and count as control characters. The length limit is
    // in bytes, not characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

Bytes encodeMessage(const ClientMessage& message) {
    return encodeVariant(message, 0);
}
Bytes encodeMessage(const ServerMessage& message) {
    return encodeVariant(message, kServerKindBase);
}

std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes,
                                                 DecodeError* error) {
    return decodeVariant<ClientMessage>(bytes, 0, error);
}
std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes,
                                                 DecodeError* error) {
    return decodeVariant<ServerMessage>(bytes, kServerKindBase, error);
}

const char* messageName(const ClientMessage& message) {
    return kClientNames[message.index()];
}
const char* messageName(const ServerMessage& message) {
    return kServerNames[message.index()];
}

const char* clientMessageName(int index) {
    // Takes a plain number, so it must cope with values outside the table, such as the -1 that an
    // ErrorMsg may carry as its request.
    if (index < 0 || index >= static_cast<int>(std::size(kClientNames))) return "unknown";
    return kClientNames[index];
}

}  // namespace village
