/*
 * Checks TInputList, the list model of input photos. It covers how rebuild scans a folder, filters
 * by file type and orientation, orders and checks the entries, reports progress, stops on a cancel
 * raised through TRunState, and supplies thumbnails. Each test sets the folder and options, calls
 * rebuild, and then reads the result through count, fileAt and the model's data. The files are
 * real images written to temporary folders. An inotify watch and /proc/self/io show which files a
 * scan opens and how many bytes it reads, so these tests need Linux.
 */
#include "app/inputlist.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "imaging/filetypelists.h"
#include "imaging/sharedthumbnailcache.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <unistd.h>

namespace {

// Paths relative to the root, in list order, so a nested file reads like "sub/deeper/low.jpg".
QStringList names(const TInputList& list, const QString& root)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i)
        out << QDir(root).relativeFilePath(list.fileAt(i)->fullPath());
    return out;
}

QString allTypes()
{
    // The first filter entry, which the file-type test shows is "All image files".
    return buildFileTypeLists().inputFileTypes.value(0);
}

}

TEST(InputList, NaturalOrderEveryEntryCheckedFirstSelectedIndexInStep)
{
    QTemporaryDir dir;
    for (const char* name : {"a10.jpg", "a2.jpg", "a1.jpg"})
        writeImage(dir.filePath(QLatin1String(name)), 4, 3);
    TRunState state;
    TInputList list(&state);
    QList<int> states;
    // Records every busy-state change so the whole sequence across one rebuild can be compared.
    QObject::connect(&state, &TRunState::busyStateChanged, [&](int s) { states << s; });
    QSignalSpy current(&list, &TInputList::currentChanged);
    list.setFolder(dir.path());
    list.rebuild();

    // Natural order: a2 sorts before a10, which a plain string sort would not do.
    EXPECT_EQ(names(list, dir.path()), (QStringList{"a1.jpg", "a2.jpg", "a10.jpg"}));
    EXPECT_EQ(list.checkedCount(), 3);
    EXPECT_EQ(list.currentRow(), 0);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.fileAt(i)->index(), i);
    EXPECT_EQ(states, (QList<int>{2, 0})) << "busy state 2 during the scan";
    ASSERT_GE(current.count(), 1);
    // The signal carries the current TImageFile* as its first argument; after the rebuild it is
    // the first file.
    EXPECT_EQ(current.last().at(0).value<TImageFile*>(), list.fileAt(0));
    // Through the model, the check state shows as Qt::Checked and the display text is the bare
    // file name.
    EXPECT_EQ(list.data(list.index(0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(list.data(list.index(2), Qt::DisplayRole).toString(), QStringLiteral("a10.jpg"));
}

TEST(InputList, RecursionListsEveryLevelAndReportsFolders)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("top.jpg"), 4, 3);
    writeImage(dir.filePath("sub/mid.jpg"), 4, 3);
    writeImage(dir.filePath("sub/deeper/low.jpg"), 4, 3);
    // Inside a dot-named folder; the recursive scan lists only 3 files, so this folder is never
    // searched.
    writeBytes(dir.filePath(".hidden/secret.jpg"), "x");
    TInputList list;
    list.setFolder(dir.path());
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), QStringList{"top.jpg"}) << "without recursion only the folder's own files";

    QSignalSpy status(&list, &TInputList::statusText);
    QSignalSpy caption(&list, &TInputList::progressCaption);
    list.setRecursive(true);
    list.rebuild();
    QStringList found = names(list, dir.path());
    EXPECT_EQ(found.size(), 3);
    EXPECT_TRUE(found.contains("sub/deeper/low.jpg"));
    // The two sub-folders are sub and sub/deeper; neither the root nor the skipped dot folder adds
    // a status text.
    EXPECT_EQ(status.count(), 2) << "one status text per sub-folder entered";
    EXPECT_TRUE(status.at(0).at(0).toString().startsWith(QStringLiteral("Searching folder ")));
    EXPECT_TRUE(caption.at(0).at(0).toString().endsWith(QStringLiteral(" photos found")));
    // The last caption names the root folder, with native separators.
    EXPECT_EQ(caption.last().at(0).toString(), QDir::toNativeSeparators(dir.path()));
}

