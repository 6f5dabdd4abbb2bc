/*
 * Checks TFillPalette's mapping between grid cells and fill styles, and that each cell's picture
 * is exactly what fillRectangle paints for that style.
 */
#include "gui/palettes/fillpalette.h"
#include "watermark/render/fillpath.h"

#include <gtest/gtest.h>

TEST(FillPalette, CellsStandForStyles)
{
    struct Case {
        QPoint cell;
        int style;
    };
    // Cells in the grid count along rows of four, so (1, 0) is 2, (0, 1) is 5 and (3, 3) is 16.
    // The cases with x = -1 and with column 4 pin down the results off the grid.
    const Case cases[] = {{{-1, 0}, 0}, {{0, 0}, 1},  {{3, 0}, 4},  {{1, 0}, 2},
                          {{0, 1}, 5},  {{3, 3}, 16}, {{4, 2}, 13}, {{-1, -1}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(TFillPalette::styleOfCell(c.cell), c.style) << c.cell.x() << "," << c.cell.y();
    // Every style from 1 to 16 survives the trip to a cell and back.
    for (int style = 1; style <= 16; ++style)
        EXPECT_EQ(TFillPalette::styleOfCell(TFillPalette::cellOfStyle(style)), style);
    EXPECT_EQ(TFillPalette::cellOfStyle(0), QPoint(-1, 0));
}

TEST(FillPalette, PicturesArePaintedByTheFillCode)
{
    TFillPalette palette;
    palette.drawCells(0xFFFF0000, 0xFF0000FF, false);
    for (int style : {1, 2, 5, 9, 16}) {
        QImage expected(TFillPalette::CellSize, TFillPalette::CellSize, QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        // The expected picture is a transparent cell filled with the same two colours, opacity 100
        // and the style under test.
        fillRectangle(expected, {0, 0, TFillPalette::CellSize, TFillPalette::CellSize},
                      {0xFFFF0000, 0xFF0000FF, 100, quint8(style)});
        EXPECT_EQ(palette.cellPicture(style), expected) << style;
    }
    EXPECT_EQ(palette.cellPicture(1).pixel(5, 5), 0xFFFF0000u);
    // With the last argument true, the pictures are grey: red, green and blue are equal.
    palette.drawCells(0xFFFF0000, 0xFF0000FF, true);
    const QRgb grey = palette.cellPicture(1).pixel(5, 5);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
}
