#include "screen_harness.h"

#include "run_task.h"
#include "ui/dialog_host.h"
#include "ui/dialog_route.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

using test::ScreenHarness;
using testing::waitUntil;

// What a dialog edits: it outlives the view that asked for the dialog when
// the edit must survive that view.
class Draft : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text NOTIFY textChanged)
public:
    using QObject::QObject;
    QString text;
    void requestClose() { Q_EMIT closeRequested(); }
Q_SIGNALS:
    void textChanged();
    void closeRequested();
};

// A dialog that edits its model's text and answers it on "Done", and a
// catalogue holding a menu that answers the entry picked.
constexpr const char* kNoteQml = R"(
import QtQuick
import QtQuick.Controls
import Korvanta.Ui
AppDialog {
    id: note
    objectName: "note"
    property QtObject model: null
    property DialogRoute route: null
    property string heading: ""
    title: heading
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: Overlay.overlay
    width: 320
    contentItem: TextField {
        objectName: "noteField"
        text: note.model ? note.model.text : ""
        onTextEdited: note.model.text = text
    }
    footer: AppButton { objectName: "noteDone"; text: "Done"; onClicked: note.route.answer(note.model.text) }
})";
constexpr const char* kCatalogueQml = R"(
import QtQuick
import QtQuick.Controls
import Korvanta.Ui
QtObject {
    property Component danceMenu: Component {
        AppMenu {
            id: menu
            objectName: "danceMenu"
            property DialogRoute route: null
            AppMenuItem { objectName: "danceTango"; text: "Tango"; onTriggered: menu.route.answer("tango") }
            AppMenuItem { text: "Waltz"; onTriggered: menu.route.answer("waltz") }
        }
    }
    // A side sheet and a bare popup, each clear of the view's "under".
    property Component sideSheet: Component {
        AppDrawer {
            objectName: "sideSheet"
            edge: Qt.LeftEdge
            width: 200
            height: parent ? parent.height : 0
            modal: true
        }
    }
    property Component bubble: Component {
        AppPopup {
            objectName: "bubble"
            x: 40; y: 40; width: 160; height: 80
            modal: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        }
    }
})";

class DialogHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        write("Note.qml", kNoteQml);
        write("Catalogue.qml", kCatalogueQml);
        harness.dialogs().addKind(QStringLiteral("note-with-asker"),
                                  {url("Note.qml"), {}, DialogHost::Keep::withAsker, {}});
        harness.dialogs().addKind(QStringLiteral("note-with-model"),
                                  {url("Note.qml"), {}, DialogHost::Keep::withModel, {}});
        harness.dialogs().addKind(
            QStringLiteral("dance-menu"),
            {url("Catalogue.qml"), QStringLiteral("danceMenu"), DialogHost::Keep::withAsker, {}});
        harness.dialogs().addKind(
            QStringLiteral("side-sheet"),
            {url("Catalogue.qml"), QStringLiteral("sideSheet"), DialogHost::Keep::withAsker, {}});
        harness.dialogs().addKind(
            QStringLiteral("bubble"),
            {url("Catalogue.qml"), QStringLiteral("bubble"), DialogHost::Keep::withAsker, {}});
        asker = harness.load(kAskerQml, {});
        ASSERT_NE(asker, nullptr);
    }
    // The view that asks: a button far from any popup.
    static inline const QString kAskerQml = QStringLiteral(R"(
        import QtQuick
        import Korvanta.Ui
        Item {
            anchors.fill: parent
            property int clicks: 0
            AppButton { objectName: "under"; x: 600; y: 520; text: "Under"; onClicked: parent.clicks += 1 }
            // Where the dance menu opens, at (40, 40), and under the note in
            // the middle: covered while they show.
            AppButton {
                objectName: "beneath"; x: 50; y: 60; text: "Beneath"
                property int clicks: 0
                onClicked: clicks += 1
            }
            AppButton {
                objectName: "middle"; x: 360; y: 330; text: "Middle"
                property int clicks: 0
                onClicked: clicks += 1
            }
        })");
    void write(const char* name, const char* text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QUrl url(const char* name) { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    // The newest popup is `name` and has finished opening.
    bool opened(const char* name) {
        return waitUntil([&] {
            QObject* top = harness.dialogs().topPopup();
            return top && top->objectName() == QLatin1String(name) && top->property("opened").toBool();
        });
    }
    bool allGone() {
        return waitUntil([&] { return harness.dialogs().openCount() == 0 && harness.routes().depth() == 0; });
    }
    // The view that asked goes, as a resize or a reconnect rebuilds it.
    void rebuildAsker() {
        delete asker.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir dir;
    ScreenHarness harness{800, 600};
    QPointer<QQuickItem> asker;
};

// A dialog kept with its asker goes with it at once; one kept with its model
// stays, keeps the edit and answers it. Either way nothing is left behind
// that Esc, a click outside or Done could reach.
TEST_F(DialogHostTest, TheAskersGoingClosesOrKeepsTheDialogAsItsKindSays) {
    struct Case {
        const char* kind;
        bool stays;
        const char* endsWith;  // "esc", "outside", "done"
    };
    const Case cases[] = {
        {"note-with-asker", false, "esc"},
        {"note-with-model", true, "esc"},
        {"note-with-model", true, "outside"},
        {"note-with-model", true, "done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.endsWith);
        if (!asker) asker = harness.load(kAskerQml, {});
        Draft draft;
        draft.text = QStringLiteral("Tango");
        auto answer =
            testing::start(harness.dialogs().ask(QString::fromLatin1(c.kind), &draft, asker,
                                                 {{QStringLiteral("heading"), QStringLiteral("Dance")}}));
        ASSERT_TRUE(opened("note"));
        EXPECT_EQ(harness.routes().depth(), 1);
        harness.find("noteField")->forceActiveFocus();
        harness.type(QStringLiteral(" nuevo"));
        EXPECT_EQ(draft.text, QStringLiteral("Tango nuevo"));

        rebuildAsker();
        if (!c.stays) {
            EXPECT_TRUE(allGone());
            EXPECT_TRUE(waitUntil([&] { return answer->done; }));
            EXPECT_FALSE(answer->value->isValid());
            harness.key(Qt::Key_Escape);
            continue;
        }
        ASSERT_TRUE(opened("note"));
        harness.screenshot(QStringLiteral("dialog-host-kept-after-its-asker-went"));
        harness.type(QStringLiteral(" otra vez"));
        EXPECT_EQ(draft.text, QStringLiteral("Tango nuevo otra vez")) << "the dialog still edits its model";
        if (std::string_view(c.endsWith) == "esc") harness.key(Qt::Key_Escape);
        if (std::string_view(c.endsWith) == "outside") harness.clickAt({5, 5});
        if (std::string_view(c.endsWith) == "done") harness.click("noteDone");
        EXPECT_TRUE(allGone());
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        if (std::string_view(c.endsWith) == "done") {
            EXPECT_EQ(answer->value->toString(), QStringLiteral("Tango nuevo otra vez"));
        } else {
            EXPECT_FALSE(answer->value->isValid());
        }
    }
}

// The model going, or asking for a close, takes its dialog along, whichever
// kind it is.
TEST_F(DialogHostTest, ItsModelClosesTheDialogByGoingOrAsking) {
    for (const bool goes : {true, false}) {
        SCOPED_TRACE(goes ? "the model goes" : "the model asks");
        auto draft = std::make_unique<Draft>();
        DialogRoute* route =
            harness.dialogs().openWith(QStringLiteral("note-with-model"), draft.get(), asker);
        ASSERT_NE(route, nullptr);
        ASSERT_TRUE(opened("note"));
        if (goes) {
            draft.reset();
        } else {
            draft->requestClose();
        }
        EXPECT_TRUE(allGone());
    }
}

// A menu from a catalogue answers the entry picked to the flow awaiting it;
// Esc closes it unanswered, and the next click reaches the view under it.
TEST_F(DialogHostTest, AMenuAnswersTheEntryPickedAndEscLeavesTheViewClickable) {
    auto picked =
        testing::start(harness.dialogs().ask(QStringLiteral("dance-menu"), nullptr, asker,
                                             {{QStringLiteral("x"), 40}, {QStringLiteral("y"), 40}}));
    ASSERT_TRUE(opened("danceMenu"));
    harness.screenshot(QStringLiteral("dialog-host-menu"));
    harness.click("danceTango");
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_EQ(picked->value->toString(), QStringLiteral("tango"));
    EXPECT_TRUE(allGone());

    // The first click after Esc reaches the view, however soon it comes:
    // a popup on its way out takes no press.
    for (const char* kind : {"dance-menu", "note-with-model"}) {
        SCOPED_TRACE(kind);
        Draft draft;
        auto escaped = testing::start(harness.dialogs().ask(QString::fromLatin1(kind), &draft, asker, {}));
        ASSERT_TRUE(waitUntil([&] {
            return harness.dialogs().topPopup() && harness.dialogs().topPopup()->property("opened").toBool();
        }));
        const int before = asker->property("clicks").toInt();
        harness.key(Qt::Key_Escape);
        harness.click("under");
        EXPECT_EQ(asker->property("clicks").toInt(), before + 1);
        ASSERT_TRUE(waitUntil([&] { return escaped->done; }));
        EXPECT_FALSE(escaped->value->isValid());
        EXPECT_TRUE(allGone());
    }
}

// The keyboard comes back to the control it left for a menu or a dialog,
// ringed as before, rather than to the window's start, where the next Tab
// would begin from the top of the app.
TEST_F(DialogHostTest, ClosingAPopupHandsTheKeyboardBackToTheControlItLeft) {
    for (const char* kind : {"dance-menu", "note-with-model"}) {
        SCOPED_TRACE(kind);
        QQuickItem* middle = test::findVisual(harness.window(), QStringLiteral("middle"));
        ASSERT_NE(middle, nullptr);
        middle->forceActiveFocus(Qt::TabFocusReason);
        Draft draft;
        auto escaped = testing::start(harness.dialogs().ask(QString::fromLatin1(kind), &draft, asker, {}));
        ASSERT_TRUE(waitUntil([&] {
            return harness.dialogs().topPopup() && harness.dialogs().topPopup()->property("opened").toBool();
        }));
        harness.key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return escaped->done; }));
        EXPECT_TRUE(allGone());
        EXPECT_TRUE(waitUntil([&] { return harness.window().activeFocusItem() == middle; }))
            << (harness.window().activeFocusItem()
                    ? harness.window().activeFocusItem()->metaObject()->className()
                    : "nothing");
        EXPECT_TRUE(middle->property("visualFocus").toBool());

        // A popup that gives the keyboard back itself leaves the ring off.
        auto again = testing::start(harness.dialogs().ask(QString::fromLatin1(kind), &draft, asker, {}));
        ASSERT_TRUE(waitUntil([&] {
            return harness.dialogs().topPopup() && harness.dialogs().topPopup()->property("opened").toBool();
        }));
        middle->forceActiveFocus(Qt::PopupFocusReason);
        harness.key(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return again->done; }));
        EXPECT_TRUE(allGone());
        EXPECT_TRUE(waitUntil([&] { return middle->property("visualFocus").toBool(); }));
    }
}

