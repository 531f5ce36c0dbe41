// Matches of two headless phones over the loopback network, through the room service: what both
// phones must agree on, what a peer cannot break, leaving and taking a lost seat back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/sim/online_match.h"
#include "combat/fighter.h"
#include "combat/newArcher.h"
#include "control/special.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "online/backMul.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/playerManager.h"
#include "online/powerManageMul.h"
#include "online/spondAllMul.h"
#include "online/spondMul.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "workers/gatherer.h"
#include "workers/health.h"
#include "workers/movement.h"
#include "workers/treeCutter.h"

namespace village {
namespace {

// The ids of a hub's units in list order. A unit that is gone, or has no health, still gives a
// "?", so the later ones keep their places; the place is what a death call uses to name a unit.
std::vector<std::string> ids(const spondAllMul& hub) {
    std::vector<std::string> out;
    for (const Ref<GameObject>& r : hub.people) {
        const health* h = r ? r->getComponent<health>() : nullptr;
        out.push_back(h ? h->indexPlayer : "?");
    }
    return out;
}

// Two phones in one match. "Side" is the phone, 0 or 1, while "owner" is the player number the
// room gave out; me() turns the first into the second. Both bots idle unless a test says
// otherwise, so nothing happens that the test did not start.
class Match : public ::testing::Test {
  protected:
    void SetUp() override {
        o.bots[0] = "idle";
        o.bots[1] = "idle";
    }
    // Not part of SetUp, because the options are handed over when the match is built: a test
    // changes them first and then calls this. The helpers below need the wired scene it leaves
    // behind.
    void begin() {
        match = std::make_unique<LoopbackMatch>(o);
        std::string error;
        ASSERT_TRUE(match->start(&error)) << error;
        ASSERT_TRUE(match->runUntilWired(3000));
        frames(20);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) match->frame();
    }
    playerManager& manager(int side) {
        return *match->side(side).engine().scene().findFirst<playerManager>();
    }
    // The hub of player `owner`'s village, as phone `side` has it.
    spondAllMul& hub(int side, int owner) {
        // Each phone has a hub for either player, so the owner number on the netView decides. If
        // none fits, the failure is recorded and the first hub returned, which lets the test run
        // on with a valid reference.
        for (spondAllMul* h : match->side(side).engine().scene().findAll<spondAllMul>()) {
            if (h->getComponent<netView>()->owner == owner) return *h;
        }
        ADD_FAILURE() << "no hub of player " << owner;
        return *match->side(side).engine().scene().findFirst<spondAllMul>();
    }
    int me(int side) { return match->side(side).client().localPlayerNumber(); }
    // Fills the ledger of this phone only; the other phone's ledger is left as it was.
    void rich(int side) {
        colletion* c = match->side(side).engine().scene().findFirst<colletion>();
        c->addFood(5000);
        c->addWood(5000);
        c->addRock(5000);
    }
    // Looks at the object's own switch, not its parents'; an empty reference counts as not shown.
    bool shownObject(const Ref<GameObject>& o) { return o && o->activeSelf(); }

