// Every dialog that copies its values from shared state when it opens (the
// room's queue defaults, a break of the queue, a round, a social, a heat, a
// name in a list) and sends them on "Save": another member changes a value
// the user leaves alone while the dialog is open, the user changes another
// and saves. The other member's change stands; the user's goes out as they
// set it; a Save with nothing changed sends nothing.
//
// The table is held to the sources: every dialog with a "Save" whose view
// model keeps its values as seeded fields is a row of it, and every dialog
// with a "Save" either keeps them so or copies nothing shared.

#include "../practice/fake_practice_commands.h"
#include "../practice/practice_fixtures.h"
#include "../queue/queue_items.h"
#include "../queue/recording_queue_commands.h"
#include "dialog_sources.h"
#include "fake_clock.h"
#include "picker_fixture.h"
#include "qstring_print.h"
#include "screens/library/library_dialog_host.h"
#include "screens/practice/heat_ref_settings_model.h"
#include "screens/practice/round_defaults_dialogs.h"
#include "screens/practice/social_dialog_models.h"
#include "screens/queue/queue_dialog_models.h"
#include "state/room_notifier.h"
#include "ui/name_prompt.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using namespace testing::queue_items;
using namespace testing::practice_fixtures;
using testing::RecordingPracticeCommands;
using testing::RecordingQueueCommands;

// A room this device follows, what its queue dialogs sent, as the server
// reads it, and the library its filler pickers browse.
struct QueueSide {
    testing::FakeClock clock;
    RoomNotifier room{clock};
    RecordingQueueCommands commands;
    LibrarySource library;
    PlaylistSource playlists;

    QueueSide() { library.set(test::pickerLibrary()); }
    queue::WatchedRoom watched() {
        return {&room, [this] { return room.value(); }};
    }
    queue::FillerSources fillers() { return {&library, &playlists}; }
    QStringList messages() const {
        QStringList out;
        for (const auto& d : commands.defaults)
            out << QString::fromStdString(protocol::SetQueueDefaults(d).toJson());
        for (const auto& s : commands.spacers)
            out << QString::fromStdString(protocol::SetQueueItemSpacer(s).toJson());
        return out;
    }
};

struct Row {
    // The view model its dialog binds.
    const char* model;
    // Opens the dialog on shared state; with `push`, another member changes
    // a value the user leaves alone while it is open; with `edit`, the user
    // changes one value; then "Save". What went out, one line a message.
    std::function<QStringList(bool push, bool edit)> save;
    // With both: what the one message carries (the user's value, and where
    // the message carries every value, the other member's)…
    QStringList carries;
    // …and never: the value left alone as it was when the dialog opened.
    QStringList never;
};

