// The console card as it shows the room's playback: its colours ease from
// one state to the next over the theme's colour time (in animation time the
// test moves), it casts the tint's shadow only while playing, and its
// gradient runs from the top left corner to the bottom right one.

#include "room_view_model_fixture.h"

#include "animation_time.h"
#include "colours_alike.h"
#include "screen_harness.h"
#include "screens/room/console_palette.h"
#include "screens/room/room_layout.h"
#include "ui/theme.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace korvanta {
namespace {

using testing::AnimationTime;
using testing::coloursAlike;
using testing::RoomViewModelTest;

class ConsoleCardViewTest : public RoomViewModelTest {
protected:
    // Where the card sits in the window: a square, so that the corners off
    // its diagonal lie on one line of its gradient.
    static constexpr int kLeft = 60;
    static constexpr int kTop = 40;
    static constexpr int kEdge = 240;

    void SetUp() override {
        vm = make();
        host = harness.load(QStringLiteral(R"(
            import QtQuick
            import Korvanta.Ui
            import Korvanta.Room
            Item {
                required property RoomViewModel vm
                readonly property int colourTime: Theme.colorAnimationMs
                anchors.fill: parent
                // The shadow as whole layers under the card, to hold its
                // drawn bands against; shown only by the test that does.
                property bool reference: false
                property color tone
                property real layerAlpha
                property real blur
                property real spread
                property real offsetY
                property real radius
                Item {
                    id: reference
                    visible: parent.reference
                    x: %1; y: %2; width: %3; height: %3
                    Repeater {
                        model: 8
                        Rectangle {
                            required property int index
                            readonly property var host: reference.parent
                            readonly property real grow: host.spread + host.blur * (2 * (index + 0.5) / 8 - 1)
                            x: -grow
                            y: host.offsetY - grow
                            width: reference.width + 2 * grow
                            height: reference.height + 2 * grow
                            radius: Math.max(0, host.radius + grow)
                            color: Qt.rgba(host.tone.r, host.tone.g, host.tone.b, host.layerAlpha)
                        }
                    }
                }
                ConsoleCard { x: %1; y: %2; width: %3; height: %3; model: parent.vm }
            })")
                                .arg(kLeft)
                                .arg(kTop)
                                .arg(kEdge),
                            {{QStringLiteral("vm"), QVariant::fromValue(vm.get())}});
        ASSERT_NE(host, nullptr);
        card = test::findVisual(host, QStringLiteral("consoleCard"));
        shadow = test::findVisual(host, QStringLiteral("consoleShadow"));
        ASSERT_NE(card, nullptr);
        ASSERT_NE(shadow, nullptr);
        colourTime = host->property("colourTime").toInt();
        ASSERT_GT(colourTime, 0);
    }

    void play(bool playing) {
        PlayerState state;
        protocol::QueueItem item;
        item.id = "i1";
        state.item = item;
        state.playing = playing;
        player.set(state);
    }

    ConsoleCardStyle expected(bool active, bool playing) const {
        const Theme theme;
        const auto surface = [&theme](const char* name) { return theme.property(name).value<QColor>(); };
        return consoleCardStyle(theme.primary(),
                                consoleSurfaces(true, surface("surfaceContainerLowest"),
                                                surface("surfaceContainer"), surface("surfaceContainerHigh")),
                                active, playing);
    }
    // Without a gradient the card is its fill all over.
    static QColor start(const ConsoleCardStyle& style) {
        return style.hasGradient ? style.gradientStart : style.fill;
    }
    QColor shown(const char* property) const { return card->property(property).value<QColor>(); }
    QColor shadowTone() const { return shadow->property("tone").value<QColor>(); }
    QRgb pixel(const QImage& frame, int x, int y) const { return frame.pixel(x, y); }

