// Names come from other people. Set inside one of the app's sentences, a
// name written right to left or holding direction marks of its own must not
// reorder the words around it: each sentence carries the name as one
// isolated run, the name's own characters untouched.

#include "core/embedded_name.h"
#include "qstring_print.h"
#include "screens/library/folder_share.h"
#include "screens/library/library_drag_flows.h"
#include "screens/library/library_format.h"
#include "screens/library/library_tabs.h"
#include "screens/library/library_texts.h"
#include "screens/library/library_viewed_status.h"
#include "screens/nowplaying/now_playing_logic.h"
#include "screens/playlists/playlist_dialogs.h"
#include "screens/playlists/playlist_format.h"
#include "screens/practice/social_editor_model.h"
#include "screens/queue/queue_rows_model.h"
#include "screens/queue/queue_texts.h"
#include "screens/room/master_status.h"
#include "services/api/rounds_api.h"
#include "ui/library_avatar.h"
#include "ui/library_source_picker.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvanta {
namespace {

const QString kFsi = QString(QChar(0x2068));
const QString kPdi = QString(QChar(0x2069));

TEST(EmbeddedName, ANameThatCouldMoveTheWordsAroundItBecomesOneIsolatedRun) {
    struct Case {
        const char* what;
        QString name;
        QString embedded;
    };
    const QString rlo = QString(QChar(0x202E));
    const QString lri = QString(QChar(0x2066));
    const QString hebrew = QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD");
    const QString arabicDigits = QStringLiteral(u"\u0661\u0662");
    const QString phoenician = QStringLiteral(u"A\U00010900");
    const Case cases[] = {
        // Left-to-right letters, digits and neutrals move nothing.
        {"plain", QStringLiteral("Ana"), QStringLiteral("Ana")},
        {"empty", QString(), QString()},
        {"digits, marks and symbols", QStringLiteral(u"T\u00F3m\u00E1s #2 \u200B<b>"),
         QStringLiteral(u"T\u00F3m\u00E1s #2 \u200B<b>")},
        {"written right to left", hebrew, kFsi + hebrew + kPdi},
        {"digits read right to left", arabicDigits, kFsi + arabicDigits + kPdi},
        {"a letter beyond the first plane, written right to left", phoenician, kFsi + phoenician + kPdi},
        {"an override left open", QStringLiteral("Eve") + rlo + QStringLiteral("gpj.exe"),
         kFsi + QStringLiteral("Eve") + rlo + QStringLiteral("gpj.exe") + kPdi},
        {"an isolate of its own, closed", lri + QStringLiteral("x") + kPdi,
         kFsi + lri + QStringLiteral("x") + kPdi + kPdi},
        // A closing mark with nothing open would end the run early and let
        // the override after it loose on the sentence.
        {"two closings opened nowhere", kPdi + kPdi + rlo + QStringLiteral("x"),
         kFsi + kFsi + kFsi + kPdi + kPdi + rlo + QStringLiteral("x") + kPdi},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(embeddedName(c.name), c.embedded) << c.what;
        EXPECT_EQ(embeddedName(c.name.toStdString()), c.embedded) << c.what;
    }
}

protocol::Member member(const std::string& conn, const std::string& name, bool master) {
    protocol::Member m;
    m.userId = "user-" + conn;
    m.connId = conn;
    m.deviceId = "device-" + conn;
    m.displayName = name;
    m.isMaster = master;
    return m;
}

protocol::Track upload(const std::string& title, const std::string& artist) {
    protocol::UploadTrack t;
    t.id = "t1";
    t.title = title;
    t.artist = artist;
    return protocol::Track(std::move(t));
}

// Every sentence that names someone else's user, device, room, folder,
// playlist, track or template, with a name holding a right-to-left override.
TEST(EmbeddedName, EverySentenceCarriesAHostileNameAsOneIsolatedRun) {
    const std::string name = "Eve\u202Egpj";
    const QString hostile = QString::fromStdString(name);
    const QString run = kFsi + hostile + kPdi;

    protocol::Folder folder;
    folder.id = "f1";
    folder.name = name;
    protocol::Library library;
    library.folders = {folder};

    protocol::Room room;
    room.members = {member("c-me", "Me", false), member("c-2", name, false)};
    room.masterDeviceId = "device-c-2";
    protocol::Room playing = room;
    playing.members[1].isMaster = true;
    playing.masterConnId = "c-2";

    protocol::QueueItem item;
    item.id = "q1";
    item.kind = protocol::QueueItemKind::track;
    item.addedByUserId = "user-c-2";
    item.folderName = name;
    item.track = upload(name, name);
    item.randomSource = protocol::QueueRandomSource{};
    item.randomSource->label = name;
    protocol::Room queued = room;
    queued.queue = {item};
    const auto rows = queue::buildQueueRows({&queued, nullptr, 0, nullptr, {}});

    protocol::ActiveSocial social;
    social.name = name;

    const std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("offline"));

