#include "screen_harness.h"

#include "ui/dialog_host.h"
#include "ui/dialog_keys.h"
#include "ui/dialog_route.h"
#include "ui/route_stack.h"

#include "screens/account/confirmation_model.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {
namespace {

using test::ScreenHarness;
using testing::waitUntil;

// What the dialogs did, in order, and the state their buttons follow.
class Answers : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canSave MEMBER canSave NOTIFY changed)
    Q_PROPERTY(bool busy MEMBER busy NOTIFY changed)
public:
    using QObject::QObject;
    Q_INVOKABLE void add(const QString& what) { said.append(what); }
    void set(bool save, bool isBusy) {
        canSave = save;
        busy = isBusy;
        Q_EMIT changed();
    }
    QStringList said;
    bool canSave = true;
    bool busy = false;
Q_SIGNALS:
    void changed();
};

// Dialogs shaped as the app's are: one to pick a level (a folder's share:
// no text field), a rename with a field that answers Enter itself, notes in
// a multi-line field, and an erase whose yes is destructive. Each one is an
// AppDialog with its footer's buttons, the dismissing one first.
constexpr const char* kDialogsQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvanta.Ui
QtObject {
    component Frame: AppDialog {
        property QtObject model: null
        property DialogHost dialogs: null
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 380
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    }
    property Component share: Component {
        Frame {
            id: d
            objectName: "share"
            title: "Share folder"
            busy: d.model.busy
            contentItem: ColumnLayout {
                RadioButton { objectName: "levelPrivate"; text: "Private"; checked: true }
                RadioButton { objectName: "levelMembers"; text: "Members" }
                AppSegmented { objectName: "access"; Layout.fillWidth: true; model: ["Off", "Read"]; currentIndex: 0; onActivated: i => currentIndex = i }
                ComboBox { objectName: "scope"; model: ["This folder", "With subfolders"]; onActivated: d.model.add("scope") }
                RowLayout {
                    AppButton { objectName: "moreButton"; text: "More"; onClicked: d.dialogs.openWith("nested", d.model, d) }
                    AppButton { objectName: "menuButton"; text: "Menu"; onClicked: menu.open() }
                }
                AppMenu {
                    id: menu
                    objectName: "shareMenu"
                    AppMenuItem { objectName: "menuEntry"; text: "Copy link"; onTriggered: d.model.add("menu") }
                }
            }
            buttons: [
                AppButton { objectName: "shareCancel"; text: "Cancel"; onClicked: { d.model.add("cancel"); d.close() } },
                AppButton {
                    objectName: "shareSave"; kind: "filled"; text: "Save"
                    enabled: d.model.canSave
                    onClicked: { d.model.add("save"); d.close() }
                }
            ]
        }
    }
    property Component nested: Component {
        Frame {
            id: d
            objectName: "nested"
            title: "More"
            width: 240
            AppText { text: "Nested" }
            buttons: [
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton { objectName: "nestedOk"; text: "OK"; onClicked: { d.model.add("nested"); d.close() } }
            ]
        }
    }
    property Component sheet: Component {
        AppPopup {
            objectName: "sheet"
            property QtObject model: null
            y: 440
            width: 800
            height: 160
            modal: true
            AppButton { text: "Pick"; onClicked: model.add("pick") }
        }
    }
    property Component rename: Component {
        Frame {
            id: d
            objectName: "rename"
            title: "Rename"
            contentItem: TextField { objectName: "nameField"; text: "Tango"; onAccepted: { d.model.add("field"); d.close() } }
            buttons: [
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton { objectName: "renameSave"; kind: "filled"; text: "Save"; onClicked: { d.model.add("save"); d.close() } }
            ]
        }
    }
    property Component notes: Component {
        Frame {
            id: d
            objectName: "notes"
            title: "Notes"
            contentItem: TextArea { objectName: "notesField"; text: "one" }
            buttons: [
                AppButton { text: "Cancel"; onClicked: d.close() },
                AppButton { objectName: "notesSave"; kind: "filled"; text: "Save"; onClicked: { d.model.add("save"); d.close() } }
            ]
        }
    }
    property Component erase: Component {
        Frame {
            id: d
            objectName: "erase"
            title: "Erase library?"
            showClose: true
            contentItem: CheckBox { objectName: "understood"; text: "I understand" }
            buttons: [
                AppButton { objectName: "eraseCancel"; text: "Cancel"; onClicked: { d.model.add("cancel"); d.close() } },
                AppButton {
                    objectName: "eraseYes"; kind: "filled"; text: "Erase"; destructive: true
                    onClicked: { d.model.add("erase"); d.close() }
                }
            ]
        }
    }
})";