    LoopbackMatch::Options o;
    std::unique_ptr<LoopbackMatch> match;
};

TEST_F(Match, EachPhoneMakesTwoStartUnitsPerStartSpawnerAndBoughtUnitsFollowInOrder) {
    begin();
    // An id is the kind's letter and a number counted per kind. Three start spawners with two
    // units each give six, listed round by round and not kind by kind.
    const std::vector<std::string> start{"f0", "t0", "m0", "f1", "t1", "m1"};
    for (int side : {0, 1}) {
        EXPECT_TRUE(hub(side, me(side)).isLocal());
        EXPECT_FALSE(hub(side, me(1 - side)).isLocal());
        // All four views are compared: both villages, each as seen on both phones.
        for (int owner : {me(0), me(1)}) EXPECT_EQ(ids(hub(side, owner)), start);
    }
    rich(0);
    manager(0).spond("f");
    manager(0).spond("s");
    // 600 frames are 12 seconds at 50 a second, time enough for both purchases to be made.
    frames(600);
    // The bought farmer is the third of its kind, hence "f2"; the first swordsman is "s0". Both
    // come after the start units, in the order of purchase.
    const std::vector<std::string> bought{"f0", "t0", "m0", "f1", "t1", "m1", "f2", "s0"};
    EXPECT_EQ(ids(hub(0, me(0))), bought);
    EXPECT_EQ(ids(hub(1, me(0))), bought);
    // The buyer's count went back to zero; on the other phone it has gone below.
    EXPECT_EQ(hub(0, me(0)).Swordsp->numOfWorkers, 0);
    // Ordering counts up on the buyer's phone alone, while making the unit counts down on both: 0
    // + 1 - 1 = 0 there, 0 - 1 = -1 here.
    EXPECT_EQ(hub(1, me(0)).Swordsp->numOfWorkers, -1);
}

TEST_F(Match, EachPhoneSeesItsOwnPeopleInThePlayersColoursAndTheOthersInTheEnemys) {
    begin();
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        // Collects the sprite names of all the parts of a village's units, as this phone draws
        // them.
        auto looks = [&](int owner) {
            std::vector<std::string> sprites;
            for (const Ref<GameObject>& unit : hub(side, owner).people) {
                std::vector<SpriteRenderer*> parts;
                if (unit) unit->getComponentsInChildren(parts, true);
                for (const SpriteRenderer* p : parts) sprites.push_back(p->sprite);
            }
            return sprites;
        };
        const std::vector<std::string> mine = looks(me(side)), theirs = looks(me(1 - side));
        // Without units the two loops below would pass without checking anything.
        ASSERT_FALSE(mine.empty());
        ASSERT_FALSE(theirs.empty());
        // The enemy's look is the same sprite name with "@enemy" at the end, so a name of one's
        // own side must have no "@" at all.
        for (const std::string& s : mine) EXPECT_EQ(s.find('@'), std::string::npos) << s;
        for (const std::string& s : theirs) EXPECT_TRUE(s.ends_with("@enemy")) << s;
    }
}

TEST_F(Match, AWholeMatchEndsWithOneWinnerAndBothPhonesAgreeOnEveryUnit) {
    // Only phone 0 plays; phone 1 stays idle, which settles who has to win.
    o.bots[0] = "basic";
    // A bound on the game time: a match that finds no winner by then fails on the outcomes below.
    o.maxGameSeconds = 600;
    begin();
    match->play();
    EXPECT_EQ(match->side(0).outcome(), "win");
    EXPECT_EQ(match->side(1).outcome(), "defeat");
    const auto hubs = match->side(0).hubs();
    // The hubs are keyed by player number written as a string. More than six units means the
    // winner bought some beyond its start units.
    EXPECT_GT(hubs[std::to_string(me(0))]["units"].size(), 6u);
    EXPECT_FALSE(hubs[std::to_string(me(1))]["dead"].empty());
    EXPECT_TRUE(match->agree()) << match->summary().dump(1);
}

TEST_F(Match, ACancelledPurchaseIsNeverMadeAndEveryPaidOneExactlyOnce) {
    begin();
    rich(0);
    colletion* ledger = match->side(0).engine().scene().findFirst<colletion>();
    // Taken after the start units are in, so only the purchases below can change it.
    const int people = ledger->getWorkers();
    // Buy, cancel within the cooldown, buy again at once; then a queued one cancelled.
    manager(0).spond("s");
    // Short enough for the first swordsman to be still in its cooldown when it is cancelled.
    frames(20);
    manager(0).remove("s");
    manager(0).spond("s");
    manager(0).spond("a");
    manager(0).spond("s");
    // Of the two swordsmen now waiting one is taken back. Three were ordered and two cancelled,
    // which leaves one, plus the archer.
    manager(0).remove("s");
    manager(0).remove("c");  // nothing of that kind waits: nothing changes
    // Long enough for a cancelled unit to turn up if it were made after all.
    frames(1200);
    const spondMul& swords = *hub(0, me(0)).Swordsp;
    EXPECT_EQ(swords.made(), 1);
    // The other phone must have made exactly as many, or the places in the two lists would drift
    // apart.
    EXPECT_EQ(hub(1, me(0)).Swordsp->made(), 1);
    EXPECT_EQ(hub(0, me(0)).Archersp->made(), 1);
    EXPECT_EQ(swords.numOfWorkers, 0);
    // One swordsman and one archer: cancelled orders leave no trace in the head count.
    EXPECT_EQ(ledger->getWorkers(), people + 2);
}