TEST(InputList, CancelStopsEnteringSubFolders)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("a/one.jpg"), 4, 3);
    writeImage(dir.filePath("b/two.jpg"), 4, 3);
    writeImage(dir.filePath("top.jpg"), 4, 3);
    TRunState state;
    TInputList list(&state);
    list.setFolder(dir.path());
    list.setRecursive(true);
    // A close request arrives while the first sub-folder is announced.
    QObject::connect(&list, &TInputList::statusText, [&] { state.setCancel(true); });
    list.rebuild();
    // The cancel comes with the first status text, so neither sub-folder is searched, yet the
    // root's own file is still listed.
    EXPECT_EQ(names(list, dir.path()), QStringList{"top.jpg"});
}

TEST(InputList, OrientationFilters)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("land.jpg"), 40, 30);
    writeImage(dir.filePath("port.jpg"), 30, 40);
    writeImage(dir.filePath("square.jpg"), 30, 30);
    writeBytes(dir.filePath("broken.jpg"), "not a picture");

    struct Row {
        const char* name;
        bool landscape, portrait, square;
        QStringList expected;
    };
    // The filters combine as "any of": none set keeps every file. A file whose size cannot be read
    // counts as square, so broken.jpg survives only when square is on or no filter is set.
    const Row rows[] = {
        {"no filter keeps all, broken too", false, false, false, {"broken.jpg", "land.jpg", "port.jpg", "square.jpg"}},
        {"landscape and square", true, false, true, {"broken.jpg", "land.jpg", "square.jpg"}},
        {"portrait only", false, true, false, {"port.jpg"}},
        {"square keeps the unreadable size", false, false, true, {"broken.jpg", "square.jpg"}},
        {"landscape and portrait", true, true, false, {"land.jpg", "port.jpg"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh list per row, so no state carries over from an earlier filter.
        TInputList list;
        list.setFolder(dir.path());
        list.setLandscape(row.landscape);
        list.setPortrait(row.portrait);
        list.setSquare(row.square);
        list.rebuild();
        EXPECT_EQ(names(list, dir.path()), row.expected);
    }
}

TEST(InputList, OrientationFiltersReadTheStoredSizeOfEveryFormat)
{
    QTemporaryDir dir;
    // Stored landscape, shown portrait: the filters go by the stored size.
    writeImage(dir.filePath("turned.jpg"), 40, 30);
    Exiv2::ExifData exif;
    exif["Exif.Image.Orientation"] = quint16(6);
    // The orientation tag marks the file as turned, but the stored size is still 40 by 30, and it
    // must be listed as landscape.
    writeExif(dir.filePath("turned.jpg"), exif);
    QImage upright(12, 30, QImage::Format_RGB32);
    upright.fill(Qt::blue);
    ASSERT_TRUE(upright.save(dir.filePath("tall.webp"), "WEBP"));
    writeImage(dir.filePath("wide.png"), 30, 12);
    // More files than are measured between two looks at the event queue.
    QStringList wide;
    QStringList tall;
    // For example, i=0 gives 20x10 (wide), i=1 gives 10x11 (tall), i=2 gives 10x10 (square, in
    // neither list), and i=3 gives 20x11 (wide). The two-digit names keep natural order equal to
    // creation order.
    for (int i = 0; i < 70; ++i) {
        const QString name = QStringLiteral("n%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        writeImage(dir.filePath(name), i % 3 == 0 ? 20 : 10, 10 + i % 2);
        if (i % 3 == 0)
            wide << name;
        else if (i % 2 == 1)
            tall << name;
    }
    TInputList list;
    // The all-image-types filter brings the .webp and .png files in along with the JPEGs.
    list.setFileTypeFilter(allTypes());
    list.setFolder(dir.path());
    list.setLandscape(true);
    list.rebuild();
    // The n-files sort before "turned" and "wide", so the expected list is the wide names followed
    // by those two.
    EXPECT_EQ(names(list, dir.path()), wide + QStringList({"turned.jpg", "wide.png"}));
    list.setLandscape(false);
    list.setPortrait(true);
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), tall + QStringList{"tall.webp"});
}