// The page under the dialogs: a button that held the keyboard before one
// opened.
constexpr const char* kPageQml = R"(
import QtQuick
import Korvanta.Ui
Item {
    anchors.fill: parent
    property int clicks: 0
    AppButton { objectName: "pageButton"; x: 20; y: 20; text: "Page"; onClicked: parent.clicks += 1 }
})";

class DialogKeysTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("Dialogs.qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDialogsQml);
        file.close();
        const QUrl catalogue = QUrl::fromLocalFile(file.fileName());
        for (const char* kind : {"share", "nested", "sheet", "rename", "notes", "erase"}) {
            harness.dialogs().addKind(
                QString::fromLatin1(kind),
                {catalogue, QString::fromLatin1(kind), DialogHost::Keep::withModel, {}});
        }
        harness.dialogs().addKind(
            QStringLiteral("confirmation"),
            {QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Account/ConfirmationDialog.qml")),
             {},
             DialogHost::Keep::withModel,
             {}});
        page = harness.load(QString::fromLatin1(kPageQml), {});
        ASSERT_NE(page, nullptr);
        harness.find("pageButton")->forceActiveFocus(Qt::TabFocusReason);
    }

    bool opened(const QString& name) {
        return waitUntil([&] {
            QObject* top = harness.dialogs().topPopup();
            return top && top->objectName() == name && top->property("opened").toBool();
        });
    }
    bool open(const QString& kind, QObject* model, const QVariantMap& args = {}) {
        if (!harness.dialogs().openWith(kind, model, page, args)) return false;
        return opened(kind == QLatin1String("confirmation") ? QStringLiteral("confirmDialog") : kind);
    }
    QQuickItem* focused() { return harness.window().activeFocusItem(); }
    // Tab until `name` holds the keyboard, as a user walks to it.
    bool tabTo(const char* name) {
        for (int i = 0; i < 12; ++i) {
            if (focused() && focused()->objectName() == QLatin1String(name)) return true;
            harness.key(Qt::Key_Tab);
        }
        return false;
    }
    void closeAll() {
        while (harness.dialogs().openCount() > 0) {
            const int before = harness.dialogs().openCount();
            harness.key(Qt::Key_Escape);
            if (!waitUntil([&] { return harness.dialogs().openCount() < before; })) break;
        }
        harness.find("pageButton")->forceActiveFocus(Qt::TabFocusReason);
    }

    QTemporaryDir dir;
    ScreenHarness harness{800, 600};
    QPointer<QQuickItem> page;
};

enum class Key { ret, keypadEnter };

