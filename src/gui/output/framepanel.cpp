/*
 * Shows the frame files as a horizontal strip of icons and binds the selection to the frameFile
 * option. refresh rebuilds the list with white placeholders, then runs framePicture over the paths
 * on worker threads. A future watcher replaces each placeholder as its picture arrives. The list
 * rows and m_frames are built in the same order, so row i is path i and the result index maps
 * straight to its item. Both the destructor and refresh cancel the running map and wait for it
 * before touching the list.
 */
#include "gui/output/framepanel.h"

#include "app/framelist.h"
#include "app/mywatermarksfolder.h"
#include "app/options.h"
#include "gui/commands/commandtable.h"
#include "imaging/myimage.h"
#include "platform/busycursor.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentMap>

namespace {

// The placeholder has the same size as the finished pictures, so the strip's layout does not shift
// when they arrive.
QIcon whitePicture()
{
    QImage white(TFramePanel::pictureSide, TFramePanel::pictureSide, QImage::Format_RGB32);
    white.fill(Qt::white);
    return QIcon(QPixmap::fromImage(white));
}

} // namespace

TFramePanel::TFramePanel(TCommands& commands, TOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_options(options)
{
    setObjectName(QStringLiteral("pnFrames"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(0);
    for (TCommand name : {TCommand::frRefresh, TCommand::frUse, TCommand::frNone, TCommand::frRandom}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(commands[name]);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("elvFrames"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(QSize(pictureSide, pictureSide));
    // Room for a caption of two lines: frame names are often two words.
    m_list->setGridSize(QSize(pictureSide + 48, pictureSide + 36));
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed height is one grid cell plus the horizontal scroll bar plus 6 pixels. With
    // 48-pixel pictures that is 48 + 36 + scroll bar + 6.
    m_list->setFixedHeight(pictureSide + 36 + m_list->horizontalScrollBar()->sizeHint().height() + 6);
    layout->addWidget(m_list, 1);

    // index is the position in m_frames, which is also the row; item() returns null for a row that
    // does not exist.
    connect(&m_pictures, &QFutureWatcher<QImage>::resultReadyAt, this, [this](int index) {
        if (QListWidgetItem* item = m_list->item(index))
            item->setIcon(QIcon(QPixmap::fromImage(m_pictures.resultAt(index))));
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TFramePanel::use);
    connect(commands[TCommand::frRefresh], &QAction::triggered, this, &TFramePanel::refresh);
    // Use acts only when exactly one item is selected.
    connect(commands[TCommand::frUse], &QAction::triggered, this, [this] {
        const QList<QListWidgetItem*> chosen = m_list->selectedItems();
        if (chosen.size() == 1)
            use(chosen.first());
    });
    // None is set checked here whatever state the trigger left it in. It then clears the stored
    // frame and the list selection.
    connect(commands[TCommand::frNone], &QAction::triggered, this, [this] {
        m_commands[TCommand::frNone]->setChecked(true);
        m_options.setValue(TOptionName::frameFile, QString());
        m_list->clearSelection();
    });
    // Only switching Random on picks a frame; switching it off keeps the current one.
    connect(commands[TCommand::frRandom], &QAction::toggled, this, [this](bool on) {
        if (on)
            pickAtRandom();
    });
}

TFramePanel::~TFramePanel()
{
    // cancel stops items that have not started, and waitForFinished blocks until running ones end.
    // This way no result arrives after the list is gone.
    m_pictures.cancel();
    m_pictures.waitForFinished();
}

// framePicture is static and touches no member, so the map can run it on worker threads. It starts
// from a white RGB32 square. The frame is drawn into a transparent ARGB layer, and that layer is
// painted over the white.
QImage TFramePanel::framePicture(const QString& path)
{
    QImage picture(pictureSide, pictureSide, QImage::Format_RGB32);
    picture.fill(Qt::white);
    TMyImage frame(path);
    // A file that cannot be decoded, or has no size, gives the white square alone.
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return picture;
    // The frame's transparent parts show the white beneath.
    QImage layer(pictureSide, pictureSide, QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    frame.drawInto(layer, fitRect(frame.bounds(), {0, 0, pictureSide, pictureSide}, true), false);
    QPainter painter(&picture);
    painter.drawImage(0, 0, layer);
    return picture;
}

void TFramePanel::refresh()
{
    // The busy cursor lasts until refresh returns.
    const TBusyCursor busy;
    m_pictures.cancel();
    m_pictures.waitForFinished();
    m_list->clear();
    const QString myWatermarks = ensureMyWatermarksFolder(m_options.textValue(TOptionName::myWatermarks));
    m_frames = buildFrameList(frameFolders(myWatermarks));
    const QIcon white = whitePicture();
    for (const QString& path : m_frames) {
        // The caption is the name without its last suffix; for example "Old wood.frame.png" shows
        // as "Old wood.frame". The full path is kept in Qt::UserRole for use() and shown as the
        // tooltip.
        auto* item = new QListWidgetItem(white, QFileInfo(path).completeBaseName(), m_list);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    selectCurrentFrame();
    // Pictures are mapped over m_frames in list order, so result i belongs to row i.
    m_pictures.setFuture(QtConcurrent::mapped(m_frames, &TFramePanel::framePicture));
}

void TFramePanel::selectCurrentFrame()
{
    // With the frameNone option set, no row is selected even if a frame file is stored.
    const QString current =
        m_options.boolValue(TOptionName::frameNone) ? QString() : m_options.textValue(TOptionName::frameFile);
    // An empty name, or a stored file missing from the list, gives -1. setCurrentRow(-1) clears
    // the current row, and clearSelection removes any highlight left over.
    const int index = current.isEmpty() ? -1 : int(m_frames.indexOf(current));
    m_list->setCurrentRow(index);
    if (index < 0)
        m_list->clearSelection();
}

void TFramePanel::use(QListWidgetItem* item)
{
    // Stores the item's full path, then turns None off so the frame is used.
    m_options.setValue(TOptionName::frameFile, item->data(Qt::UserRole).toString());
    m_commands[TCommand::frNone]->setChecked(false);
}

void TFramePanel::pickAtRandom()
{
    // Does nothing unless Random is on, None is off and at least one frame exists.
    if (!m_commands[TCommand::frRandom]->isChecked() || m_commands[TCommand::frNone]->isChecked() || m_frames.isEmpty())
        return;
    m_options.setValue(TOptionName::frameFile, pickRandomFrame(m_frames));
    // Highlights the chosen frame in the strip.
    selectCurrentFrame();
}
