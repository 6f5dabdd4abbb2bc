/*
 * Checks where a pasted watermark lands once the paste command has placed it, on a 400 x 300
 * photo. copied() puts a free text watermark at a chosen spot and copies it, and paste() runs the
 * clipboard paste followed by placePastedWatermark. Pastes of a copy, and pastes of plain text,
 * move further down and right each time. A cut pastes back in place, an anchored copy keeps its
 * anchor, and near the bottom-right edge the move goes up and left instead.
 */
#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/watermarkview.h"
#include "gui/view/pasteplacement.h"
#include "guitestsupport.h"
#include "watermark/model/watermark.h"
#include "watermark/render/watermarkrenderer.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class PastePlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connect the attribute source before any text watermark exists, so those watermarks take
        // their text through it.
        m_attributes.connectView(m_view);
        m_file = std::make_unique<TImageFile>(m_folders.addPhoto(QStringLiteral("photo.jpg"), 400, 300));
        m_view.renderer().setImageFile(m_file.get());
        // The expected positions below assume the output is the photo's own size, with no
        // resizing.
        ASSERT_EQ(m_view.renderer().outputSize(), QSize(400, 300));
    }
    void TearDown() override
    {
        // m_file is declared after m_view and is destroyed before it, so the renderer must let go
        // of the file here.
        m_view.stack().clearWatermarks();
        m_view.renderer().setImageFile(nullptr);
    }
    // A free watermark at (left, top), drawn, selected and copied.
    TWatermark* copied(float left, float top)
    {
        // Drawing gives the watermark its size; the rectangle is then moved with that width and
        // height kept.
        TWatermark* w = m_view.stack().newTextWatermark(QStringLiteral("Copy me"), true);
        TWatermarkRenderer(*w).redraw();
        const TFloatRect r = w->location();
        w->changeLocation({left, top, left + r.width(), top + r.height()});
        EXPECT_TRUE(m_view.clipboard().copyWatermark());
        return w;
    }
    // The paste command: paste, then place.
    TWatermark* paste()
    {
        EXPECT_TRUE(m_view.clipboard().paste());
        // The paste leaves the new watermark selected, which is how it is found here.
        TWatermark* pasted = m_view.stack().selectedWatermark();
        placePastedWatermark(m_view, *pasted);
        return pasted;
    }

    TWindowFixtureFolders m_folders;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    std::unique_ptr<TImageFile> m_file;
};

TEST_F(PastePlacementTest, EachPasteOfACopyLandsTenPixelsFurtherDownAndRight)
{
    copied(20, 30);
    // Each paste lands one step further from the copy: n = 1 gives (30, 40), n = 2 gives (40, 50)
    // and n = 3 gives (50, 60).
    for (int n = 1; n <= 3; ++n) {
        const TWatermark* pasted = paste();
        EXPECT_EQ(pasted->left(), 20 + 10 * n) << n;
        EXPECT_EQ(pasted->top(), 30 + 10 * n) << n;
    }
    // The original plus three pastes.
    EXPECT_EQ(m_view.stack().watermarkCount(), 4);
}

TEST_F(PastePlacementTest, ACutWatermarkPastesBackInPlace)
{
    copied(20, 30);
    ASSERT_TRUE(m_view.clipboard().cutWatermark());
    const TWatermark* pasted = paste();
    EXPECT_EQ(pasted->left(), 20);
    EXPECT_EQ(pasted->top(), 30);
}

// The copy's right and bottom edges sit 5 pixels inside the 400 x 300 output, so a 10-pixel step
// down and right would leave it.
TEST_F(PastePlacementTest, NearTheBottomRightCornerPastesGoUpAndLeftInsideTheOutput)
{
    const TWatermark* original = copied(0, 0);
    const float width = original->width();
    const float height = original->height();
    // Keeps the watermark small enough to fit inside the output at both places used below.
    ASSERT_LT(width, 390);
    ASSERT_LT(height, 290);
    m_view.stack().selectedWatermark()->changeLocation({400 - width - 5, 300 - height - 5, 395, 295});
    ASSERT_TRUE(m_view.clipboard().copyWatermark());
    const TWatermark* pasted = paste();
    // The paste moves 10 up and left of the copy's 400 - width - 5, and the expected position is
    // truncated to a whole pixel.
    EXPECT_EQ(pasted->left(), std::trunc(400 - width - 15));
    EXPECT_EQ(pasted->top(), std::trunc(300 - height - 15));
    EXPECT_LE(pasted->location().right, 400);
    EXPECT_LE(pasted->location().bottom, 300);
}

TEST_F(PastePlacementTest, AnAnchoredCopyStaysAtItsAnchor)
{
    TWatermark* original = copied(0, 0);
    original->setPosition(wpTopLeft);
    ASSERT_TRUE(m_view.clipboard().copyWatermark());
    const TWatermark* pasted = paste();
    EXPECT_EQ(pasted->position(), wpTopLeft);
    EXPECT_EQ(pasted->location(), original->location());
}

// Plain text on the system clipboard pastes as a new watermark and gets placed the same way.
TEST_F(PastePlacementTest, PastedTextsFanOutToo)
{
    QApplication::clipboard()->setText(QStringLiteral("Plain text"));
    const TWatermark* first = paste();
    const TWatermark* second = paste();
    EXPECT_FALSE(first->location().isEmpty());
    EXPECT_EQ(second->left(), first->left() + 10);
    EXPECT_EQ(second->top(), first->top() + 10);
}

TEST_F(PastePlacementTest, OnALargePhotoTheStepIsAFiftiethOfTheShorterSide)
{
    // A 3000 x 2000 photo has 2000 as its shorter side, so the step is 2000 / 50 = 40 and the copy
    // at (100, 100) pastes at (140, 140).
    TImageFile large(m_folders.addPhoto(QStringLiteral("large.jpg"), 3000, 2000));
    m_view.renderer().setImageFile(&large);
    ASSERT_EQ(m_view.renderer().outputSize(), QSize(3000, 2000));
    copied(100, 100);
    const TWatermark* pasted = paste();
    EXPECT_EQ(pasted->left(), 140);
    EXPECT_EQ(pasted->top(), 140);
    // large is destroyed when the test ends, so the renderer goes back to the fixture's file
    // before that happens.
    m_view.stack().clearWatermarks();
    m_view.renderer().setImageFile(m_file.get());
}
