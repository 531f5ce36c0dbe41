/*
 * Checks the message codec from both ends. Typed messages go through encodeMessage and the decoder
 * of their direction, while malformed ones are built as JSON or raw bytes and handed straight to a
 * decoder. Several refusals start from a message shown to decode and change one thing, so that the
 * change alone explains the result. DecodeError must also tell a version mismatch from a plain bad
 * message.
 */
#include "platform/net/message_codec.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace village {
namespace {

using json = nlohmann::json;

Bytes pack(const json& j) {
    return json::to_msgpack(j);
}

TEST(MessageCodecTest, EveryKindSurvivesTheRoundTrip) {
    const ClientMessage clientMessages[] = {
        HelloMsg{"Ann"},
        CreateRoomMsg{"Room 1234", 2, 10000, true, false},
        RejoinMsg{"r", 2, "00ff00ff00ff00ff00ff00ff00ff00ff"},
        SetPlayerPropsMsg{{{"IsPlayerReady", true}, {"PlayerLives", std::int64_t{3}}}},
        InstantiateMsg{"player", {20, 0, -1.5}, {0, 0.7071, 0, 0.7071}, {1001, 1002}},
        CallMsg{1001, "Rpcdeadplayer", {std::int64_t{-2}, 0.5, std::string("x"), false}, true},
    };
    for (const auto& m : clientMessages) {
        // Both sides are compared as encoded bytes, so the message types need no equality of their
        // own. A field lost or narrowed in decoding shows as different bytes.
        auto back = decodeClientMessage(encodeMessage(m), nullptr);
        ASSERT_TRUE(back) << messageName(m);
        EXPECT_EQ(encodeMessage(*back), encodeMessage(m)) << messageName(m);
    }
    RoomJoinedMsg joined;
    joined.name = "r";
    joined.actor = 2;
    joined.token = "abc";
    joined.master = 1;
    joined.players = {PlayerInfo{1, "Ann", false, {{"PlayerLoadedLevel", true}}}};
    // 1 << 40 is 1099511627776, too big for 32 bits, so it comes back intact only if decoding
    // keeps 64.
    joined.roomProps = {{"StartTime", std::int64_t{1} << 40}};
    const ServerMessage serverMessages[] = {
        joined,
        RoomListMsg{{RoomInfo{"a", 1, 2}, RoomInfo{"b", 2, 2}}},
        ErrorMsg{ErrorCode::NotOwner, "only the owner sends spondRpc", 14},
        CallReceivedMsg{2, 2001, "RpcFightAll", {}},
    };
    for (const auto& m : serverMessages) {
        auto back = decodeServerMessage(encodeMessage(m), nullptr);
        ASSERT_TRUE(back) << messageName(m);
        EXPECT_EQ(encodeMessage(*back), encodeMessage(m)) << messageName(m);
    }
    // A server message is no client request, and the other way round.
    EXPECT_FALSE(decodeClientMessage(encodeMessage(ServerMessage(WelcomeMsg{5})), nullptr));
    EXPECT_FALSE(decodeServerMessage(encodeMessage(ClientMessage(HelloMsg{"Ann"})), nullptr));
}

TEST(MessageCodecTest, RefusesEveryFieldOutOfKindOrBound) {
    const json call = {{"v", 1},   {"t", 14}, {"i", 1001}, {"m", "spondRpc"}, {"a", json::array()},
                       {"b", true}};
    ASSERT_TRUE(decodeClientMessage(pack(call), nullptr));
    // Works on a copy, so changes do not add up from case to case. operator[] inserts a missing
    // key, which is how "sender" becomes an extra field.
    auto with = [&](const char* key, const json& value) {
        json j = call;
        j[key] = value;
        return j;
    };
    auto without = [&](const char* key) {
        json j = call;
        j.erase(key);
        return j;
    };
    struct Case {
        const char* what;
        json message;
    };
    // Some limits are probed one step past: kMaxNameBytes + 1 characters, or 1 << 63, which is
    // 9223372036854775808, one more than a signed 64-bit integer holds.
    const Case cases[] = {
        {"missing field", without("m")},
        {"extra field", with("sender", 2)},
        {"kind out of range", with("t", 99)},
        {"kind of the other direction", with("t", 100)},
        {"identity zero", with("i", 0)},
        {"identity past int", with("i", std::int64_t{1} << 40)},
        {"identity as text", with("i", "1001")},
        {"empty name", with("m", "")},
        {"long name", with("m", std::string(kMaxNameBytes + 1, 'x'))},
        {"control character in a name", with("m", "spond\nRpc")},
        {"bool as int", with("b", 1)},
        {"too many arguments", with("a", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9}))},
        {"nested argument", with("a", json::array({json::array({1})}))},
        {"map argument", with("a", json::array({json::object({{"k", 1}})}))},
        {"null argument", with("a", json::array({nullptr}))},
        {"long text argument", with("a", json::array({std::string(kMaxValueBytes + 1, 'x')}))},
        {"huge unsigned argument", with("a", json::array({std::uint64_t{1} << 63}))},
        {"arguments not a list", with("a", "x")},
        {"not a map", json::array({1, 14})},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so text left by an earlier refusal cannot satisfy the checks below.
        DecodeError error;
        EXPECT_FALSE(decodeClientMessage(pack(c.message), &error)) << c.what;
        EXPECT_FALSE(error.text.empty()) << c.what;
        EXPECT_FALSE(error.versionMismatch) << c.what;
    }

    json props = {{"v", 1}, {"t", 9}, {"p", json::object()}};
    // The <= makes kMaxProperties + 1 entries, one too many. The keys differ because equal ones
    // would merge.
    for (int i = 0; i <= static_cast<int>(kMaxProperties); ++i)
        props["p"]["k" + std::to_string(i)] = i;
    EXPECT_FALSE(decodeClientMessage(pack(props), nullptr)) << "too many properties";
    json spot = {{"v", 1},         {"t", 13},           {"n", "player"},
                 {"p", {0, 0, 0}}, {"r", {0, 0, 0, 1}}, {"i", {1001}}};
    ASSERT_TRUE(decodeClientMessage(pack(spot), nullptr));
    spot["p"] = {0, 1e12, 0};
    EXPECT_FALSE(decodeClientMessage(pack(spot), nullptr)) << "position out of range";
    spot["p"] = {0, 0};
    EXPECT_FALSE(decodeClientMessage(pack(spot), nullptr)) << "short position";
    // The good position goes back in first, or the short one would still cause the refusal and the
    // empty identity list would go untested.
    spot["p"] = {0, 0, 0};
    spot["i"] = json::array();
    EXPECT_FALSE(decodeClientMessage(pack(spot), nullptr)) << "object without identity";
}