QStringList practiceSent(const RecordingPracticeCommands& commands) {
    return commands.sent;
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all{
        {"FadeDialogModel",
         [](bool push, bool edit) {
             QueueSide q;
             auto r = room({});
             r.queueDefaults.fadeStartAtMs = 90000;
             r.queueDefaults.fadeDurationMs = 5000;
             q.room.apply(r);
             queue::FadeDialogModel dialog(q.watched(), q.commands, nullptr, nullptr);
             if (push) {
                 r.queueDefaults.fadeDurationMs = 0;  // fades off
                 q.room.apply(r);
             }
             if (edit) dialog.setStart(95);
             dialog.save();
             return q.messages();
         },
         {R"("fadeStartAtMs":95000)", R"("fadeDurationMs":0)"},
         {R"("fadeDurationMs":5000)"}},
        {"SpacerDialogModel",
         [](bool push, bool edit) {
             QueueSide q;
             auto r = room({});
             r.queueDefaults.defaultSpacerMs = 45000;
             r.queueDefaults.fillerFolderId = "latin";
             r.queueDefaults.fillerVolumePercent = 80;
             q.room.apply(r);
             queue::SpacerDialogModel dialog(q.watched(), q.commands, q.fillers(), nullptr, nullptr);
             if (push) {
                 r.queueDefaults.fillerFolderId.reset();  // the filler cleared
                 r.queueDefaults.defaultSpacerMs = 20000;
                 q.room.apply(r);
             }
             if (edit) dialog.setVolume(60);
             dialog.save();
             return q.messages();
         },
         {R"("fillerVolumePercent":60)", R"("defaultSpacerMs":20000)"},
         {R"("fillerFolderId")", R"("defaultSpacerMs":45000)"}},
        {"BreakSettingsModel",
         [](bool push, bool edit) {
             QueueSide q;
             auto item = pause("b", 30000, protocol::SpacerMode::filler);
             item.fillerVolumePercent = 70;
             auto r = room({item});
             q.room.apply(r);
             queue::BreakSettingsModel dialog(q.watched(), q.commands, item, q.fillers(), nullptr, nullptr);
             if (push) {
                 r.queue[0].fillerVolumePercent = 50;
                 r.queue[0].spacer->countInBeeps = 2;
                 q.room.apply(r);
             }
             if (edit) dialog.setLength(40);
             dialog.save();
             return q.messages();
         },
         {R"("durationMs":40000)"},
         {R"("fillerVolumePercent")", R"("countInBeeps")", R"("fillerTrackId")"}},
        // The practice dialogs send a patch: a value left alone is not in it,
        // so whatever another member made of it stands.
        {"RoundFadeDialogModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto round = roundWith({});
             round.fadeStartAtMs = 120000;
             round.fadeDurationMs = 6000;
             practice::RoundFadeDialogModel dialog(round, commands);
             if (edit) dialog.playTimeSlider()->move(100);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("fadeStartAtMs":100000)"},
         {R"("fadeDurationMs")"}},
        {"RoundBreakDialogModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto round = roundWith({}, std::nullopt, 30000);
             round.defaultBreakMode = protocol::SpacerMode::silent;
             round.defaultBreakBeeps = 2;
             practice::RoundBreakDialogModel dialog(round, FillerPick(), commands);
             if (edit) dialog.lengthSlider()->move(45);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("defaultBreakMs":45000)"},
         {R"("defaultBreakBeeps")", R"("defaultBreakMode")", R"("defaultBreakFillerTrackId")"}},
        {"HeatRefSettingsModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto ref = heatOf("h1", "Evening").rounds[0];
             ref.defaultBreakMs = 20000;
             ref.defaultBreakMode = protocol::SpacerMode::filler;
             ref.defaultBreakBeeps = 1;
             ref.defaultBreakFillerVolumePercent = 40;
             practice::HeatRefSettingsModel dialog("h1", ref, roundWith({}), FillerPick(), commands);
             if (edit) dialog.lengthSlider()->move(25);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("defaultBreakMs":25000)"},
         {R"("defaultBreakFillerVolumePercent")", R"("defaultBreakBeeps")", R"("defaultBreakMode")"}},
        {"SocialCapDialogModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto social = socialOf("so1", "Friday");
             social.defaultDurationMs = 150000;
             social.fadeDurationMs = 5000;
             practice::SocialCapDialogModel dialog(social, commands);
             if (edit) dialog.playSlider()->move(120);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("defaultDurationMs":120000)"},
         {R"("fadeDurationMs")"}},
        {"DanceCapDialogModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto social = socialOf("so1", "Friday");
             social.slots[0].durationMs = 140000;
             social.slots[0].fadeDurationMs = 4000;
             practice::DanceCapDialogModel dialog(social, social.slots[0], commands);
             if (edit) dialog.fadeSlider()->move(8);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("fadeDurationMs":8000)"},
         {R"("durationMs")"}},
        {"DanceBpmDialogModel",
         [](bool, bool edit) {
             RecordingPracticeCommands commands;
             auto social = socialOf("so1", "Friday");
             social.slots[0].targetBpm = 100.0;
             practice::DanceBpmDialogModel dialog(social, social.slots[0], commands);
             if (edit) dialog.slider()->move(110);
             dialog.save();
             return practiceSent(commands);
         },
         {R"("targetBpm":110)"},
         {}},
        // The tempo dialogs answer the library flow, which sets what they say.
        {"LibraryTargetBpmModel",
         [](bool, bool edit) {
             protocol::Folder folder;
             folder.id = "latin";
             folder.name = "Latin";
             folder.targetBpm = 100.0;
             library::LibraryTargetBpmModel dialog(library::TargetBpmModel::forFolder(folder), nullptr,
                                                   nullptr);
             if (edit) dialog.setValue(110);
             dialog.save();
             QStringList out;
             if (dialog.answer() && *dialog.answer())
                 out << QStringLiteral("target %1").arg(**dialog.answer());
             return out;
         },
         {QStringLiteral("target 110")},
         {}},
        {"LibraryCorrectBpmModel",
         [](bool, bool edit) {
             testing::FakeClock clock;
             protocol::UploadTrack track;
             track.id = "t1";
             track.title = "Oye";
             track.detectedBpm = 48.0;
             track.manualBpm = 96.0;
             library::LibraryCorrectBpmModel dialog(protocol::Track(track), clock, nullptr, nullptr);
             if (edit) dialog.setText(QStringLiteral("100"));
             dialog.save();
             QStringList out;
             if (dialog.answer() && *dialog.answer())
                 out << QStringLiteral("tempo %1").arg(**dialog.answer());
             return out;
         },
         {QStringLiteral("tempo 100")},
         {}},
        // A rename opens on the name as it stood; another device renaming it
        // meanwhile is not undone by a prompt saved as it opened.
        {"NamePrompt",
         [](bool, bool edit) {
             QStringList named;
             auto* prompt = new NamePrompt(
                 {QStringLiteral("Rename playlist"), QStringLiteral("Playlist name"),
                  QStringLiteral("Practice picks")},
                 [&named](const QString& name) { named << QStringLiteral("rename ") + name; }, nullptr);
             prompt->submit(edit ? QStringLiteral("Practice picks 2") : QStringLiteral(" Practice picks "));
             return named;
         },
         {QStringLiteral("rename Practice picks 2")},
         {}},
    };
    return all;
}