// A menu opened from a dialog that stays, as a member's menu over the
// members: closed by Esc it hands the keyboard back to the dialog's control
// that opened it, ring and all, not to where the dialog found the keyboard.
TEST_F(DialogHostTest, AMenuOverADialogHandsTheKeyboardBackToTheDialogsControl) {
    QQuickItem* middle = test::findVisual(harness.window(), QStringLiteral("middle"));
    ASSERT_NE(middle, nullptr);
    middle->forceActiveFocus(Qt::TabFocusReason);
    Draft draft;
    auto noted = testing::start(harness.dialogs().ask(QStringLiteral("note-with-model"), &draft, asker, {}));
    ASSERT_TRUE(opened("note"));
    QQuickItem* done = test::findVisual(harness.window(), QStringLiteral("noteDone"));
    ASSERT_NE(done, nullptr);
    done->forceActiveFocus(Qt::TabFocusReason);
    Draft choice;
    auto picked = testing::start(harness.dialogs().ask(QStringLiteral("dance-menu"), &choice, asker, {}));
    ASSERT_TRUE(opened("danceMenu"));
    harness.key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return picked->done; }));
    EXPECT_TRUE(waitUntil([&] { return harness.window().activeFocusItem() == done; }));
    EXPECT_TRUE(waitUntil([&] { return done->property("visualFocus").toBool(); })) << "back without its ring";
    EXPECT_FALSE(noted->done) << "the dialog stays";
}

