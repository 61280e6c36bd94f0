#include "controls/on_off_look.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QToolButton>

#include "../support/window_wait.h"

namespace orv {
namespace {

TEST(OnOffLook, PressedCaptionsCarryAMarkInEitherLanguage) {
    struct Case {
        const char* caption;
        const char* pressed;
    };
    const Case cases[] = {
        {"Mute", "● MUTE"},
        {" Bypass ", "● BYPASS"},
        {"静音", "● 静音"},
        {"EQ 旁路", "● EQ 旁路"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onoff::pressedText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.pressed))
            << c.caption;
}

// The pressed state differs from the released one in brightness and words, not in hue alone.
TEST(OnOffLook, APressedButtonIsDarkFramedAndSaysSo) {
    QToolButton button;
    button.setCheckable(true);
    button.setText(QStringLiteral("Mute"));
    button.resize(90, 24);
    EXPECT_TRUE(onoff::shownText(&button).isEmpty());  // not marked yet
    onoff::mark(&button, onoff::stopColor());
    button.show();
    ASSERT_TRUE(test::waitExposed(&button));

    const QPoint inside(6, 12);  // in the fill, clear of the frame and the caption
    const QImage released = button.grab().toImage();
    EXPECT_EQ(onoff::shownText(&button), "Mute");
    button.setChecked(true);
    const QImage pressed = button.grab().toImage();
    EXPECT_EQ(onoff::shownText(&button), QString::fromUtf8("● MUTE"));
    const QColor fill = pressed.pixelColor(inside);
    EXPECT_EQ(fill.rgb(), onoff::stopColor().rgb());
    EXPECT_GT(QColor(released.pixelColor(inside)).lightness() - fill.lightness(), 80);
    EXPECT_LT(QColor(pressed.pixelColor(1, 12)).lightness(), 60);  // the dark frame

    // A caption that does not fit with its mark drops the mark, then is elided.
    button.resize(40, 24);
    EXPECT_FALSE(onoff::shownText(&button).startsWith(QChar(0x25CF)));
    EXPECT_TRUE(onoff::shownText(&button).startsWith(QLatin1Char('M')));
    button.setText(QStringLiteral("Reverse polarity"));
    EXPECT_TRUE(onoff::shownText(&button).endsWith(QChar(0x2026)));
}

}  // namespace
}  // namespace orv
