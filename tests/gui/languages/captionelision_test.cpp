/*
 * Checks elidedCaption against a width budget of average character widths. Captions that fit stay
 * exactly as given. Longer ones become a prefix of the original plus an ellipsis within that
 * width. The tighter tool bar count can be passed instead, and each line of a multi-line caption
 * is measured and cut on its own.
 */
#include "gui/languages/captionelision.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(CaptionElision, ShortCaptionsStayLongOnesAreCutToTheLimit)
{
    const QFontMetrics metrics(QApplication::font());
    // The limit is a width in pixels, the average character width times the character count, so
    // wide letters such as W reach it with fewer characters.
    const int limit = metrics.averageCharWidth() * kMaxCaptionCharacters;
    const QChar ellipsis(0x2026);
    const struct {
        const char* name;
        QString text;
        bool cut;
    } rows[] = {
        {"short", QStringLiteral("Save"), false},
        {"mnemonic", QStringLiteral("&Save"), false},
        {"longest shipped", QStringLiteral("Rechercher une nouvelle version au d\u00e9marrage"), false},
        {"200,000 characters", QString(200000, QLatin1Char('W')), true},
        {"long words", QStringLiteral("Stapelverarbeitung ").repeated(20), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString shown = elidedCaption(row.text, metrics);
        if (!row.cut) {
            EXPECT_EQ(shown, row.text);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), limit);
        // chopped(1) drops the ellipsis; what remains must begin the original text, so cutting
        // never alters the letters that stay.
        EXPECT_TRUE(row.text.startsWith(shown.chopped(1)));
    }
    // Tool bars hold many captions side by side: a tighter limit.
    const QString onButton = elidedCaption(QString(5000, QLatin1Char('x')), metrics, kMaxToolBarCaptionCharacters);
    EXPECT_LE(metrics.horizontalAdvance(onButton), metrics.averageCharWidth() * kMaxToolBarCaptionCharacters);
    EXPECT_EQ(elidedCaption(QStringLiteral("Imprimer l'image actuelle"), metrics, kMaxToolBarCaptionCharacters),
              "Imprimer l'image actuelle");

    // Each line on its own: two short lines stay, a long one is cut.
    EXPECT_EQ(elidedCaption(QStringLiteral("Batch\nwatermark"), metrics), "Batch\nwatermark");
    // Only the 5000-character second line is cut; "Batch" and the line break are kept.
    const QStringList lines =
        elidedCaption(QStringLiteral("Batch\n") + QString(5000, QLatin1Char('x')), metrics).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Batch");
    EXPECT_LE(metrics.horizontalAdvance(lines[1]), limit);
}
