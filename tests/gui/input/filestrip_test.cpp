/*
 * Checks how the file strip uses thumbnails: a picture already in the shared cache is painted
 * without decoding the photo, and scrolling away leaves queued only the jobs that workers have
 * already started. The fixture ties a TInputList and a TFileStrip to a cache kept in a temporary
 * folder. Each case writes photos, opens the folder, and then paints or scrolls. Thumbnails arrive
 * while events run, so a case waits with waitUntil before it reads pixels or load flags.
 */
#include "app/inputlist.h"
#include "gui/input/filestrip.h"
#include "guitestsupport.h"
#include "imaging/sharedthumbnailcache.h"
#include "testsupport.h"

#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A strip a few entries wide over a folder of small photos, thumbnails shared through a cache of its own.
class FileStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_list.thumbnailQueue().setThreadPriority(QThread::NormalPriority);
        m_list.setThumbnailCache(m_cache);
        m_strip.setInputList(&m_list);
        // At 500 pixels wide only a handful of entries are in view, so 80 photos give the scroll
        // case entries to leave behind.
        m_strip.resize(500, 160);
        m_strip.show();
    }
    // The index is zero-padded to three digits, so photo(7) is "photos/007.jpg".
    QString photo(int i) const
    {
        return m_dir.filePath(QStringLiteral("photos/%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    }
    void writePhotos(int files)
    {
        for (int i = 0; i < files; ++i)
            writeImage(photo(i), 64, 48, Qt::red);
    }
    void openFolder()
    {
        m_list.setFolder(m_dir.filePath(QStringLiteral("photos")));
        m_list.rebuild();
    }
    // A row counts as shown when its visual rectangle meets the viewport at all, so entries cut
    // off at either edge are included.
    QList<int> shownRows() const
    {
        QList<int> rows;
        for (int row = 0; row < m_list.count(); ++row)
            if (m_strip.viewport()->rect().intersects(m_strip.visualRect(m_list.index(row))))
                rows << row;
        return rows;
    }

    QTemporaryDir m_dir;
    // Members are built in declaration order, so m_dir exists before its path names the cache
    // folder, and the strip is destroyed before the list and the cache it uses.
    std::shared_ptr<TSharedThumbnailCache> m_cache = std::make_shared<TSharedThumbnailCache>(
        m_dir.filePath(QStringLiteral("thumbnails")), QStringLiteral("velamark-test"));
    TInputList m_list;
    TFileStrip m_strip;
};

} // namespace

TEST_F(FileStripTest, PaintsTheCachedPictureWithoutDecoding)
{
    writePhotos(1);
    // The photo is red; the strip can only show green from the cache.
    ASSERT_TRUE(m_cache->write(QFileInfo(photo(0)), filled(64, 48, 0xFF00FF00), {}));
    openFolder();
    // The cache entry is keyed by the photo's file info, so the strip can find it for row 0
    // without decoding the red JPEG.
    ASSERT_TRUE(waitUntil([&] { return m_list.fileAt(0)->thumbLoaded(); }, 60000));
    const QRect entry = m_strip.visualRect(m_list.index(0));
    const QImage shown = m_strip.viewport()->grab().toImage();
    // Samples the entry's horizontal centre, 50 pixels below its top, where the thumbnail is
    // drawn.
    const QRgb centre = shown.pixel(entry.center().x(), entry.top() + 6 + 44);
    EXPECT_EQ(qGreen(centre), 255);
    EXPECT_EQ(qRed(centre), 0);
}

TEST_F(FileStripTest, RequestsForEntriesScrolledAwayStopWaiting)
{
    writePhotos(80);
    openFolder();
    // repaint paints at once rather than later, so the visible rows have made their thumbnail
    // requests before shownRows reads the layout.
    m_strip.viewport()->repaint(); // asks for the thumbnails shown
    const QList<int> first = shownRows();
    ASSERT_FALSE(first.isEmpty());
    // Fewer than 20 of the 80 entries may be in view; otherwise scrolling to the end would not
    // leave the first rows behind.
    ASSERT_LT(first.size(), 20);
    m_strip.horizontalScrollBar()->setValue(m_strip.horizontalScrollBar()->maximum());
    m_strip.viewport()->repaint();
    const QList<int> last = shownRows();
    ASSERT_TRUE(last.contains(79));
    // Of what the strip left behind, only what the workers have in hand is still queued.
    int queuedBehind = 0;
    // A row counts as still waiting if the queue holds it.
    for (int row : first)
        queuedBehind += m_list.thumbnailQueue().isQueued(m_list.fileAt(row)) ? 1 : 0;
    // Jobs a worker has already taken may still count as queued, so their number, runningCount, is
    // the most that may remain.
    EXPECT_LE(queuedBehind, m_list.thumbnailQueue().runningCount());
    ASSERT_TRUE(waitUntil([&] { return m_list.fileAt(79)->thumbLoaded(); }, 60000));
    // Even with 80 requests, no more workers ran at once than the default worker count.
    EXPECT_LE(m_list.thumbnailQueue().peakRunning(), TThumbnailQueue::defaultWorkers());
}