TEST(SeededDialogs, SaveKeepsAChangeMadeElsewhereToWhatTheUserLeftAlone) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.model);
        const QStringList sent = row.save(true, true);
        ASSERT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
        for (const QString& piece : row.carries)
            EXPECT_TRUE(sent[0].contains(piece)) << piece.toStdString() << " in " << sent[0].toStdString();
        for (const QString& piece : row.never)
            EXPECT_FALSE(sent[0].contains(piece)) << piece.toStdString() << " in " << sent[0].toStdString();
    }
}

TEST(SeededDialogs, ASaveWithNothingChangedSendsNothing) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.model);
        EXPECT_EQ(row.save(false, false), QStringList());
        EXPECT_EQ(row.save(true, false), QStringList()) << "nor after another member's change";
    }
}

// --- the table against the sources ---------------------------------------------

struct CppClass {
    QString name;
    QString body;     // its declaration
    QString sources;  // its own .cpp file, where it has one
};

// Every class the app declares in its headers, with its declaration and
// the code of the .cpp file beside it.
QHash<QString, CppClass> appClasses() {
    QHash<QString, CppClass> classes;
    static const QRegularExpression declared(
        QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?(?::\\s*[^{;]*)?\\{"));
    QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../app"), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile header(path);
        if (!header.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(header.readAll());
        QFile cpp(path.chopped(2) + QStringLiteral(".cpp"));
        const QString cppText = cpp.open(QIODevice::ReadOnly) ? QString::fromUtf8(cpp.readAll()) : QString();
        for (auto m = declared.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString name = match.captured(1);
            classes.insert(name, {name, test::bodyOf(text, match.capturedEnd() - 1), cppText});
        }
    }
    return classes;
}

// The classes that keep a dialog's values as seeded fields: their own, a
// member's or a base's; or, for a class whose .cpp uses them in its own
// code, there.
QSet<QString> seedingClasses(const QHash<QString, CppClass>& classes) {
    QSet<QString> seeding;
    for (const CppClass& c : classes) {
        const bool inCpp = c.sources.contains(QStringLiteral("Seeded<")) &&
                           c.sources.contains(c.name + QStringLiteral("::"));
        if (c.body.contains(QStringLiteral("Seeded<")) || inCpp) seeding.insert(c.name);
    }
    for (bool grew = true; grew;) {
        grew = false;
        for (const CppClass& c : classes) {
            if (seeding.contains(c.name)) continue;
            for (const QString& other : std::as_const(seeding)) {
                const QRegularExpression uses(
                    QStringLiteral("\\b%1\\s+\\w+_\\s*[;{(]|public\\s+%1\\b").arg(other));
                if (uses.match(c.body).hasMatch()) {
                    seeding.insert(c.name);
                    grew = true;
                    break;
                }
            }
        }
    }
    return seeding;
}

// The dialogs with a "Save" and the view model each binds.
QHash<QString, QString> savingDialogModels() {
    QHash<QString, QString> models;  // model type → where its dialog is
    static const QRegularExpression model(QStringLiteral("required property ([\\w.]+) model\\b"));
    for (const test::DialogSource& d : test::dialogSources()) {
        if (!d.body.contains(QStringLiteral("\"Save\""))) continue;
        for (auto m = model.globalMatch(d.body); m.hasNext();) {
            const QString type = m.next().captured(1).section(QLatin1Char('.'), -1);
            models.insert(type,
                          d.module + QLatin1Char('/') + d.file + QLatin1Char(':') + QString::number(d.line));
        }
    }
    return models;
}

// Dialogs with a "Save" that keep no copy of shared state to send, each
// with why.
const QHash<QString, QString>& copiesNothingShared() {
    static const QHash<QString, QString> all{
        {QStringLiteral("LibraryPromptModel"),
         QStringLiteral("asks for a new text (an address to import from)")},
        // The level it shows may be implied by the profile's defaults: saved
        // as shown, it becomes the folder's own grant.
        {QStringLiteral("LibraryFolderShareModel"), QStringLiteral("sends the level as shown on purpose")},
    };
    return all;
}

TEST(SeededDialogs, EveryDialogSeededFromSharedStateIsInTheTable) {
    const auto classes = appClasses();
    ASSERT_TRUE(classes.contains(QStringLiteral("FadeDialogModel"))) << "the app's sources are read";
    const QSet<QString> seeding = seedingClasses(classes);
    const auto dialogs = savingDialogModels();
    ASSERT_FALSE(dialogs.isEmpty()) << "the app's QML is compiled in";

    QSet<QString> inTable;
    for (const Row& row : rows()) inTable.insert(QString::fromLatin1(row.model));

    QStringList wrong;
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
        const QString& type = it.key();
        if (copiesNothingShared().contains(type)) continue;
        if (!seeding.contains(type))
            wrong << QStringLiteral(
                         "%1 (%2) keeps what it copied when it opened as plain values, not Seeded fields")
                         .arg(type, it.value());
        else if (!inTable.contains(type))
            wrong << QStringLiteral("%1 (%2) is missing from the table").arg(type, it.value());
    }
    for (const QString& type : std::as_const(inTable))
        if (!dialogs.contains(type))
            wrong << QStringLiteral("%1 is in the table but no dialog with a Save binds it").arg(type);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace korvanta
