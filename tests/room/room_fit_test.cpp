// Every control of the room's editors, pages and dialogs can be reached at
// a phone's, a small window's and a laptop's size: it shows whole in the
// window, clear of the now-playing bar and the navigation, or the wheel or
// Tab brings it there. The real home screen on a whole client, against the
// test server, with a dancer's practice material and a song in the bar.

#include "animation_time.h"
#include "competition_fixture.h"
#include "composition/app_root.h"
#include "reach_check.h"
#include "screen_harness.h"
#include "screens/library/library_screen_controller.h"
#include "screens/library/library_source_tabs.h"
#include "test_client.h"
#include "test_server.h"
#include "test_server_blobs.h"
#include "ui/dialog_host.h"
#include "wait_until.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace korvanta::testing {
namespace {

using Status = ConnectionState::Status;

class RoomFitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start());
        seedCompetitionFixture(server, QStringLiteral("anna"), &blobs);
        anna = std::make_unique<TestClient>(server.wsUrl());
        root = std::make_unique<AppRoot>(*anna->app, AppRoot::Window{});
        view = std::make_unique<test::ScreenHarness>(1280, 800);
        ASSERT_NE(view->loadHome({root->shell(), root->viewModels(), false}), nullptr);
        window = &view->window();
        root->dialogs()->setWindow(window);
        anna->connectAs(QStringLiteral("Anna"));
        ASSERT_TRUE(anna->waitForStatus(Status::ready));
        anna->roomCommands().createRoom("Tango");
        ASSERT_TRUE(anna->waitForRoom());
    }

    QQuickItem* item(const QString& name) const { return test::findVisual(*window, name); }
    QQuickItem* item(const char* name) const { return item(QString::fromLatin1(name)); }
    // The first one shown, under `under`.
    static QQuickItem* shown(QQuickItem* under, const QString& name) {
        if (!under || !under->isVisible()) return nullptr;
        if (under->objectName() == name) return under;
        for (QQuickItem* child : under->childItems())
            if (QQuickItem* found = shown(child, name)) return found;
        return nullptr;
    }
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    bool becomes(const char* name) {
        return waitUntil([&] {
            anna->clock->advance(0);
            return shows(name);
        });
    }
    void settle() {
        ASSERT_TRUE(test::waitForFrame(*window));
        for (int i = 0; i < 3; ++i) {
            anna->clock->advance(300);
            animations.advance(300);
            QCoreApplication::processEvents();
            (void)window->grabWindow();
        }
    }
    QObject* topPopup() const { return root->dialogs()->topPopup(); }
    // The popup's whole item, once it stands.
    QQuickItem* openPopupItem() {
        QQuickItem* popupItem = nullptr;
        (void)waitUntil([&] {
            animations.advance(100);
            QObject* top = topPopup();
            if (!top || !top->property("opened").toBool()) return false;
            auto* content = top->property("contentItem").value<QQuickItem*>();
            popupItem = content ? content->parentItem() : nullptr;
            return popupItem != nullptr;
        });
        return popupItem;
    }
    void closePopups() {
        for (int i = 0; i < 4 && topPopup(); ++i) {
            QMetaObject::invokeMethod(topPopup(), "close");
            (void)waitUntil([&] {
                animations.advance(200);
                return !topPopup() || !topPopup()->property("visible").toBool();
            });
        }
    }
    // What the window draws over the room's panes.
    std::vector<QQuickItem*> covers() const {
        return {item("nowPlayingBar"), item("roomBottomNav"), item("noticeBanner")};
    }
    // The controls of `view` no wheel and no Tab bring into sight.
    std::string unreachable(QQuickItem* target, bool overPanes = true) {
        test::ReachCheck check(*window, overPanes ? covers() : std::vector<QQuickItem*>{},
                               [this] { settle(); });
        return check.unreachable(target).join(QStringLiteral("; ")).toStdString();
    }
    // A button's press, or a click in the middle of a plain touch area.
    void press(QQuickItem* control) {
        if (control->metaObject()->indexOfMethod("clicked()") >= 0)
            QMetaObject::invokeMethod(control, "clicked");
        else
            test::ScreenHarness::click(*window, control);
    }
    void shoot(const std::string& name) {
        settle();
        test::screenshot(*window, QString::fromStdString(name));
    }

    AnimationTime animations;
    TestServer server;
    TestServerBlobs blobs{server};
    std::unique_ptr<TestClient> anna;
    std::unique_ptr<AppRoot> root;
    std::unique_ptr<test::ScreenHarness> view;
    QQuickWindow* window = nullptr;
};