TEST(InputList, CancelStopsMeasuringForTheOrientationFilters)
{
    QTemporaryDir dir;
    for (int i = 0; i < 100; ++i)
        writeImage(dir.filePath(QStringLiteral("%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), 20, 10);
    TRunState state;
    TInputList list(&state);
    list.setFolder(dir.path());
    list.setLandscape(true);
    // Raises the cancel at the first progress caption while the orientation filter is still
    // measuring files.
    QObject::connect(&list, &TInputList::progressCaption, [&] { state.setCancel(true); });
    list.rebuild();
    EXPECT_GT(list.count(), 0);
    // The files measured before the cancel are kept, so the count lands strictly between none and
    // all 100.
    EXPECT_LT(list.count(), 100) << "what was measured before the cancel is listed";
}

namespace {

// The files of the folder (not the folder itself) opened or read while it
// is watched.
class FileAccessWatch {
public:
    // A non-blocking inotify descriptor, so touched() stops reading once the queued events run out
    // and never waits.
    explicit FileAccessWatch(const QString& folder)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // A watch on a folder reports open and read events for the entries inside it, each with
        // the entry's name.
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS);
    }
    ~FileAccessWatch() { ::close(m_fd); }
    QStringList touched() const
    {
        QStringList names;
        // Aligned so each record in the buffer can be read as an inotify_event.
        alignas(inotify_event) char buffer[64 * 1024];
        // Reads until read returns 0 or -1; -1 is what the non-blocking descriptor gives once the
        // queue is empty.
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Skips events on directories and events without a name, and lists each file once,
                // however often it was touched.
                if (!(event->mask & IN_ISDIR) && event->len > 0 && !names.contains(QString::fromUtf8(event->name)))
                    names << QString::fromUtf8(event->name);
                // Each record is the fixed header followed by len bytes of name.
                at += sizeof(inotify_event) + event->len;
            }
        }
        // Sorted so the result can be compared with a fixed list.
        names.sort();
        return names;
    }

private:
    int m_fd;
};

} // namespace

TEST(InputList, ListingWithoutOrientationFilterOpensNoFile)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("photo.jpg"), 40, 30);
    writeBytes(dir.filePath("garbage.jpg"), "not a picture");
    writeBytes(dir.filePath("empty.png"), "");
    TInputList list;
    list.setFileTypeFilter(allTypes());
    list.setFolder(dir.path());
    {
        const FileAccessWatch watch(dir.path());
        list.rebuild();
        // Even the empty and garbage files are listed, since without an orientation filter the
        // list goes by file names alone.
        EXPECT_EQ(names(list, dir.path()), (QStringList{"empty.png", "garbage.jpg", "photo.jpg"}));
        EXPECT_EQ(watch.touched(), QStringList());
    }
    // The watch sees what a filter reads.
    const FileAccessWatch watch(dir.path());
    list.setSquare(true);
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), (QStringList{"empty.png", "garbage.jpg"}));
    // The square filter opens every file. The unreadable ones count as square and stay; the 40 by
    // 30 photo is dropped.
    EXPECT_EQ(watch.touched(), (QStringList{"empty.png", "garbage.jpg", "photo.jpg"}));
}

TEST(InputList, OrientationFiltersReadOnlyTheHeaders)
{
    QTemporaryDir dir;
    // Noise keeps the JPEGs large: a whole read would show in the bytes read.
    QImage noise(1200, 900, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, seed = seed * 1664525u + 1013904223u);
    constexpr int files = 6;
    qint64 total = 0;
    for (int i = 0; i < files; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.jpg").arg(i));
        ASSERT_TRUE(noise.save(path, "JPEG", 100));
        total += QFileInfo(path).size();
    }
    ASSERT_GT(total, files * 1000000);
    // rchar in /proc/self/io counts the bytes this process has read through read calls; -1 when it
    // cannot be found, which fails the check that follows.
    const auto bytesRead = [] {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : io.readAll().split('\n'))
            if (line.startsWith("rchar:"))
                return line.mid(6).trimmed().toLongLong();
        return qint64(-1);
    };
    TInputList list;
    list.setFolder(dir.path());
    list.setLandscape(true);
    const qint64 before = bytesRead();
    ASSERT_GE(before, 0);
    list.rebuild();
    const qint64 read = bytesRead() - before;
    EXPECT_EQ(list.count(), files);
    // On average, less than 64 KiB of each file may be read.
    EXPECT_LT(read, files * 64 * 1024) << "of " << total << " bytes";
}

