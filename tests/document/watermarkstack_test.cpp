/*
 * Checks TWatermarkStack as a TWatermarkView composes it: deleting and reordering the selection,
 * and the signals these fire. Those signals are watermarkSelected, watermarkCountChange and
 * watermarkChanged. It also covers reading and writing the stack as an XML document. Each test
 * gets a fresh view from the fixture, adds blank or text watermarks, and attaches a QSignalSpy
 * only after its set-up, so the additions made during set-up are not counted.
 */
#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

namespace {

// The stack as the document composes it, with no photo.
class WatermarkStackTest : public ::testing::Test {
protected:
    TWatermarkView view;
};

TEST_F(WatermarkStackTest, DeletingTheTopWatermarkSelectsTheBottomOne)
{
    for (int i = 0; i < 3; ++i)
        view.stack().newBlankWatermark();
    // The spy is attached after the three additions, so only the deletion's change of count is
    // counted.
    QSignalSpy counted(&view.stack(), &TWatermarkStack::watermarkCountChange);
    TWatermark* bottom = view.stack().watermarkAt(0);
    view.stack().selectWatermark(view.stack().watermarkAt(2));
    view.stack().deleteSelected();
    EXPECT_EQ(view.stack().watermarkCount(), 2);
    // Index 2 is the top; after deleting it, the selection goes to index 0 rather than to the new
    // top at index 1.
    EXPECT_EQ(view.stack().selectedWatermark(), bottom);
    EXPECT_EQ(counted.count(), 1);
    EXPECT_TRUE(view.stack().modified());
}

TEST_F(WatermarkStackTest, UpAndDownWrapAroundTheStack)
{
    for (int i = 0; i < 3; ++i)
        view.stack().newBlankWatermark();
    TWatermark* top = view.stack().watermarkAt(2);
    view.stack().selectWatermark(top);
    QSignalSpy selected(&view.stack(), &TWatermarkStack::watermarkSelected);
    // Moving up from the top wraps around to index 0, and moving down from 0 wraps back to 2; each
    // move announces the selection once.
    view.stack().moveSelectedUp();
    EXPECT_EQ(view.stack().indexOf(top), 0);
    view.stack().moveSelectedDown();
    EXPECT_EQ(view.stack().indexOf(top), 2);
    EXPECT_EQ(selected.count(), 2);
    // With three watermarks, reverseIndex counts from the other end, so index 0 maps to 2.
    EXPECT_EQ(view.stack().reverseIndex(0), 2);
}

TEST_F(WatermarkStackTest, SelectingFiresOnlyOnChangeAndSelectedFalseKeepsTheSelection)
{
    TWatermark* w = view.stack().newBlankWatermark();
    QSignalSpy selected(&view.stack(), &TWatermarkStack::watermarkSelected);
    w->setSelected(true);
    w->setSelected(true);
    // Deselecting through the watermark's own setter is ignored, and repeating true fires nothing.
    // Only selectWatermark(nullptr) clears the selection, and it fires the second signal.
    w->setSelected(false);
    EXPECT_TRUE(w->selected());
    EXPECT_EQ(selected.count(), 1);
    view.stack().selectWatermark(nullptr);
    EXPECT_FALSE(w->selected());
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(WatermarkStackTest, EveryChangeOfAWatermarkIsAnnouncedButReadingIsNot)
{
    TWatermark* w = view.stack().newTextWatermark(QStringLiteral("Told"), true);
    QSignalSpy changed(&view.stack(), &TWatermarkStack::watermarkChanged);
    // Each entry is a different kind of change. The loop expects at least one watermarkChanged per
    // entry and clears the spy between entries, so no change can be credited to the next one.
    const std::function<void()> changes[] = {
        [&] { w->setAngle(300); },
        [&] { w->setOpacity(40); },
        [&] {
            w->changeLocation({10, 20, 60, 40});
        },
        [&] { w->setRelativeSize(50); },
        [&] { view.stack().newTextWatermark(QStringLiteral("Second"), true); },
        [&] { view.stack().moveSelectedDown(); },
        [&] { view.stack().deleteSelected(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        EXPECT_GE(changed.count(), 1) << i;
        changed.clear();
    }
    // A value set again is no change.
    w->setAngle(300);
    EXPECT_EQ(changed.count(), 0);
    // Reading a document (undo, a file) is announced by the selection instead.
    const QByteArray snapshot = view.history().takeSnapshot();
    view.history().loadSnapshot(snapshot);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(WatermarkStackTest, DocumentKeepsOrderSelectionAndSkipsKindZero)
{
    TXmlDocument document;
    document.root()->setName(QStringLiteral("wmk.xml"));
    // The selected index is stored past the end on purpose; reading takes it modulo the count.
    document.root()->writeAttributeInteger(QStringLiteral("Selected"), 5);
    // The layers have kinds 1, 0 and 2. Kind 0 is dropped on reading, which leaves a text
    // watermark and then an image watermark, in file order.
    for (int kind : {1, 0, 2}) {
        TXmlNode* element = document.root()->nodeNew(QStringLiteral("Layer"));
        element->writeAttributeInteger(QStringLiteral("Kind"), kind);
    }
    ASSERT_TRUE(view.stack().readDocument(document));
    ASSERT_EQ(view.stack().watermarkCount(), 2);
    EXPECT_EQ(view.stack().watermarkAt(0)->kind(), wkText);
    EXPECT_EQ(view.stack().watermarkAt(1)->kind(), wkImage);
    EXPECT_EQ(view.stack().selectedWatermark(), view.stack().watermarkAt(1)) << "5 mod 2 = 1";
    TXmlDocument written;
    view.stack().writeDocument(written);
    // The second element is written as Watermark1 even though it was read from a Layer element.
    // The selected index is written back as the reduced value 1, not the 5 that was read.
    EXPECT_EQ(written.root()->nodes(1)->name(), QStringLiteral("Watermark1"));
    EXPECT_EQ(written.root()->readAttributeInteger(QStringLiteral("Selected"), -1), 1);
}

} // namespace
