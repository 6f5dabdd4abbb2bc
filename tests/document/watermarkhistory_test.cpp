/*
 * Checks that the view's history folds changes marked in quick succession into one undo step, and
 * that committing a new change after an undo discards the redo step.
 */
#include "document/watermarkview.h"
#include "platform/xmldocument.h"
#include "watermark/model/watermark.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WatermarkHistory, ABurstOfChangesIsOneUndoStep)
{
    TWatermarkView view;
    // This commit makes the empty document the state that undo must return to.
    view.history().commitSnapshot(); // the empty document
    for (int i = 0; i < 5; ++i) {
        TXmlNode element(QStringLiteral("Watermark"));
        element.writeAttributeInteger(QStringLiteral("Kind"), 1);
        view.stack().newBlankWatermark()->readFromXml(&element);
        view.stack().markModified(true);
        QTest::qWait(100);
    }
    // The five additions come 100 ms apart and are followed by a 1200 ms pause. They end up as a
    // single step, so one undo goes straight back to zero watermarks.
    QTest::qWait(1200);
    EXPECT_TRUE(view.history().canUndo());
    EXPECT_EQ(view.stack().watermarkCount(), 5);
    view.history().undo();
    EXPECT_EQ(view.stack().watermarkCount(), 0);
    EXPECT_FALSE(view.history().canUndo());
    EXPECT_TRUE(view.history().canRedo());
    view.history().redo();
    EXPECT_EQ(view.stack().watermarkCount(), 5);
    view.history().undo();
    view.stack().newBlankWatermark();
    view.stack().markModified(true);
    // The new change is committed from the undone state, so the redo step holding five watermarks
    // must be gone.
    view.history().commitSnapshot();
    EXPECT_FALSE(view.history().canRedo());
}

} // namespace