TEST(InputList, FileTypeFilter)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("p.png"), 4, 3);
    writeImage(dir.filePath("j.jpg"), 4, 3);
    writeImage(dir.filePath("b.bmp"), 4, 3);
    writeImage(dir.filePath("t.tif"), 4, 3);
    writeBytes(dir.filePath("noext"), "x");
    writeBytes(dir.filePath("notes.txt"), "x");
    writeBytes(dir.filePath("r.CR2"), "x");

    const QStringList entries = buildFileTypeLists().inputFileTypes;
    // The photo formats only read follow the output formats.
    ASSERT_EQ(entries.size(), 10);
    EXPECT_TRUE(entries.at(0).startsWith(QStringLiteral("All image files (")));
    EXPECT_TRUE(entries.at(1).startsWith(QStringLiteral("JPEG (")));
    EXPECT_TRUE(entries.at(3).startsWith(QStringLiteral("PNG (")));
    EXPECT_TRUE(entries.at(9).startsWith(QStringLiteral("Camera raw (")));

    TInputList list;
    list.setFolder(dir.path());
    // Entry 3 is the PNG filter, as checked above.
    list.setFileTypeFilter(entries.at(3));
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), (QStringList{"noext", "p.png"})) << "PNG and files without extension";

    list.setFileTypeFilter(allTypes());
    list.rebuild();
    // All types takes every image and the extensionless file, but not notes.txt.
    EXPECT_EQ(names(list, dir.path()), (QStringList{"b.bmp", "j.jpg", "noext", "p.png", "r.CR2", "t.tif"}));

    list.setFileTypeFilter(entries.at(9));
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), (QStringList{"noext", "r.CR2"})) << "camera raws, whatever the case";
}

