/*
 * Prints the checked photos of the input list, one page each, on a paged device, loading each
 * photo into the shared view and painting it into the page's print area. run first notes which
 * photo is shown and which watermark is selected, clears the selection and sets the busy state. It
 * then opens one painter on the device and walks every list position, skipping unchecked, missing
 * and unreadable files. Afterwards it sets the run state back to idle and gives the view back its
 * photo and selection.
 */
#include "app/batchprint.h"

#include "app/batchhost.h"
#include "app/framelist.h"
#include "app/inputlist.h"
#include "app/messageformat.h"
#include "app/runstate.h"
#include "document/imagefile.h"
#include "document/printing.h"
#include "document/watermarkview.h"
#include "platform/busycursor.h"
#include "platform/printablename.h"

#include <QDir>
#include <QPagedPaintDevice>
#include <QPainter>

#include <optional>

TBatchPrint::TBatchPrint(TWatermarkView& view, TInputList& list, TRunState& runState, TBatchHost& host)
    : m_view(view), m_list(list), m_state(runState), m_host(host)
{
}

// The list position of the photo shown; 0 when the view shows none, -1 when
// it shows one that is not in the list.
int TBatchPrint::shownRow() const
{
    // No photo shown gives row 0, so the first list file is loaded into the view after the job.
    if (!m_view.renderer().imageFile())
        return 0;
    // Matches file objects by pointer, not by path.
    for (int row = 0; row < m_list.count(); ++row)
        if (m_list.fileAt(row) == m_view.renderer().imageFile())
            return row;
    // With -1, run loads nothing afterwards, and the view keeps the last photo the loop put in it.
    return -1;
}

TBatchPrintSummary TBatchPrint::run(QPagedPaintDevice& device, const TBatchPrintSettings& settings)
{
    TBatchPrintSummary summary;
    // Held in an optional so it can be dropped before the host hears that the run has ended.
    std::optional<TBusyCursor> busy(std::in_place);
    const int rememberedRow = shownRow();
    TWatermark* rememberedWatermark = m_view.stack().selectedWatermark();
    // The selection is given back at the end only if that watermark is still in the stack.
    m_view.stack().selectWatermark(nullptr);

    // Cleared first, so a cancel left over from an earlier run does not end this job before its
    // first page.
    m_state.setCancel(false);
    m_host.progressStarted(m_list.checkedCount());
    m_state.setBusyState(TRunState::bsBatch);
    m_host.commandsChanged();

    // The print area comes from the device's page geometry, before the painter begins.
    const TRect area = printArea(pageGeometryOf(device));
    QPainter painter;
    summary.started = painter.begin(&device);
    // When the device cannot start, the loop is skipped and end is not called, but the busy state
    // is still set and cleared and the view is restored.
    const int itemCount = summary.started ? m_list.count() : 0;
    for (int position = 0; position < itemCount; ++position) {
        // Handles pending events before each position, so a Cancel click is seen at the next
        // check.
        m_host.processEvents();
        if (m_state.cancelRequested()) {
            summary.cancelled = true;
            break;
        }
        // Progress counts printed pages plus one, so unchecked, missing and unreadable files do
        // not move it.
        m_host.progress(summary.printed + 1, QString());
        TImageFile* file = m_list.isChecked(position) ? m_list.fileAt(position) : nullptr;
        if (!file)
            continue;
        file->setIndex(position);
        if (!file->exists()) {
            ++summary.missing;
            continue;
        }
        // Picked before the photo is loaded, so that this page shows it.
        if (settings.frameRandom && !settings.frameNone && !settings.frames.isEmpty())
            m_view.options().setFrameFile(pickRandomFrame(settings.frames));
        // A photo that is already shown is only rendered again, which picks up a newly drawn
        // frame; any other photo is loaded.
        bool rendered = true;
        if (m_view.renderer().imageFile() == file)
            rendered = m_view.renderer().render();
        else
            m_view.renderer().setImageFile(file);
        const QString path = printableName(QDir::toNativeSeparators(file->fullPath()));
        // Any one of these fails the page: a failed render, the renderer not holding this file, a
        // render error or an empty bitmap.
        if (!rendered || m_view.renderer().imageFile() != file || !m_view.renderer().renderError().isEmpty()
            || m_view.renderer().bitmap().isNull()) {
            const QString reason = m_view.renderer().renderError().isEmpty()
                                       ? QStringLiteral("the photo could not be read")
                                       : m_view.renderer().renderError();
            summary.unreadable << QStringLiteral("%1: %2").arg(path, reason);
            continue;
        }
        // The count runs over the whole list, for example "a.jpg (3/10)" for position 2 of 10
        // items.
        m_host.statusText(path + formatMessage(QStringLiteral(" (%d/%d)"), {position + 1, itemCount}));
        // A new page only before the second and later pages, so the job has no blank page.
        if (summary.printed > 0)
            device.newPage();
        paintToDevice(m_view, painter,
                      printDestination(m_view.renderer().bitmap().width(), m_view.renderer().bitmap().height(), area));
        ++summary.printed;
    }
    if (summary.started)
        painter.end();

    busy.reset();
    m_host.progress(0, QString());
    m_state.setBusyState(TRunState::bsIdle);
    m_host.progressFinished();
    m_host.commandsChanged();

    if (rememberedWatermark && m_view.stack().indexOf(rememberedWatermark) >= 0)
        m_view.stack().selectWatermark(rememberedWatermark);
    if (rememberedRow >= 0)
        m_view.renderer().setImageFile(m_list.fileAt(rememberedRow));
    return summary;
}