TEST_F(Match, AKillOnOnePhoneKillsOnTheOtherAndAHomeCallKillsBothCopies) {
    begin();
    // Phone 0 sees the opponent's second unit die; phone 1 still has it at full health.
    health* unit = hub(0, me(1)).people[1]->getComponent<health>();
    // Only the local copy is changed. The hub has to notice it and send the unit's place, and the
    // other phone must take that as a death whatever health it has itself.
    unit->healthAmount = 0;
    frames(5);
    EXPECT_TRUE(hub(1, me(1)).people[1]->getComponent<health>()->dead);
    // The local home "hp1" is the hub's second home; it falls on the other phone too.
    manager(1).homeHealth[1]->healthAmount = 0;
    frames(5);
    EXPECT_TRUE(hub(0, me(1)).homeHealth[1]->dead);
    // The first home must stand, which shows that the call picks the home by its index.
    EXPECT_FALSE(hub(0, me(1)).homeHealth[0]->dead);
    match->settle();
    EXPECT_TRUE(match->agree());
}

// The calls go straight through the client, past the checks of the peer's own game, as a changed
// program could send them. Both kinds of view are addressed, with wrong arguments, wrong indexes,
// an unknown name and methods the object does not have.
TEST_F(Match, APeersBadCallsChangeNothingAndAreLoggedOncePerPeerAndKind) {
    begin();
    NetClient& peer = match->side(1).client();
    spondAllMul& target = hub(0, me(0));
    // View ids are the same on both phones, so the ids read on phone 0 are what the peer must
    // address.
    const int hubView = target.getComponent<netView>()->viewId;
    const int spawnerView = target.Farmersp->getComponent<netView>()->viewId;
    struct Case {
        int view;
        std::string method;
        NetArgs args;
        std::string kind;
    };
    // With six units the valid places are 0 to 5, so 999 and -3 miss on either side.
    // "RpcstartSpond" belongs to the spawner: sent to the hub with an argument it is reported as
    // "bad arguments", without one as "call to the wrong object", so the arguments are checked
    // before the object.
    const Case cases[] = {
        {hubView, "Rpcdeadplayer", {std::int64_t{999}}, "death index out of range"},
        {hubView, "Rpcdeadplayer", {std::int64_t{-3}}, "death index out of range"},
        {hubView, "Rpcdeadplayer", {std::string("1")}, "bad arguments"},
        {hubView, "Rpcdeadplayer", {std::int64_t{1}, std::int64_t{2}}, "bad arguments"},
        {hubView, "RpcstartSpond", {std::int64_t{1}}, "bad arguments"},
        {hubView, "RpcSelfDestruct", {}, "unknown call"},
        {hubView, "RpcstartSpond", {}, "call to the wrong object"},
        {spawnerView, "Rpcdeadplayer", {std::int64_t{0}}, "call to the wrong object"},
    };
    matchNet& victim = match->side(0).session();
    const std::uint64_t before = victim.faults();
    for (int round = 0; round < 2; ++round) {
        // True means only that the call was sent, not that it was accepted.
        for (const Case& c : cases) ASSERT_TRUE(peer.call(c.view, c.method, c.args)) << c.method;
    }
    frames(5);
    // Faults are counted every time, although each is logged once: eight cases in two rounds add
    // 16.
    EXPECT_EQ(victim.faults() - before, 2 * std::size(cases));
    // Kept per peer and kind, so the eight cases fall into four entries.
    for (const Case& c : cases) EXPECT_TRUE(victim.faulted(me(1), c.kind)) << c.kind;
    for (const Ref<GameObject>& u : target.people) EXPECT_FALSE(u->getComponent<health>()->dead);
    EXPECT_EQ(target.people.size(), 6u);
    // The owner-only calls never reach the other phone: the server refuses them.
    EXPECT_TRUE(peer.call(spawnerView, "spondRpc"));
    frames(5);
    EXPECT_EQ(hub(0, me(0)).Farmersp->made(), 2);
}