    AnimationTime animations;  // before the view, so that its animations run on it
    std::unique_ptr<RoomViewModel> vm;
    test::ScreenHarness harness{400, 340};
    QQuickItem* host = nullptr;
    QQuickItem* card = nullptr;
    QQuickItem* shadow = nullptr;
    int colourTime = 0;
};

TEST_F(ConsoleCardViewTest, ItEasesIntoEachStateAndCastsItsShadowOnlyWhilePlaying) {
    const ConsoleCardStyle idle = expected(false, false);
    EXPECT_TRUE(coloursAlike(shown("gradientStart"), start(idle))) << "idle: the plain base";
    EXPECT_TRUE(coloursAlike(shown("gradientEnd"), idle.fill));
    EXPECT_EQ(shadowTone().alpha(), 0);
    EXPECT_FALSE(shadow->isVisible());

    struct Step {
        const char* name;
        bool playing;
        ConsoleCardStyle from;
        ConsoleCardStyle to;
        bool castsShadow;
    };
    const std::vector<Step> steps{
        {"playing", true, idle, expected(true, true), true},
        {"paused", false, expected(true, true), expected(true, false), false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        play(step.playing);
        animations.advance(0);
        EXPECT_TRUE(coloursAlike(shown("gradientStart"), start(step.from))) << "no jump at the change";
        animations.advance(colourTime / 2);
        EXPECT_FALSE(coloursAlike(shown("gradientStart"), start(step.from))) << "on its way half way through";
        EXPECT_FALSE(coloursAlike(shown("gradientStart"), start(step.to)));
        animations.advance(colourTime - colourTime / 2);
        EXPECT_TRUE(coloursAlike(shown("gradientStart"), start(step.to)));
        EXPECT_TRUE(coloursAlike(shown("gradientMid"), step.to.gradientMid));
        EXPECT_TRUE(coloursAlike(shown("gradientEnd"), step.to.gradientEnd));
        EXPECT_TRUE(coloursAlike(shown("border"), step.to.border));
        EXPECT_EQ(shadowTone().alpha() > 0, step.castsShadow);
        if (step.castsShadow) {
            EXPECT_NEAR(shadowTone().alphaF(), 0.16, 0.01);
        }
        EXPECT_EQ(shadow->isVisible(), step.castsShadow);

        const QImage frame = harness.window().grabWindow();
        const int inset = 24;
        const int far = kEdge - inset;
        // The corners off the diagonal share a colour; along it the colour
        // changes from the lifted start to the base.
        EXPECT_EQ(pixel(frame, kLeft + far, kTop + inset), pixel(frame, kLeft + inset, kTop + far));
        EXPECT_NE(pixel(frame, kLeft + inset, kTop + inset), pixel(frame, kLeft + far, kTop + far));
        // Just below the card, the shadow tints the window, or nothing does.
        const QRgb window = pixel(frame, 4, 4);
        const QRgb below = pixel(frame, kLeft + kEdge / 2, kTop + kEdge + 2);
        EXPECT_EQ(below != window, step.castsShadow);
        harness.screenshot(QStringLiteral("room-console-card-") + QLatin1String(step.name));
    }
}

// Only the edge of each shadow layer is drawn, the rest lying under the
// opaque card; the picture is the one whole layers under the card make.
TEST_F(ConsoleCardViewTest, TheShadowsBandsDrawWhatWholeLayersUnderTheCardWould) {
    play(true);
    animations.advance(colourTime + 1);
    ASSERT_TRUE(shadow->isVisible());
    for (const char* name : {"tone", "layerAlpha", "blur", "spread", "offsetY"})
        host->setProperty(name, shadow->property(name));
    host->setProperty("radius", card->property("radius"));
    ASSERT_EQ(shadow->property("layers").toInt(), 8) << "the reference draws eight layers";
    const QImage bands = harness.window().grabWindow();

    shadow->setVisible(false);
    host->setProperty("reference", true);
    const QImage whole = harness.window().grabWindow();
    ASSERT_EQ(bands.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < bands.height(); ++y) {
        for (int x = 0; x < bands.width(); ++x) {
            const QRgb a = bands.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (most > 1 && ++differing <= 5)
                ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << a << " drawn, " << b << " whole";
        }
    }
    EXPECT_EQ(differing, 0);
    // The shadow shows at all: below the card the window is tinted.
    EXPECT_NE(bands.pixel(kLeft + kEdge / 2, kTop + kEdge + 4), bands.pixel(4, 4));
}

}  // namespace
}  // namespace korvanta