    struct Case {
        const char* what;
        QString shown;
        QString expected;
    };
    const Case cases[] = {
        {"delete a track", library::deleteTrackConfirmation(upload(name, "")).title,
         QStringLiteral("Delete \"%1\"?").arg(run)},
        {"delete a folder", library::deleteFolderConfirmation(library, folder).title,
         QStringLiteral("Delete \"%1\"?").arg(run)},
        {"share a folder", library::folderShareTitle(name), QStringLiteral("Share \"%1\"").arg(run)},
        {"deleted on another device", library::deletedElsewhere(hostile),
         QStringLiteral("\"%1\" was deleted on another device.").arg(run)},
        {"folder added", library::folderAddedReport(hostile, 2),
         QStringLiteral("Added \"%1\" — 2 songs to the queue").arg(run)},
        {"a member's empty library", library::emptyLibraryTitle(false, hostile),
         QStringLiteral("%1's library is empty").arg(run)},
        {"a member's library failed", library::reloadFailedMessage(hostile, failure).section(u'.', 0, 0),
         QStringLiteral("%1's library could not be refreshed and may be out of date").arg(run)},
        {"a drop on a member", library::LibraryDragFlows::libraryLabel(false, hostile),
         run + QStringLiteral("\u2019s library")},
        {"the master plays", masterStatusLine(&playing, QStringLiteral("c-me"), false).text,
         QStringLiteral("Audio playing on %1").arg(run)},
        {"the master left", masterStatusLine(&room, QStringLiteral("c-me"), false).text,
         QStringLiteral("Master %1 disconnected — playback is paused.").arg(run)},
        {"the master stalls", stallHintText(&playing),
         QStringLiteral("Playback looks stalled on %1 — check that device.").arg(run)},
        {"who queued a song", rows.at(0).texts().addedByText, QStringLiteral("Added by %1").arg(run)},
        {"a song's folder and artist", rows.at(0).texts().metaText, run + QStringLiteral(" · ") + run},
        {"a random song's source", QString::fromStdString(queue::rerollTooltip(item)),
         QStringLiteral("Random from \"%1\" — tap to swap song").arg(run)},
        {"a member's share level", libraryAvatarTooltip(hostile, QStringLiteral("write")),
         run + QStringLiteral(" · write")},
        {"a random pick from a folder", defaultFolderCta(hostile), QStringLiteral("Random from %1").arg(run)},
        {"delete a playlist", playlists::PlaylistDialogs::deleteQuestion(hostile).section(u'?', 0, 0),
         QStringLiteral("Delete \"%1\"").arg(run)},
        {"a track's artist and tempo",
         library::trackSubtitle(upload(name, name), library::SubtitleOrder::row), run},
        {"a playlist song's artist", playlists::itemSubtitle(upload(name, name)), run},
        {"an Apple Music song's artist and length", playlists::appleMusicTrackLine(hostile, 61000),
         run + QStringLiteral(" · 01:01")},
        {"a round's dance that found no song",
         QString::fromStdString(RoundSlotWarning{name, "empty_folder"}.describe()),
         QStringLiteral("No tracks in the folder for \"%1\"").arg(run)},
        {"the playing song's folder and artist",
         nowplaying::phoneSubtitle(item, upload("Song", "Ana"), 1.0, true).text,
         run + QStringLiteral(" · Ana")},
        {"a social already running",
         practice::runningSocialNote(social, QStringLiteral("Mine")).section(u' ', 0, 0),
         QStringLiteral("\"%1\"").arg(run)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, c.expected) << c.what;
}

}  // namespace
}  // namespace korvanta