TEST_F(Match, RetreatAndReturnMoveThatVillageOnBothPhonesAndAttackAfterAReturnSendsEveryFighter) {
    begin();
    rich(0);
    manager(0).spond("s");
    manager(0).spond("a");
    frames(600);
    // Sets the fighters attacking first, so that the retreat has something to call off.
    manager(0).fightAll();
    frames(5);
    // The player steers a woodcutter: in the match a retreat walks it to the safe place anyway.
    treeCutter* steered = hub(0, me(0)).people[1]->getComponent<treeCutter>();
    ASSERT_NE(steered, nullptr);
    steered->isControl = true;
    manager(0).backPeople();
    frames(5);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        spondAllMul& village = hub(side, me(0));
        // Each phone shows the presser's village on its own side: its safe place is that side's.
        const Ref<GameObject> safe = manager(side).safePlace[static_cast<std::size_t>(side)];
        EXPECT_TRUE(village.back->isBack);
        // The six start units, the swordsman and the archer.
        EXPECT_EQ(village.people.size(), 8u);
        for (const Ref<GameObject>& unit : village.people) {
            EXPECT_TRUE(unit->getComponent<movement>()->isback);
            EXPECT_EQ(unit->getComponent<movement>()->workPlace.get(), safe.get());
            // Workers have no fighter component and are passed over.
            if (auto* f = unit->getComponent<fighter>()) {
                EXPECT_FALSE(f->fightAll);
            }
        }
        // The hub's own defenders do the opposite of the army: they attack while the village is in
        // retreat and stop when it returns.
        for (const Ref<newArcher>& d : village.back->fighters) EXPECT_TRUE(d->fightAll);
        // The opponent's village must not follow the call.
        EXPECT_FALSE(hub(side, me(1)).back->isBack);
    }
    // A woodcutter with a load, caught on its way to the safe place by the return, pays the load
    // in where it stands instead of walking to its tree first.
    colletion& ledger = *match->side(0).engine().scene().findFirst<colletion>();
    // Place 4 is "t1", the second woodcutter; the steered one at place 1 is "t0".
    treeCutter* loaded = hub(0, me(0)).people[4]->getComponent<treeCutter>();
    ASSERT_NE(loaded, nullptr);
    loaded->amount = 150;
    const float wood = ledger.getWood();
    manager(0).normalPeople();
    // Two frames are too few for a walk to the tree, so the load can only have been paid in on the
    // spot.
    frames(2);
    // At least, not exactly: other workers may pay in during the same frames.
    EXPECT_GE(ledger.getWood(), wood + 150);
    EXPECT_EQ(loaded->amount, 0);
    manager(0).fightAll();
    frames(5);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        spondAllMul& village = hub(side, me(0));
        EXPECT_FALSE(village.back->isBack);
        // The steered woodcutter is released from the safe place like the others.
        EXPECT_FALSE(village.people[1]->getComponent<treeCutter>()->isSafe);
        int fighters = 0;
        for (const Ref<GameObject>& unit : village.people) {
            if (auto* f = unit->getComponent<fighter>()) {
                EXPECT_TRUE(f->fightAll);
                ++fighters;
            }
        }
        // The count makes sure that the loop met both the swordsman and the archer.
        EXPECT_EQ(fighters, 2);
        for (const Ref<newArcher>& d : village.back->fighters) EXPECT_FALSE(d->fightAll);
    }
}

