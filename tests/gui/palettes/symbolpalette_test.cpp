/*
 * Checks TSymbolPalette's grid of character codes, the symbol each code stands for, and that a
 * click reports the chosen symbol through symbolChosen.
 */
#include "gui/palettes/symbolpalette.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(SymbolPalette, CellsStandForTheWesternCodePage)
{
    struct Case {
        int column;
        int row;
        int code;
        QChar symbol;
    };
    // Codes run 16 to a row from 32, so cell (9, 8) is 32 + 8 * 16 + 9 = 169. Codes 128 and 153
    // give the euro and trade mark signs of the Windows-1252 code page.
    const Case cases[] = {{0, 0, 32, QChar(' ')},     {1, 2, 65, QChar('A')},     {0, 6, 128, QChar(0x20AC)},
                          {9, 7, 153, QChar(0x2122)}, {9, 8, 169, QChar(0x00A9)}, {15, 13, 255, QChar(0x00FF)}};
    for (const Case& c : cases) {
        EXPECT_EQ(TSymbolPalette::codeOfCell(c.column, c.row), c.code);
        EXPECT_EQ(TSymbolPalette::symbolOfCode(c.code), c.symbol) << c.code;
    }
}

TEST(SymbolPalette, ClickingACellChoosesItsSymbol)
{
    TSymbolPalette palette;
    palette.resize(palette.sizeHint());
    QSignalSpy chosen(&palette, &TSymbolPalette::symbolChosen);
    const int half = TSymbolPalette::CellSize / 2;
    // The click lands in the middle of column 9, row 8, which is code 169; unlike the fill
    // palette, there is no border before the first cell.
    QTest::mouseClick(&palette, Qt::LeftButton, {},
                      {9 * TSymbolPalette::CellSize + half, 8 * TSymbolPalette::CellSize + half});
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<QChar>(), QChar(0x00A9));
}