// The practice editors (a round with its slots, the heat of three rounds, a
// social with its dances), each dialog and sheet their controls open, and
// the room's own dialogs, at 400 x 800, 800 x 800 and 1280 x 800, under a
// song's bar.
TEST_F(RoomFitTest, EveryControlOfTheRoomsEditorsAndDialogsIsReachedAtEverySize) {
    anna->roomCommands().addToQueue(QStringLiteral("comp-waltz-1").toStdString());
    struct Editor {
        int tab;
        const char* list;
        QString id;
        const char* name;
        // The controls that open its dialogs and sheets, each the first shown.
        std::vector<const char*> opens;
    };
    const std::vector<Editor> editors = {
        {0,
         "rounds",
         CompetitionFixture::roundId(),
         "roundEditor",
         {"roundFadePill", "roundBreakPill", "musicPill", "sourceChip"}},
        {1, "heats", CompetitionFixture::heatId(), "heatEditor", {"refSettings"}},
        {2,
         "socials",
         CompetitionFixture::socialId(),
         "socialEditor",
         {"socialCapPill", "bpmChip", "lengthChip", "sourceChip"}},
    };
    for (const auto& [width, height] : {std::pair{400, 800}, std::pair{800, 800}, std::pair{1280, 800}}) {
        const std::string at = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(at);
        window->resize(width, height);
        const bool wide = width >= 900;
        ASSERT_TRUE(becomes(wide ? "roomWide" : "roomBottomNav"));
        if (wide)
            anna->app->desktopPaneIndex().set(1);
        else
            QMetaObject::invokeMethod(item("tabPractice"), "clicked");
        ASSERT_TRUE(becomes("practiceScreen"));
        QObject* practice = item("practiceScreen")->property("model").value<QObject*>();
        ASSERT_NE(practice, nullptr);
        for (const Editor& editor : editors) {
            SCOPED_TRACE(editor.name);
            practice->setProperty("tab", editor.tab);
            QObject* list = practice->property(editor.list).value<QObject*>();
            ASSERT_TRUE(waitUntil([&] { return list->property("count").toInt() > 0; }));
            QMetaObject::invokeMethod(list, "select", Q_ARG(QString, editor.id));
            ASSERT_TRUE(becomes(editor.name));
            if (editor.tab == 1) {
                ASSERT_TRUE(waitUntil([&] {
                    int refs = 0;
                    std::function<void(QQuickItem*)> count = [&](QQuickItem* at) {
                        if (at->objectName() == QLatin1String("removeRef")) ++refs;
                        for (QQuickItem* child : at->childItems()) count(child);
                    };
                    count(item(editor.name));
                    return refs == 3;
                })) << "the heat's three rounds";
            }
            settle();
            EXPECT_EQ(unreachable(item("practicePane")), "") << at << " " << editor.name;
            shoot("room-fit-" + at + "-" + editor.name);

            for (const char* opener : editor.opens) {
                SCOPED_TRACE(opener);
                QQuickItem* control = shown(item(editor.name), QString::fromLatin1(opener));
                ASSERT_NE(control, nullptr);
                press(control);
                QQuickItem* popup = openPopupItem();
                ASSERT_NE(popup, nullptr) << opener << " opens nothing";
                EXPECT_EQ(unreachable(popup, false), "") << at << " " << opener;
                shoot("room-fit-" + at + "-" + editor.name + "-" + opener);
                closePopups();
            }
        }
        practice->setProperty("tab", 0);

        // The playlist page, in the Music tab or pane.
        if (wide)
            anna->app->desktopPaneIndex().set(0);
        else
            QMetaObject::invokeMethod(item("tabMusic"), "clicked");
        ASSERT_TRUE(becomes("libraryPane"));
        auto* library = qobject_cast<library::LibraryScreenController*>(
            item("libraryPane")->property("controller").value<QObject*>());
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(waitUntil([&] { return library->property("ownLibraryShown").toBool(); }));
        const auto& tiles = library->sources()->tiles()->tiles();
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i].tab == library::LibraryTab::myPlaylists)
                library->sources()->tap(static_cast<int>(i));
        ASSERT_TRUE(waitUntil([&] {
            library->sources()->openRow(QStringLiteral("comp-warmup"));
            return becomes("playlistDetailPage");
        }));
        settle();
        EXPECT_EQ(unreachable(item("libraryPane")), "") << at << " playlist page";
        shoot("room-fit-" + at + "-playlist");
        library->playlistPanes()->closePlaylist();

        // The room's own dialogs: its members, and the queue's fade and
        // clearing.
        for (auto [pane, tab, opener] :
             {std::tuple{2, "tabRoom", "membersAction"}, std::tuple{2, "tabRoom", "paneCloseRoom"},
              std::tuple{-1, "tabQueue", "faderButtonArrow"}, std::tuple{-1, "tabQueue", "breakButtonArrow"},
              std::tuple{-1, "tabQueue", "clearQueueButton"}}) {
            SCOPED_TRACE(opener);
            if (!wide)
                QMetaObject::invokeMethod(item(tab), "clicked");
            else if (pane >= 0)
                anna->app->desktopPaneIndex().set(pane);
            settle();
            // A narrow header puts the members under the room's menu.
            if (std::string(opener) == "membersAction" && !shows(opener)) opener = "roomActionsMenu";
            QQuickItem* control = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                control = shown(window->contentItem(), QString::fromLatin1(opener));
                return control != nullptr;
            }));
            press(control);
            QQuickItem* popup = openPopupItem();
            ASSERT_NE(popup, nullptr) << opener << " opens nothing";
            EXPECT_EQ(unreachable(popup, false), "") << at << " " << opener;
            shoot("room-fit-" + at + "-" + opener);
            closePopups();
        }
    }
}