TEST_F(Match,
       AKindBoostDoublesThatKindOnBothPhonesForTwentySecondsAndTheSpawnBoostOnlyThePressers) {
    begin();
    auto farmersRate = [&](int side, int owner) {
        std::vector<float> rates;
        for (const Ref<GameObject>& unit : hub(side, owner).Farmersp->people)
            rates.push_back(unit->getComponent<Gatherer>()->rate);
        return rates;
    };
    const float base = hub(0, me(0)).Farmersp->rate;
    // With a base of zero the doubled and the plain rate would be equal and the test would prove
    // nothing.
    ASSERT_GT(base, 0);
    powerManageMul& panel = *match->side(0).engine().scene().findFirst<powerManageMul>();
    colletion& ledger = *match->side(0).engine().scene().findFirst<colletion>();
    const float stored = ledger.getFarmerspeed();
    ASSERT_GT(stored, 0);
    panel.speedFarmer();
    panel.speedFarmer();  // already running: nothing more is spent
    frames(5);
    // Two presses, one boost spent: the second finds the boost running.
    EXPECT_EQ(ledger.getFarmerspeed(), stored - 1);
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        for (float r : farmersRate(side, me(0))) EXPECT_FLOAT_EQ(r, base * 2);
        // The opponent's farmers keep their rate on both phones.
        for (float r : farmersRate(side, me(1))) EXPECT_FLOAT_EQ(r, base);
    }
    // 21 times 50 frames are 21 seconds, one more than the boost lasts.
    frames(21 * 50);  // past 20 s of the real clock
    for (int side : {0, 1}) {
        SCOPED_TRACE(side);
        EXPECT_FALSE(hub(side, me(0)).Farmersp->speed);
        for (float r : farmersRate(side, me(0))) EXPECT_FLOAT_EQ(r, base);
    }
    // Makes sure that there is a spawn boost to spend.
    ledger.addspondSpeed(1);
    panel.spondSpeed();
    frames(2);
    EXPECT_TRUE(match->side(0).engine().scene().findFirst<special>()->speed);
    EXPECT_FALSE(match->side(1).engine().scene().findFirst<special>()->speed);
}

TEST_F(Match, WhenTheOpponentLeavesTheWinScreenShowsOnceAndNotOverADefeat) {
    begin();
    manager(1).leaveGame();
    frames(100);
    EXPECT_TRUE(shownObject(manager(0).winMenu));
    EXPECT_EQ(match->side(0).outcome(), "win");
    // Closes the screen by hand; the opponent is still gone, so a check repeated each frame
    // without a memory would open it again.
    manager(0).winMenu->setActive(false);
    frames(10);
    EXPECT_FALSE(shownObject(manager(0).winMenu));  // shown once only
    EXPECT_EQ(match->side(1).client().state(), ClientState::Disconnected);
}

TEST_F(Match, AnOpponentLeavingAfterTheDefeatGivesNoWin) {
    begin();
    // Puts up the defeat screen directly, which spares playing a match to its end.
    manager(0).defetemenu->setActive(true);
    manager(1).leaveGame();
    frames(100);
    EXPECT_FALSE(shownObject(manager(0).winMenu));
}

TEST_F(Match, ADroppedPhoneTakesItsSeatBackAndRebuildsBothVillagesFromTheCalls) {
    begin();
    rich(1);
    manager(1).spond("s");
    manager(1).spond("f");
    frames(600);
    // The opponent kills "f0" before the drop, so the death too has to come back from the recorded
    // calls.
    hub(0, me(1)).people[0]->getComponent<health>()->healthAmount = 0;
    frames(10);
    match->side(1).client().dropConnection();
    // Eight seconds in which the session reconnects by itself; the test does nothing to help it.
    frames(400);
    ASSERT_TRUE(match->side(1).session().rejoined());
    ASSERT_TRUE(match->runUntilWired(500));
    frames(50);
    // It sent no start calls of its own and made no player object.
    EXPECT_EQ(match->side(1).session().sentAfterRejoin("RpcstartSpond"), 0);
    EXPECT_EQ(match->side(1).session().sentAfterRejoin("rpcSetHomeHealth"), 0);
    // One hub per player: a third would mean the returning phone made itself a new player object.
    EXPECT_EQ(match->side(1).engine().scene().findAll<spondAllMul>().size(), 2u);
    EXPECT_EQ(ids(hub(1, me(1))), ids(hub(0, me(1))));
    EXPECT_TRUE(hub(1, me(1)).people[0]->getComponent<health>()->dead);
    match->settle();
    EXPECT_TRUE(match->agree()) << match->summary().dump(1);
}

