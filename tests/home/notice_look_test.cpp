#include "screens/home/notice_look.h"

#include "ui/theme.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

QColor role(const Theme& theme, const char* name) {
    return theme.property(name).value<QColor>();
}

// The tone picks the accent, the text colour and the icon; what the banner
// does not know reads as an error.
TEST(NoticeLookTest, EachToneHasItsAccentTextAndIcon) {
    Theme theme;
    NoticeLook look;
    look.setTheme(&theme);
    struct Case {
        QString tone;
        const char* accent;
        const char* text;
        QString glyph;
    };
    const Case cases[] = {
        {QStringLiteral("error"), "error", "onErrorContainer", QStringLiteral("\ue001")},
        {QStringLiteral("warning"), "tertiary", "onSurface", QStringLiteral("\ue002")},
        {QStringLiteral("info"), "accent", "onSurface", QStringLiteral("\ue88e")},
        {QString(), "error", "onErrorContainer", QStringLiteral("\ue001")},
        {QStringLiteral("success"), "error", "onErrorContainer", QStringLiteral("\ue001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone.toStdString());
        look.setTone(c.tone);
        EXPECT_EQ(look.accent(), role(theme, c.accent));
        EXPECT_EQ(look.textColor(), role(theme, c.text));
        EXPECT_EQ(look.glyph(), c.glyph);
    }
}

// A member picking another colour recolours an info banner already shown.
TEST(NoticeLookTest, TheInfoAccentFollowsTheSeed) {
    Theme theme;
    NoticeLook look;
    look.setTone(QStringLiteral("info"));
    look.setTheme(&theme);
    const QColor before = look.accent();
    QSignalSpy changed(&look, &NoticeLook::changed);
    theme.setSeed(QColor(0xFF1DB954));
    EXPECT_GE(changed.count(), 1);
    EXPECT_NE(look.accent(), before);
    EXPECT_EQ(look.accent(), role(theme, "accent"));
}

}  // namespace
}  // namespace korvanta