// The Practice pane's Rounds, Heats and Socials, drawn side by side, each a
// press and a Tab stop of its own, after the window grows from a laptop's
// size to full HD (the pane may pass the side rail's width on its way) and
// back again.
TEST_F(RoomFitTest, ThePracticeSwitcherIsLaidOutAgainAsTheWindowGrowsAndShrinks) {
    window->resize(1280, 800);
    ASSERT_TRUE(becomes("roomWide"));
    anna->app->desktopPaneIndex().set(1);
    ASSERT_TRUE(becomes("practiceScreen"));
    const auto apart = [&](const std::string& at) {
        SCOPED_TRACE(at);
        settle();
        const bool rail = shows("railTab0");
        std::vector<QRectF> boxes;
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("%1%2").arg(rail ? "railTab" : "segmentTab").arg(i);
            QQuickItem* tab = item(name);
            ASSERT_TRUE(tab && tab->isVisible()) << name.toStdString();
            boxes.push_back(test::sceneBoxOf(tab));
            EXPECT_GT(boxes.back().width(), 60) << name.toStdString();
        }
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j]))
                    << i << " and " << j << " overlap: " << boxes[i].x() << " and " << boxes[j].x();
        // Each takes its own press.
        QObject* practice = item("practiceScreen")->property("model").value<QObject*>();
        for (int i : {1, 2, 0}) {
            test::ScreenHarness::click(
                *window, item(QStringLiteral("%1%2").arg(rail ? "railTab" : "segmentTab").arg(i)));
            EXPECT_EQ(practice->property("tab").toInt(), i);
        }
        shoot("room-practice-switcher-" + at);
    };
    apart("1280x800");
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{1920, 1080}}) {
        window->resize(width, height);
        apart(std::to_string(width) + "x" + std::to_string(height));
    }
}