TEST(MessageCodecTest, RefusesBrokenBytesAndSaysWhichVersionAPeerSpeaks) {
    const Bytes broken[] = {
        {},
        {0xc1},                               // a byte MessagePack never uses
        {0xdd, 0xff, 0xff, 0xff, 0xff},       // a list claiming four billion entries
        {0xdb, 0x7f, 0xff, 0xff, 0xff, 'a'},  // a string claiming two gigabytes
        Bytes(kMaxMessageBytes + 1, 0xc0),
        Bytes(4000, 0x91),  // lists nested four thousand deep
    };
    for (const auto& bytes : broken) {
        DecodeError error;
        EXPECT_FALSE(decodeClientMessage(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.versionMismatch);
    }
    DecodeError error;
    // Carries an unknown field as well as version 7, yet must be reported as a version mismatch
    // and not as a bad field.
    EXPECT_FALSE(decodeClientMessage(pack({{"v", 7}, {"t", 0}, {"whatever", 1}}), &error));
    EXPECT_TRUE(error.versionMismatch);
    EXPECT_EQ(error.peerVersion, 7);
    EXPECT_NE(error.text.find("protocol version 7"), std::string::npos);
}

// A call whose argument list holds `depth` arrays one inside the next, as raw MessagePack.
Bytes nestedCall(std::size_t depth) {
    // pack writes five fields, so the first byte is 0x85, a map of five. The sixth is appended by
    // hand, and the count must be raised to match or the arguments would lie outside the map.
    Bytes b = pack(json{{"v", kProtocolVersion}, {"t", 14}, {"i", 1001}, {"m", "x"}, {"b", true}});
    b[0] = 0x86;  // one more field: the arguments
    b.push_back(0xa1);
    b.push_back('a');
    b.insert(b.end(), depth, 0x91);  // an array of one item, over and over
    b.push_back(0x01);
    return b;
}

TEST(MessageCodecTest, RefusesValuesNestedDeeperThanTheProtocolBeforeParsing) {
    struct Case {
        // Counts the argument list itself: depth 1 is [1], which is valid. Depth 3 makes four
        // levels with the message map and reaches the field checks, depth 4 makes five and does
        // not. The longest case leaves 64 bytes for the other fields, so depth and not size is
        // what refuses it.
        std::size_t depth;
        const char* error;
    };
    // The message is one level and its argument list a second; lists in it are refused by
    // the field checks up to four levels, and before parsing past that.
    const Case cases[] = {
        {1, ""},
        {3, "field 'a' holds a bad argument"},
        {4, "values nested too deep"},
        {kMaxMessageBytes - 64, "values nested too deep"},  // deep enough to overflow a stack
    };
    for (const auto& c : cases) {
        DecodeError error;
        auto m = decodeClientMessage(nestedCall(c.depth), &error);
        EXPECT_EQ(m.has_value(), c.error[0] == '\0') << c.depth;
        EXPECT_EQ(error.text, c.error) << c.depth;
    }
    // A deep map of maps, wider than one byte of length, is refused the same way.
    Bytes maps = {0x81, 0xa1, 'v'};
    for (int i = 0; i < 6; ++i) {
        // 0xde starts a map with a two-byte length, here 1. Six of them inside the outer map make
        // seven levels.
        maps.insert(maps.end(), {0xde, 0x00, 0x01, 0xa1, 'k'});
    }
    maps.push_back(0x01);
    DecodeError error;
    EXPECT_FALSE(decodeServerMessage(maps, &error));
    EXPECT_EQ(error.text, "values nested too deep");
}

}  // namespace
}  // namespace village