// A phone taking its seat back gets the start calls of both phones interleaved as the room
// received them, and a slow phone's start calls may come after a purchase: the list, whose places
// name units in death calls, must still come out as on the phones that saw them in rounds.
TEST(SpawnerHub, BooksStartUnitsRoundByRoundInKindOrderBeforeBoughtOnesWhateverTheirArrival) {
    // No network and no match here: a bare scene with one hub and three spawners, so that the
    // arrival order can be chosen freely.
    Engine engine;
    Scene& scene = engine.newScene();
    auto& hub = scene.createObject("hub").addComponent<spondAllMul>();
    spondMul* kinds[3];
    // The hub tells the kinds apart by these slots, so they are filled before the first unit is
    // booked. Their order, farmer, woodcutter, miner, is the order within a round.
    Ref<spondMul>* slots[3] = {&hub.Farmersp, &hub.Treeesp, &hub.Minesp};
    for (int k = 0; k < 3; ++k) {
        kinds[k] = &scene.createObject("spawner").addComponent<spondMul>();
        *slots[k] = kinds[k];
    }
    const auto unit = [&](const std::string& id) -> GameObject& {
        GameObject& u = scene.createObject(id);
        u.addComponent<health>().indexPlayer = id;
        return u;
    };
    struct Arrival {
        const char* id;
        int kind;   // farmer, woodcutter, miner
        int round;  // -1: bought
    };
    // Start units are sorted by round and then by kind; bought ones follow in order of arrival. So
    // "t0" comes in after "f1" but stands before it, and "m1", the last to arrive, still lands
    // ahead of the bought "f2" and "t2".
    const Arrival arrivals[] = {{"f0", 0, 0}, {"f1", 0, 1}, {"t0", 1, 0}, {"f2", 0, -1},
                                {"t1", 1, 1}, {"m0", 2, 0}, {"t2", 1, -1}, {"m1", 2, 1}};
    for (const Arrival& a : arrivals) hub.bookUnit(unit(a.id), *kinds[a.kind], a.round);
    EXPECT_EQ(ids(hub), (std::vector<std::string>{"f0", "t0", "m0", "f1", "t1", "m1", "f2", "t2"}));
}

TEST(RejoinFile, KeepsTheSeatPrivatelyAndRefusesWhatItDidNotWrite) {
    // The process id keeps test runs that share the temporary directory apart.
    const auto dir =
        std::filesystem::temp_directory_path() / ("rejoin-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rejoinFile file(dir.string());
    ASSERT_TRUE(file.save({"Room 7", 2, "secret-token"}));
    struct stat st {};
    ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
    // The mask drops the file type. What remains must be read and write for the owner and nothing
    // for anyone else.
    EXPECT_EQ(st.st_mode & 0777, 0600);
    auto seat = file.load();
    ASSERT_TRUE(seat);
    EXPECT_EQ(seat->room, "Room 7");
    EXPECT_EQ(seat->actor, 2);
    EXPECT_EQ(seat->token, "secret-token");
    // In turn an empty file, a negative actor, a number with a letter behind it and a foreign
    // first line. Each must give no seat at all rather than a half-read one.
    for (const char* bad : {"", "village-seat 1\nRoom\n-4\ntok\n",
                            "village-seat 1\nRoom\n2x\ntok\n", "other 1\nRoom\n2\ntok\n"}) {
        // The unnamed stream is closed at the end of the statement, so the text is on disk before
        // load() reads it.
        std::ofstream(file.path(), std::ios::trunc) << bad;
        EXPECT_FALSE(file.load()) << bad;
    }
    file.remove();
    EXPECT_FALSE(std::filesystem::exists(file.path()));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace village
