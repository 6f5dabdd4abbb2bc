/*
 * Drives the Output tab of a main window opened by the OutputWindowTest fixture on one 400 x 300
 * photo. Each control is checked in up to three places: the widget's own text or value, the view's
 * options and the window's stored options. Edits go in the way a user makes them: typed text and
 * Enter, list picks through choose, spin-box values, palette signals and command triggers.
 * window->updateCommands() is called where an enabled state comes from the window's idle pass. One
 * test drives TFillPalette on its own, and the last one reads the settings file back after the
 * window closes.
 */
#include "document/watermarkview.h"
#include "gui/output/canvaspanel.h"
#include "gui/output/outputpanel.h"
#include "gui/palettes/colorpalette.h"
#include "gui/palettes/fillpalette.h"
#include "outputwindowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

// Accepted entries are a plain number, a percentage, a width x height pair with a lower-case x, a
// decimal and a lone x. The entries 1280X960, big and the empty text are refused, and the box then
// falls back to the last accepted value, 12.5.
TEST_F(OutputWindowTest, TypedImageSizesAreTakenOnEnterOrRefused)
{
    auto window = start();
    QComboBox* size = child<QComboBox>(*window, "_oImageSize");
    const struct {
        const char* typed;
        const char* shown; // the box's text after Enter; also the view's ImageSize
    } cases[] = {
        {"800", "800"},   {"50%", "50%"},       {"1024x700", "1024x700"},
        {"12.5", "12.5"}, {"1280X960", "12.5"}, {"big", "12.5"},
        {"", "12.5"},     {"x", "x"},
    };
    // The cases run in order, so each refused entry is checked against the value left by the case
    // before it.
    for (const auto& c : cases) {
        size->setEditText(QString::fromLatin1(c.typed));
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(size->currentText(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(window->view().options().imageSize(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(window->options().textValue(TOptionName::imageSize), QString::fromLatin1(c.shown)) << c.typed;
        // After Enter the whole text is expected to be selected, ready to be typed over.
        EXPECT_EQ(size->lineEdit()->selectedText(), size->currentText()) << c.typed;
    }
    // A pick from the list reaches the view as well as typed text does.
    choose(size, int(size->findText(QStringLiteral("25%"))));
    EXPECT_EQ(window->view().options().imageSize(), QStringLiteral("25%"));
}

TEST_F(OutputWindowTest, InterpolationIsEnabledOnlyAwayFromFullSize)
{
    auto window = start();
    QComboBox* size = child<QComboBox>(*window, "_oImageSize");
    QComboBox* interpolation = child<QComboBox>(*window, "outInterpolation");
    EXPECT_EQ(interpolation->currentText(), QStringLiteral("Nearest neighbor"));
    EXPECT_FALSE(interpolation->isEnabled());
    // The box starts disabled and is expected to be off only for 100%; updateCommands() runs the
    // idle pass that sets its enabled state after each size.
    for (const auto& [text, enabled] : {std::pair{"75%", true}, {"100%", false}, {"640x480", true}, {"800", true}}) {
        size->setEditText(QString::fromLatin1(text));
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);
        window->updateCommands();
        EXPECT_EQ(interpolation->isEnabled(), enabled) << text;
    }
    // The fourth entry of the list is expected to set interpolation mode 4 in the view's options.
    choose(interpolation, 3);
    EXPECT_EQ(window->view().options().interpolationMode(), 4);
}

TEST_F(OutputWindowTest, LockChangeSetsAllFourMarginsAndResetClearsThem)
{
    auto window = start();
    TCanvasPanel* canvas = window->outputPanel()->canvas();
    const struct {
        bool lock;
        int side;
        int value;
        int expected[4]; // left, top, right, bottom
    } cases[] = {
        {false, 0, 10, {10, 0, 0, 0}}, {false, 3, 7, {10, 0, 0, 7}},  {true, 2, 25, {25, 25, 25, 25}},
        {true, 1, 3, {3, 3, 3, 3}},    {false, 1, 40, {3, 40, 3, 3}},
    };
    // With the lock off, a margin sets only its own side; with it on, any side's value is copied
    // to all four. The last case turns the lock off again, so only the top moves, from 3 to 40,
    // and the other three keep the locked 3.
    for (const auto& c : cases) {
        action(*window, TCommand::oLockChange)->setChecked(c.lock);
        canvas->margin(c.side)->setValue(c.value);
        // The view's canvas margins are read in the same left, top, right, bottom order as the
        // expected array.
        const int shown[4] = {window->view().options().canvasLeft(), window->view().options().canvasTop(),
                              window->view().options().canvasRight(), window->view().options().canvasBottom()};
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(canvas->margin(side)->value(), c.expected[side]) << c.value << " side " << side;
            EXPECT_EQ(shown[side], c.expected[side]) << c.value << " side " << side;
        }
    }
    // Reset Canvas sets every margin back to 0, in the spin boxes and in the view.
    action(*window, TCommand::oResetCanvas)->trigger();
    for (int side = 0; side < 4; ++side)
        EXPECT_EQ(canvas->margin(side)->value(), 0);
    EXPECT_EQ(window->view().options().canvasRight(), 0);
}

TEST_F(OutputWindowTest, CanvasFillAndColoursReachTheView)
{
    auto window = start();
    TCanvasPanel* canvas = window->outputPanel()->canvas();
    EXPECT_EQ(canvas->fillPalette()->style(), 0);
    // The panel is expected to act on cellClicked and colorChanged, so both signals are emitted
    // after the values are set. Cell (1, 2) is expected to give fill style 10.
    canvas->fillPalette()->setSelectedCell({1, 2});
    emit canvas->fillPalette()->cellClicked();
    canvas->beginColor()->setColor(0xFF00FF00);
    emit canvas->beginColor()->colorChanged();
    const TWatermarkFill fill = window->view().options().canvasFill();
    EXPECT_EQ(fill.style, 10);
    EXPECT_EQ(fill.color1, 0xFF00FF00u);
    // Only the begin colour was changed, so the end colour is the one the canvas started with.
    EXPECT_EQ(fill.color2, 0xFF0000FFu);
    EXPECT_EQ(fill.opacity, 100);
    // The chosen cell's column and row are stored as canvasFillX and canvasFillY rather than as
    // the style number.
    EXPECT_EQ(window->options().integerValue(TOptionName::canvasFillX), 1);
    EXPECT_EQ(window->options().integerValue(TOptionName::canvasFillY), 2);
}

TEST(FillPalette, CellsShowTheirStylesInThePaletteColoursAndAClickChoosesOne)
{
    TFillPalette palette;
    // drawCells paints each cell's picture with these begin and end colours; with the last
    // argument false they stay in colour.
    palette.drawCells(0xFFFF0000, 0xFF0000FF, false);
    palette.resize(palette.sizeHint());
    palette.show();
    const QImage shown = palette.grab().toImage();
    // Style 1 (solid) is the first cell, plain red.
    EXPECT_EQ(QColor(shown.pixel(2 + 16, 2 + 16)), QColor(Qt::red));
    int clicks = 0;
    QObject::connect(&palette, &TFillPalette::cellClicked, [&] { ++clicks; });
    // Cells start 2 pixels in from the edge and have a 2-pixel gap, so column 2, row 3 begins at 2
    // + 2 * step and 2 + 3 * step, and the click lands 10 pixels inside it.
    const int step = TFillPalette::CellSize + 2;
    QTest::mouseClick(&palette, Qt::LeftButton, {}, QPoint(2 + 2 * step + 10, 2 + 3 * step + 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(palette.selectedCell(), QPoint(2, 3));
    // Cell (2, 3) is expected to stand for style 15.
    EXPECT_EQ(palette.style(), 15);
}

TEST_F(OutputWindowTest, OutputSizeIsShownAsTheSettingsChangeAndTheRenderFollows)
{
    auto window = start();
    QLabel* output = child<QLabel>(*window, "_stOutputSize");
    // At the start the output has the photo's own size.
    EXPECT_EQ(output->text(), QStringLiteral("400x300"));
    QComboBox* size = child<QComboBox>(*window, "_oImageSize");
    size->setEditText(QStringLiteral("50%"));
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    // 50% halves both sides, 400x300 to 200x150; the quarter turn then swaps them to 150x200.
    EXPECT_EQ(output->text(), QStringLiteral("200x150"));
    action(*window, TCommand::oRotate90)->trigger();
    EXPECT_EQ(output->text(), QStringLiteral("150x200"));
    // The label updates at once, but the render runs only after the view's timer. The bitmap
    // therefore keeps the photo's 400 x 300 until waitForOutput sees 150 x 200.
    EXPECT_EQ(window->view().renderer().bitmap().size(), QSize(400, 300)) << "the render waits for the view's timer";
    ASSERT_TRUE(waitForOutput(*window, QSize(150, 200)));
    action(*window, TCommand::oCrop)->trigger();
    // The 1.33 crop keeps the 150-pixel width: the message's 300 x 225 at the 50% size is 150 x
    // 112.5, shown as 112.
    EXPECT_EQ(output->text(), QStringLiteral("150x112")) << "the 1.33 crop of 300 x 400 is 300 x 225";
}

TEST_F(OutputWindowTest, ControlsShowTheSettingsFileAndWriteItBack)
{
    // The options are written to the settings file before the window opens, so every control
    // checked below must show what was loaded.
    auto window = start([](TOptions& o) {
        o.setValue(TOptionName::imageSize, QStringLiteral("640x480"));
        o.setValue(TOptionName::interpolation, 2);
        o.setValue(TOptionName::cropRatio, 1.5);
        o.setValue(TOptionName::canvasTop, 12);
        o.setValue(TOptionName::canvasFillX, 3);
        o.setValue(TOptionName::canvasFillY, 0);
    });
    EXPECT_EQ(child<QComboBox>(*window, "_oImageSize")->currentText(), QStringLiteral("640x480"));
    EXPECT_EQ(child<QComboBox>(*window, "outInterpolation")->currentIndex(), 2);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(*window, "oCropRatio")->value(), 1.5);
    EXPECT_EQ(child<QSpinBox>(*window, "CanvasTop")->value(), 12);
    // Fill cell (3, 0) is expected to be style 4, on the palette and in the view.
    EXPECT_EQ(window->outputPanel()->canvas()->fillPalette()->style(), 4);
    EXPECT_EQ(window->view().options().canvasTop(), 12);
    EXPECT_EQ(window->view().options().canvasFill().style, 4);
    child<QSpinBox>(*window, "CanvasLeft")->setValue(30);
    // Closing the window writes the settings file. It is then loaded into a fresh TOptions to
    // check the new left margin and the untouched image size.
    window->close();
    TOptions saved;
    ASSERT_TRUE(loadSettings(settingsFilePath(), saved, {}));
    EXPECT_EQ(saved.numberValue(TOptionName::canvasLeft), 30);
    EXPECT_EQ(saved.textValue(TOptionName::imageSize), QStringLiteral("640x480"));
}
