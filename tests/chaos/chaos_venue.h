#pragma once

#include "audio/player_controller.h"
#include "chaos_driver.h"
#include "fake_clock.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "test_server_rest.h"

#include <QStringList>

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace korvanta::testing {

// A case's description as a test name: letters and digits, the rest '_'.
inline std::string testNameOf(std::string description) {
    for (char& ch : description) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return description;
}

class PlaybackReports;

// What one device lets the room hear at the end of a step.
struct DeviceSound {
    // One of its decks plays a track above silence: the player's own, or
    // the last item's, fading out.
    bool deck = false;
    // Its gap's countdown ran through the step: a gap is silent, but it is
    // what brings the next dance, so the device that runs it is the one
    // the room follows.
    bool gap = false;
    bool sounding() const { return deck || gap; }
};

// A count-in beep: when (on the venue's clock), from which device, and
// whether that device could hear the server when it beeped.
struct HeardBeep {
    std::int64_t atMs = 0;
    std::string device;
    bool inReach = true;
};

// A room as a real event uses it: a laptop master ("ann"), a phone that
// mirrors it ("bob") and a device that queues and steers ("cid"), each a
// whole app on its own fake clock and fake decks, against the test server
// with the chaos driver in front of it. Virtual time runs for all at once,
// and every track ends on its own after `kTrackMs`.
class ChaosVenue {
public:
    // Long enough for a fault and its settling, short enough that tracks
    // end inside faults and settles.
    static constexpr std::int64_t kTrackMs = 30'000;
    // An item change, or taking the master role over, starts the next
    // sound at once: a fake deck opens at once. But a gap's countdown is
    // seen by its running through a step, so one that starts at a step's
    // end shows a step later. Silence one step longer is music that stopped
    // (see soundFault()).
    static constexpr int kSilentStepsAllowed = 1;
    // The steps of the session's first reconnect delay (1 s): a dropped
    // master cannot hear that the role moved on before it is back.
    static constexpr int kAwaySteps = 10;

    ChaosVenue();
    ~ChaosVenue();

    TestServer server;
    FakeClock venueClock;  // the server's and the driver's
    std::unique_ptr<TestServerBlobs> blobs;
    std::unique_ptr<TestServerRest> rest;  // the library's routes, uploads among them
    std::unique_ptr<ChaosDriver> chaos;
    std::unique_ptr<TestClient> master;
    std::unique_ptr<TestClient> mirror;
    std::unique_ptr<TestClient> device;
    QString roomId;

    // Master signs in, makes the room, queues `tracks` of its tracks and
    // plays; the others join. False (with a reason) when the room never got
    // there. The sound check runs from the moment the master plays. With
    // three tracks the last is not the next one, which a master opens ahead.
    std::optional<std::string> openRoom(int tracks = 3);
    // Advances every clock by `ms` in steps of 100 and lets sockets talk;
    // the sound check looks at the room after every step.
    void run(std::int64_t ms);
    // Lets the sockets talk until the event loop has nothing more to
    // deliver: what the clocks sent has arrived, and what that set off has
    // run. No clock moves.
    void letSocketsTalk();
    // Runs until every client agrees with the server and the master's
    // outgoing fade, if any, has ended; at most `maxMs` of virtual time. The
    // last disagreement when it never did.
    std::optional<std::string> settle(std::int64_t maxMs = 90'000);
    // What still differs between the clients and the server, if anything.
    std::optional<std::string> mismatch() const;
    std::int64_t nowMs() const { return venueClock.nowMs(); }

    // Pause and stop calls on every deck the master made so far.
    int masterStops() const;
    bool masterDeckPlaying() const;
    std::optional<std::string> serverActiveItem() const;
    bool serverPlaying() const;
    // Hellos each user sent with a device id other than its first one.
    std::optional<std::string> deviceIdChanges() const;
    QStringList trackIds(const QString& user) const;

    // --- who plays ------------------------------------------------------
    // The client the server names master, if it is connected.
    TestClient* holder() const;
    QString deviceIdOf(const TestClient& client) const;
    std::string nameOf(const TestClient& client) const;
    DeviceSound sound(const TestClient& client) const;
    // It hears the server: welcomed, in the room, on an open connection
    // that no fault holds back.
    bool inReach(const TestClient& client) const;
    // Some device's deck plays a track.
    bool deckPlaying() const;
    // Opens on this client's decks wait until releaseOpens() (which
    // finishes them with a track), as a slow disk or server would make them.
    void holdOpens(TestClient& client);
    void releaseOpens(TestClient& client);
    bool openPending(const TestClient& client) const;

    // The rule of the room's sound, checked at the end of every step while
    // it is on, by what each device knows. While the server's room plays an
    // item, the device whose room names it master sounds, unless its user
    // paused it or its queue ran out; and some device sounds while one is
    // master by what it knows, also one that cannot hear the server
    // (dropped, rejoining, its frames held) and still plays for the room as
    // the room last heard it: the music must not stop for a network fault.
    // And a device that hears the server and holds a room naming another
    // master is silent, and never do two devices sound at once, in reach or
    // not. Each may take `kSilentStepsAllowed` steps from the
    // moment it knows: a hand-over reaches each device in its own time, and
    // the time between the two arrivals is the network's, not the player's.
    // The breaches, each with what every device did when it began.
    std::optional<std::string> soundFault() const;
    void checkSound(bool on) { checkSound_ = on; }
    // Every count-in beep so far, in order.
    const std::vector<HeardBeep>& beeps() const { return beeps_; }
    // Tracks that played to their end, on any device's deck.
    int trackEnds() const { return trackEnds_; }
    // Times a deck on any device fell silent while it was audible and
    // before its track's end: a pause, a stop or a reload cutting the music
    // off. A fade that reached silence, a track's end and the beep do not
    // count. What fell silent where, for the failure message.
    int interruptions() const { return static_cast<int>(interruptions_.size()); }
    std::string interruptionsSince(int count) const;
    // The server's active item each time it changed, in order.
    const std::vector<std::string>& activeItems() const { return activeItems_; }
    // What every device is doing, in one line each.
    std::string describeDevices() const;

private:
    struct Watch {
        std::string name;
        std::size_t decksSeen = 0;
        std::vector<int> beepPlaysSeen;
        bool gapRan = false;
        bool reachedBeforeStep = false;
        int silentWhileMaster = 0;
        int soundingWhileNotMaster = 0;
    };

    std::unique_ptr<TestClient> client();
    std::vector<TestClient*> clients() const;
    // After a step: new decks, beeps, the active item and the sound rule.
    void observe();
    void checkRule();
    void checkRuleNow();
    bool believesMaster(const TestClient& client) const;
    void fail(const std::string& what);
    std::string whatSounds(const TestClient& client) const;

    std::unique_ptr<PlaybackReports> reports_;
    std::map<const TestClient*, Watch> watches_;
    bool checkSound_ = false;
    int silentSteps_ = 0;
    int twoSoundSteps_ = 0;
    int twoSoundAwaySteps_ = 0;
    bool closing_ = false;
    // What broke the rule, once each: from when (it is found a step late:
    // the steps it may take) until when, with what the devices did then.
    struct Breach {
        std::string what;
        std::int64_t fromMs = 0;
        std::optional<std::int64_t> untilMs;
        std::string devices;
    };
    std::vector<Breach> breaches_;
    std::vector<std::string> breachedNow_;
    std::vector<HeardBeep> beeps_;
    int trackEnds_ = 0;
    std::vector<std::string> interruptions_;
    std::vector<std::string> activeItems_;
};

}  // namespace korvanta::testing