// The first click after a popup closes, by an entry picked, Esc or its own
// button, lands on the control that lay under it, however soon it comes: a
// popup on its way out takes no press, where it still fades out included,
// and its route has left with it.
TEST_F(DialogHostTest, TheFirstClickAfterAPopupClosesReachesTheControlItCovered) {
    struct Case {
        const char* kind;
        const char* closeWith;  // "esc" or the object name of what closes it
        const char* covered;    // the control under the popup
    };
    const Case cases[] = {
        {"dance-menu", "danceTango", "beneath"},
        {"dance-menu", "esc", "beneath"},
        {"note-with-model", "noteDone", "middle"},
        {"note-with-model", "esc", "middle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.closeWith);
        Draft draft;
        auto answer =
            testing::start(harness.dialogs().ask(QString::fromLatin1(c.kind), &draft, asker,
                                                 {{QStringLiteral("x"), 40}, {QStringLiteral("y"), 40}}));
        ASSERT_TRUE(waitUntil([&] {
            return harness.dialogs().topPopup() && harness.dialogs().topPopup()->property("opened").toBool();
        }));
        QQuickItem* covered = harness.find(c.covered);
        const QObject* popup = harness.dialogs().topPopup();
        const QRectF shown(popup->property("x").toReal(), popup->property("y").toReal(),
                           popup->property("width").toReal(), popup->property("height").toReal());
        const QPointF middle = covered->mapToScene(QPointF(covered->width() / 2, covered->height() / 2));
        ASSERT_TRUE(shown.contains(middle)) << "the popup covers the control";
        const int before = covered->property("clicks").toInt();
        if (std::string_view(c.closeWith) == "esc") {
            harness.key(Qt::Key_Escape);
        } else {
            harness.click(c.closeWith);
        }
        EXPECT_EQ(harness.routes().depth(), 0) << "the route has left";
        // At once: the popup is still fading out.
        ASSERT_FALSE(harness.dialogs().popups().empty());
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, middle.toPoint());
        EXPECT_EQ(covered->property("clicks").toInt(), before + 1) << "the click reached the control";
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        EXPECT_TRUE(allGone());
    }
}

// The press outside a popup closes it and reaches nothing beneath, as on the
// desktop: a control pressed there would act on something the user did not
// aim at (a row removed under a dialog's scrim). The next press does reach it.
TEST_F(DialogHostTest, ThePressThatClosesAPopupReachesNothingBeneath) {
    for (const char* kind : {"note-with-model", "dance-menu", "side-sheet", "bubble"}) {
        SCOPED_TRACE(kind);
        Draft draft;
        auto answer =
            testing::start(harness.dialogs().ask(QString::fromLatin1(kind), &draft, asker,
                                                 {{QStringLiteral("x"), 40}, {QStringLiteral("y"), 40}}));
        ASSERT_TRUE(waitUntil([&] {
            return harness.dialogs().topPopup() && harness.dialogs().topPopup()->property("opened").toBool();
        }));
        const int before = asker->property("clicks").toInt();
        harness.click("under");
        EXPECT_EQ(asker->property("clicks").toInt(), before) << "the press reached the control";
        EXPECT_EQ(harness.routes().depth(), 0) << "the popup closed";
        ASSERT_TRUE(waitUntil([&] { return answer->done; }));
        EXPECT_FALSE(answer->value->isValid());
        harness.click("under");
        EXPECT_EQ(asker->property("clicks").toInt(), before + 1) << "the next press reached it";
        EXPECT_TRUE(allGone());
    }
}

// An unknown kind or an argument the popup does not take is the caller's
// mistake: nothing opens for the first, the second is left out.
TEST_F(DialogHostTest, AnUnknownKindOpensNothing) {
    EXPECT_EQ(harness.dialogs().open(QStringLiteral("no-such-dialog"), asker), nullptr);
    EXPECT_EQ(harness.dialogs().openCount(), 0);
}

}  // namespace
}  // namespace korvanta

#include "dialog_host_test.moc"