// A heat open in the Practice area while the window grows from a small
// window's size to full HD and back, in one step and in the many steps a
// window manager sends: its "Available rounds" and "Plays in order" stand
// where a fresh layout puts them, not where the last width class left them.
TEST_F(RoomFitTest, TheHeatEditorIsLaidOutAgainAsTheWindowGrowsAndShrinks) {
    window->resize(800, 800);
    ASSERT_TRUE(becomes("roomBottomNav"));
    QMetaObject::invokeMethod(item("tabPractice"), "clicked");
    ASSERT_TRUE(becomes("practiceScreen"));
    QObject* practice = item("practiceScreen")->property("model").value<QObject*>();
    ASSERT_NE(practice, nullptr);
    practice->setProperty("tab", 1);
    QObject* heats = practice->property("heats").value<QObject*>();
    ASSERT_TRUE(waitUntil([&] { return heats->property("count").toInt() > 0; }));
    QMetaObject::invokeMethod(heats, "select", Q_ARG(QString, CompetitionFixture::heatId()));
    ASSERT_TRUE(becomes("heatEditor"));

    const char* const parts[] = {"shelf",     "shelfCaption", "shelfList",
                                 "workspace", "orderCaption", "refList"};
    // Where each part stands, in the window.
    const auto boxes = [&] {
        std::vector<QRectF> found;
        QQuickItem* editor = shown(window->contentItem(), QStringLiteral("heatEditor"));
        for (const char* part : parts) {
            QQuickItem* at = editor ? shown(editor, QString::fromLatin1(part)) : nullptr;
            found.push_back(at ? test::sceneBoxOf(at) : QRectF());
        }
        return found;
    };
    const auto laidOut = [&](int width, int height) {
        const std::string at = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(at);
        settle();
        const std::vector<QRectF> now = boxes();
        for (std::size_t i = 0; i < now.size(); ++i)
            ASSERT_FALSE(now[i].isEmpty()) << parts[i] << " not shown";
        const QRectF &shelf = now[0], &caption = now[1], &shelfList = now[2];
        const QRectF &workspace = now[3], &orderCaption = now[4], &refList = now[5];
        // The caption heads the shelf, its rounds fill the rest.
        EXPECT_NEAR(caption.top(), shelf.top() + 12, 1);
        EXPECT_NEAR(shelfList.top(), caption.bottom() + 8, 1);
        EXPECT_NEAR(shelfList.bottom(), shelf.bottom() - 12, 1);
        // The shelf beside the order, or a strip above it.
        if (shelf.right() <= workspace.left())
            EXPECT_NEAR(shelf.top(), workspace.top(), 1);
        else
            EXPECT_NEAR(shelf.bottom() + 1, workspace.top(), 1);
        EXPECT_NEAR(orderCaption.top(), workspace.top() + 16, 1);
        EXPECT_LT(orderCaption.bottom(), refList.top());
        // A nudge of one pixel lays it out again: nothing moves then.
        window->resize(width + 1, height);
        settle();
        window->resize(width, height);
        settle();
        const std::vector<QRectF> again = boxes();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_EQ(now[i], again[i])
                << parts[i] << " was at " << now[i].y() << ", laid out again at " << again[i].y();
        shoot("room-heat-editor-" + at);
    };
    // Every 40 px, each drawn, as a window manager reports a drag of the
    // window's corner.
    const auto drag = [&](QSize from, QSize to) {
        for (int step = 1; step <= 28; ++step) {
            window->resize(from + (to - from) * step / 28);
            QCoreApplication::processEvents();
            (void)test::waitForFrame(*window);
        }
    };
    laidOut(800, 800);
    window->resize(1920, 1080);
    laidOut(1920, 1080);
    window->resize(800, 800);
    laidOut(800, 800);
    drag({800, 800}, {1920, 1080});
    laidOut(1920, 1080);
    drag({1920, 1080}, {800, 800});
    laidOut(800, 800);
}

// The narrow room's bar by tab and width: under 600 px the row that opens
// the whole player on a tap, on the Music tab too; wider, the transport with
// the previous and next buttons and the scrub row. Only the library's search
// keeps it to one row.
TEST_F(RoomFitTest, TheNarrowBarTakesItsFormByTabAndWidth) {
    anna->roomCommands().addToQueue(QStringLiteral("comp-waltz-1").toStdString());
    ASSERT_TRUE(waitUntil([&] {
        anna->clock->advance(0);
        return shows("trackRow");
    }));
    for (const int width : {599, 800}) {
        window->resize(width, 800);
        ASSERT_TRUE(becomes("roomBottomNav"));
        for (const char* tab : {"tabQueue", "tabMusic", "tabPractice", "tabRoom"}) {
            const std::string where = std::to_string(width) + " " + tab;
            SCOPED_TRACE(where);
            QMetaObject::invokeMethod(item(tab), "clicked");
            settle();
            QQuickItem* bar = item("nowPlayingBar");
            ASSERT_NE(bar, nullptr);
            if (width < 600) {
                EXPECT_TRUE(shown(bar, QStringLiteral("openPlayerArea")));
                EXPECT_FALSE(shown(bar, QStringLiteral("scrubSlider")) ||
                             shown(bar, QStringLiteral("waveformScrub")));
            } else {
                EXPECT_FALSE(shown(bar, QStringLiteral("openPlayerArea")));
                EXPECT_TRUE(shown(bar, QStringLiteral("nextButton")));
                EXPECT_TRUE(shown(bar, QStringLiteral("scrubSlider")) ||
                            shown(bar, QStringLiteral("waveformScrub")));
            }
        }
    }
    // On the Music tab of a 599 px window a tap opens the whole player.
    window->resize(599, 800);
    QMetaObject::invokeMethod(item("tabMusic"), "clicked");
    settle();
    view->click(shown(item("nowPlayingBar"), QStringLiteral("openPlayerArea")));
    QQuickItem* sheet = openPopupItem();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(topPopup()->objectName(), QStringLiteral("expandedPlayer"));
    EXPECT_EQ(unreachable(sheet, false), "");
    shoot("room-narrow-599-expanded-player");
    closePopups();
}

}  // namespace
}  // namespace korvanta::testing