// Enter answers the dialog the way its focused control leaves it: the
// confirming button once, the focused button's own action alone, the
// field's own accept alone, a new line in a multi-line field, and nothing
// where the confirming button cannot act, the dialog is busy, or a menu,
// list or nested dialog above it holds the key.
TEST_F(DialogKeysTest, EnterConfirmsUnlessTheFocusedControlOrTheConfirmingButtonSaysOtherwise) {
    struct Case {
        const char* name;
        const char* kind;
        std::function<void(DialogKeysTest&, Answers&)> prepare;
        Key key;
        QStringList said;
        bool staysOpen;
    };
    const auto clickOn = [](const char* name) {
        return [name](DialogKeysTest& t, Answers&) { t.harness.click(name); };
    };
    const auto nothing = [](DialogKeysTest&, Answers&) {};
    const QStringList none;
    const Case cases[] = {
        // The dialog takes the keyboard from the page as it opens.
        {"just opened", "share", nothing, Key::ret, {"save"}, false},
        {"a level clicked", "share", clickOn("levelMembers"), Key::ret, {"save"}, false},
        {"a level clicked, keypad Enter",
         "share",
         clickOn("levelMembers"),
         Key::keypadEnter,
         {"save"},
         false},
        {"the first Tab reaches the content, before the actions",
         "share",
         [](DialogKeysTest& t, Answers&) {
             t.harness.key(Qt::Key_Tab);
             ASSERT_NE(t.focused(), nullptr);
             EXPECT_EQ(t.focused()->objectName().toStdString(), "levelPrivate");
         },
         Key::ret,
         {"save"},
         false},
        {"a segment reached by Tab, its ring shown",
         "share",
         [](DialogKeysTest& t, Answers&) {
             ASSERT_TRUE(t.tabTo("segment1"));
             QQuickItem* ring = nullptr;
             for (QQuickItem* child : t.focused()->childItems())
                 if (child->objectName() == QLatin1String("segmentFocusRing")) ring = child;
             ASSERT_NE(ring, nullptr);
             EXPECT_TRUE(ring->isVisible());
             t.harness.screenshot(QStringLiteral("dialog-enter-segment-focused"));
         },
         Key::ret,
         {"save"},
         false},
        {"Cancel reached by Tab",
         "share",
         [](DialogKeysTest& t, Answers&) { ASSERT_TRUE(t.tabTo("shareCancel")); },
         Key::ret,
         {"cancel"},
         false},
        {"Save disabled", "share", [](DialogKeysTest&, Answers& a) { a.set(false, false); }, Key::ret, none,
         true},
        {"busy", "share", [](DialogKeysTest&, Answers& a) { a.set(true, true); }, Key::ret, none, true},
        {"its list open", "share", clickOn("scope"), Key::ret, {"scope"}, true},
        {"a menu open above it", "share",
         [](DialogKeysTest& t, Answers&) {
             t.harness.click("menuButton");
             ASSERT_TRUE(waitUntil([&] { return t.harness.find("menuEntry") != nullptr; }));
         },
         Key::ret, none, true},
        {"a dialog open above it",
         "share",
         [](DialogKeysTest& t, Answers&) {
             t.harness.click("moreButton");
             ASSERT_TRUE(t.opened(QStringLiteral("nested")));
         },
         Key::ret,
         {"nested"},
         true},
        {"a popup open above it, the keyboard left on a level", "share",
         [](DialogKeysTest& t, Answers& a) {
             t.harness.click("levelMembers");
             ASSERT_NE(t.harness.dialogs().openWith(QStringLiteral("sheet"), &a, t.page), nullptr);
             ASSERT_TRUE(t.opened(QStringLiteral("sheet")));
         },
         Key::ret, none, true},
        {"in a field that accepts",
         "rename",
         [](DialogKeysTest& t, Answers&) { t.harness.find("nameField")->forceActiveFocus(); },
         Key::ret,
         {"field"},
         false},
        {"in a field, keypad Enter",
         "rename",
         [](DialogKeysTest& t, Answers&) { t.harness.find("nameField")->forceActiveFocus(); },
         Key::keypadEnter,
         {"field"},
         false},
        {"in a multi-line field", "notes", clickOn("notesField"), Key::ret, none, true},
        {"destructive, a box clicked", "erase", clickOn("understood"), Key::ret, none, true},
        {"destructive, just opened", "erase", nothing, Key::keypadEnter, none, true},
        {"destructive, its close icon reached by Tab", "erase",
         [](DialogKeysTest& t, Answers&) { ASSERT_TRUE(t.tabTo("dialogClose")); }, Key::ret, none, false},
        {"destructive, its yes reached by Tab",
         "erase",
         [](DialogKeysTest& t, Answers&) { ASSERT_TRUE(t.tabTo("eraseYes")); },
         Key::ret,
         {"erase"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answers answers;
        ASSERT_TRUE(open(QString::fromLatin1(c.kind), &answers));
        c.prepare(*this, answers);
        if (c.key == Key::ret) {
            harness.key(Qt::Key_Return);
        } else {
            harness.key(Qt::Key_Enter, Qt::KeypadModifier);
        }
        if (!c.staysOpen) {
            EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
        }
        EXPECT_EQ(answers.said.join(QLatin1Char(',')).toStdString(),
                  c.said.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(page->property("clicks").toInt(), 0) << "the page under the dialog took the key";
        if (c.staysOpen) {
            EXPECT_GE(harness.dialogs().openCount(), 1);
            if (std::string_view(c.kind) == "notes") {
                EXPECT_EQ(harness.find("notesField")->property("text").toString().count(QLatin1Char('\n')),
                          1);
            }
        }
        closeAll();
    }
}

// The room's confirmations (close the room, disconnect the other devices,
// sign out everywhere) stop the music for a room or a user: a stray Enter
// answers none of them, only their yes pressed or reached by Tab does.
TEST_F(DialogKeysTest, ARoomConfirmationTakesItsYesOnly) {
    for (const bool destructive : {true, false}) {
        SCOPED_TRACE(destructive ? "destructive" : "not destructive");
        int yes = 0;
        const account::RoomConfirmation texts{QStringLiteral("Sign out everywhere?"),
                                              QStringLiteral("Every device signs out."),
                                              QStringLiteral("Sign out")};
        auto model = std::make_unique<account::ConfirmationModel>(
            texts, destructive, [&yes] { ++yes; }, nullptr, &harness.routes());
        ASSERT_TRUE(
            open(QStringLiteral("confirmation"), model.get(), {{QStringLiteral("dialogWidth"), 320.0}}));
        harness.key(Qt::Key_Return);
        harness.key(Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(yes, 0);
        EXPECT_EQ(harness.dialogs().openCount(), 1);
        ASSERT_TRUE(tabTo("confirmYes"));
        if (!destructive) harness.screenshot(QStringLiteral("dialog-enter-focus-on-yes"));
        harness.key(Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return harness.dialogs().openCount() == 0; }));
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(page->property("clicks").toInt(), 0);
        harness.find("pageButton")->forceActiveFocus(Qt::TabFocusReason);
    }
}

// The rule apart from the keys: only a plain first press reaches a
// confirming button that is shown, enabled and not destructive.
TEST(DialogEnterRule, OnlyAPlainPressReachesAnAbleConfirmingButton) {
    const DialogEnterInput able{.hasButton = true, .buttonVisible = true, .buttonEnabled = true};
    EXPECT_TRUE(dialogEnterConfirms(able));
    const std::pair<const char*, std::function<void(DialogEnterInput&)>> spoilers[] = {
        {"repeat", [](DialogEnterInput& i) { i.repeat = true; }},
        {"modifier", [](DialogEnterInput& i) { i.otherModifiers = true; }},
        {"line field", [](DialogEnterInput& i) { i.focusInLineField = true; }},
        {"covered", [](DialogEnterInput& i) { i.coveredByNewerPopup = true; }},
        {"busy", [](DialogEnterInput& i) { i.busy = true; }},
        {"no button", [](DialogEnterInput& i) { i.hasButton = false; }},
        {"hidden", [](DialogEnterInput& i) { i.buttonVisible = false; }},
        {"disabled", [](DialogEnterInput& i) { i.buttonEnabled = false; }},
        {"destructive", [](DialogEnterInput& i) { i.buttonDestructive = true; }},
    };
    for (const auto& [name, spoil] : spoilers) {
        DialogEnterInput input = able;
        spoil(input);
        EXPECT_FALSE(dialogEnterConfirms(input)) << name;
    }
}

}  // namespace
}  // namespace korvanta

#include "dialog_keys_test.moc"