TEST(InputList, CheckCommands)
{
    QTemporaryDir dir;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg"})
        writeImage(dir.filePath(QLatin1String(name)), 4, 3);
    TInputList list;
    list.setFolder(dir.path());
    list.rebuild();
    auto checks = [&] {
        QString s;
        for (int i = 0; i < list.count(); ++i)
            s += list.isChecked(i) ? QLatin1Char('x') : QLatin1Char('.');
        return s;
    };
    // Row 2 joins the selection while row 0 stays current, so two rows are selected.
    list.setSelected(2, true);
    EXPECT_EQ(list.currentRow(), 0);
    list.checkSelected();
    EXPECT_EQ(checks(), QStringLiteral("x.x.")) << "exactly the two selected";
    list.checkInvert();
    EXPECT_EQ(checks(), QStringLiteral(".x.x"));
    list.checkNone();
    EXPECT_EQ(checks(), QStringLiteral("...."));
    list.checkAll();
    EXPECT_EQ(checks(), QStringLiteral("xxxx"));
    // Unchecking through the model's setData reports success and changes only row 1.
    EXPECT_TRUE(list.setData(list.index(1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(checks(), QStringLiteral("x.xx"));
    list.selectOnly(3);
    EXPECT_EQ(list.currentFile(), list.fileAt(3));

    list.rebuild();
    // A rebuild resets both the checks and the current row.
    EXPECT_EQ(checks(), QStringLiteral("xxxx")) << "a rebuilt list starts all checked";
    EXPECT_EQ(list.currentRow(), 0);
}

TEST(InputList, MissingFolderGivesEmptyList)
{
    TInputList list;
    list.setFolder(QStringLiteral("/nonexistent/velamark/folder"));
    list.rebuild();
    EXPECT_EQ(list.count(), 0);
    // With no folder to read there is no current file, only a null pointer.
    EXPECT_EQ(list.currentFile(), nullptr);
}

TEST(InputList, ThumbnailArrivesThroughDataChanged)
{
    QTemporaryDir dir;
    writeImage(dir.filePath("a.jpg"), 400, 300);
    TInputList list;
    list.setFolder(dir.path());
    list.rebuild();
    QSignalSpy changed(&list, &TInputList::dataChanged);
    EXPECT_FALSE(list.data(list.index(0), Qt::DecorationRole).isValid()) << "none until the worker is done";
    ASSERT_TRUE(changed.wait(20000));
    const QImage thumbnail = list.data(list.index(0), Qt::DecorationRole).value<QImage>();
    // A 4:3 photo still yields a square 88 by 88 thumbnail.
    EXPECT_EQ(thumbnail.size(), QSize(88, 88));
}

TEST(InputList, TheExcludedFolderIsNeverScanned)
{
    QTemporaryDir dir;
    writeImage(dir.filePath(QStringLiteral("a.jpg")), 4, 3);
    writeImage(dir.filePath(QStringLiteral("trip/b.jpg")), 4, 3);
    writeImage(dir.filePath(QStringLiteral("out/a.jpg")), 4, 3);
    writeImage(dir.filePath(QStringLiteral("out/trip/b.jpg")), 4, 3);
    TInputList list;
    list.setFolder(dir.path());
    list.setRecursive(true);
    list.setFileTypeFilter(allTypes());
    // Written another way than the scan meets it: the same folder all the same.
    list.setExcludedFolder(dir.filePath(QStringLiteral("trip/../out/")));
    list.rebuild();
    EXPECT_EQ(names(list, dir.path()), (QStringList{"a.jpg", "trip/b.jpg"}));
    // The source itself is never left out; the same-folder question is the batch's.
    list.setExcludedFolder(dir.path());
    list.rebuild();
    // All four files: a.jpg, trip/b.jpg, out/a.jpg and out/trip/b.jpg.
    EXPECT_EQ(list.count(), 4);
}

TEST(InputList, ThumbnailsComeFromTheSharedCacheAndFillIt)
{
    QTemporaryDir dir;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        writeImage(dir.filePath(QString::fromLatin1(name)), 64, 48, Qt::red);
    auto cache = std::make_shared<TSharedThumbnailCache>(dir.filePath("thumbnails"), "velamark-test");
    // The first photo is red; a green stored picture can only come from the cache.
    ASSERT_TRUE(cache->write(QFileInfo(dir.filePath("a.jpg")), filled(64, 48, 0xFF00FF00), {}));
    TInputList list;
    list.thumbnailQueue().setThreadPriority(QThread::NormalPriority);
    list.setThumbnailCache(cache);
    list.setFolder(dir.path());
    list.rebuild();
    ASSERT_EQ(list.count(), 4);
    // Nothing is shown: the workers go through the whole list by themselves.
    QSignalSpy drained(&list.thumbnailQueue(), &TThumbnailQueue::drained);
    // drained signals that the workers have worked through every row.
    ASSERT_TRUE(drained.wait(60000));
    const QImage first = list.data(list.index(0), Qt::DecorationRole).value<QImage>();
    ASSERT_FALSE(first.isNull());
    // The pixel at 44,44 is the middle of an 88 by 88 thumbnail, and it is green, so the first
    // row's thumbnail came from the cache.
    EXPECT_EQ(first.pixel(44, 44), 0xFF00FF00);
    for (int row = 1; row < list.count(); ++row)
        EXPECT_TRUE(QFileInfo::exists(cache->normalPath(list.fileAt(row)->fullPath()))) << row;
    // The number of workers running at once never rose above the default worker count.
    EXPECT_LE(list.thumbnailQueue().peakRunning(), TThumbnailQueue::defaultWorkers());
}

TEST(InputList, ThumbnailsInMemoryStayWithinTheBudget)
{
    QTemporaryDir dir;
    // Eight more files than the budget, so eight thumbnails must be dropped.
    const int files = TInputList::thumbnailBudget + 8;
    for (int i = 0; i < files; ++i)
        writeImage(dir.filePath(QStringLiteral("%1.png").arg(i, 4, 10, QLatin1Char('0'))), 4, 3);
    TInputList list;
    list.setFileTypeFilter(allTypes());
    list.setFolder(dir.path());
    list.rebuild();
    ASSERT_EQ(list.count(), files);
    list.setVisibleRows(0, files - 1);
    int loaded = 0;
    for (int row = 0; row < files; ++row) {
        list.fileAt(row)->loadThumbnail(false);
        // Each thumbnail can be read right after its own load, even though older ones are dropped
        // later.
        loaded += list.data(list.index(row), Qt::DecorationRole).isValid() ? 1 : 0;
    }
    EXPECT_EQ(loaded, files);
    EXPECT_EQ(list.keptThumbnailCount(), TInputList::thumbnailBudget);
    int kept = 0;
    for (int row = 0; row < files; ++row)
        kept += list.fileAt(row)->thumbLoaded() ? 1 : 0;
    // Of all the loaded thumbnails, exactly the budget stays in memory, and the earliest loaded
    // are the first to go.
    EXPECT_EQ(kept, TInputList::thumbnailBudget);
    EXPECT_TRUE(list.fileAt(files - 1)->thumbLoaded()) << "the latest shown stays";
    EXPECT_FALSE(list.fileAt(0)->thumbLoaded()) << "the first shown went";
}
