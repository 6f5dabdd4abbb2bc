/*
 * Lets several threads render and save photos side by side. TBatchViewRecipe captures the main
 * view's settings, watermarks and encoder answers on the calling thread, and each worker builds
 * its own view from it. TBatchWorkers starts count pool tasks running work; each takes jobs from a
 * shared queue and runs them through processBatchJob. A failed result goes straight into the
 * result list. A written one goes to the syncer, whose delivery moves it there once it is synced.
 * The caller submits jobs while hasFreeWorker allows, then calls waitForResult and takeResults.
 * The mutex guards the queue, m_busy, m_awaitingSync and m_results; m_inFlight is changed only in
 * submit and takeResults.
 */
#include "app/batchworkers.h"

#include "app/attributesource.h"
#include "app/watermarknotes.h"
#include "document/imagefile.h"
#include "document/watermarkhistory.h"
#include "document/watermarkview.h"
#include "imaging/codeccatalogue.h"
#include "platform/xmldocument.h"

#include <iterator>
#include <new>

TBatchViewRecipe TBatchViewRecipe::of(TWatermarkView& view, bool withWatermarks, bool keepJpegQuality)
{
    TBatchViewRecipe recipe;
    recipe.output = TOutputSettings::of(view.options());
    if (withWatermarks)
        recipe.watermarks = view.history().takeSnapshot();
    recipe.multiFrameSupport = view.saver().multiFrameSupport();
    recipe.jpegSizeLimit = view.options().jpegSizeLimit();
    recipe.keepJpegQuality = keepJpegQuality;
    recipe.metadataScope = view.options().metadataScope();
    recipe.softwareName = view.saver().softwareName();
    // The advisor (the options) lives on this thread: its answers are taken
    // now, so that no worker reads the options while the window may change them.
    recipe.encoderAnswers = TEncoderAnswers::of(view.saver().encoderAdvisor());
    return recipe;
}

void TBatchViewRecipe::applyTo(TWatermarkView& view) const
{
    output.applyTo(view.options());
    view.saver().setMultiFrameSupport(multiFrameSupport);
    view.options().setJpegSizeLimit(jpegSizeLimit);
    view.options().setKeepJpegQuality(keepJpegQuality);
    view.options().setMetadataScope(metadataScope);
    view.saver().setSoftwareName(softwareName);
    // The view keeps a pointer to this recipe's answers, so the recipe must outlive the view; in
    // work the view is local and the recipe is a member.
    view.saver().setEncoderAdvisor(&encoderAnswers);
}

std::unique_ptr<TXmlDocument> TBatchViewRecipe::watermarkDocument() const
{
    return watermarks.isEmpty() ? nullptr : TWatermarkHistory::parseSnapshot(watermarks);
}

namespace {

bool renderPhoto(TWatermarkView& view, TImageFile& file, QString& error)
{
    view.renderer().setImageFile(&file);
    // An empty output size counts as an unreadable photo, even with no render error.
    if (!view.renderer().renderError().isEmpty() || view.renderer().outputSize().isEmpty()) {
        error = view.renderer().renderError().isEmpty() ? QStringLiteral("the photo could not be read")
                                                        : view.renderer().renderError();
        return false;
    }
    if (!view.renderer().photoDamage().isEmpty()) {
        // Saved, it would pass the codec's grey fill for the photo.
        error = QStringLiteral("the photo is damaged: %1").arg(view.renderer().photoDamage());
        return false;
    }
    return true;
}

TBatchJobResult renderAndSave(TWatermarkView& view, const TBatchJob& job)
{
    TBatchJobResult result;
    // The position is set first, so even a failed result names its photo.
    result.position = job.position;
    // The worker's own file object: its attribute document, built here, gives
    // the macros this photo's list position.
    TImageFile file(job.sourcePath);
    // One read of the photo serves its decode, its macros and its save.
    file.holdSource();
    file.setIndex(job.position);
    if (job.setFrame)
        view.options().setFrameFile(job.frameFile);
    // A JPEG output may stream from a JPEG photo in bands, never holding the picture whole.
    view.renderer().setBandsAllowed(job.encoder && job.encoder->format == ifJpeg);
    // With no encoder the photo is only rendered: the result has neither files nor an error.
    if (renderPhoto(view, file, result.error) && job.encoder) {
        auto files = std::make_unique<TAtomicFileGroup>();
        if (view.saver().writeOutputFiles(*files, job.outputPath, *job.encoder, job.withWatermarks, &result.error))
            result.files = std::move(files);
    }
    // Size and notes are filled in only for results whose files were written.
    if (result.files) {
        result.outputSize = view.renderer().outputSize();
        if (view.options().keepJpegQuality())
            result.keepQualityNote = view.renderer().keepQualityNote();
        if (job.withWatermarks)
            result.watermarkNotes = watermarkNotes(view);
    }
    // The decoded photo goes before the next one is taken up.
    view.renderer().setImageFile(nullptr);
    return result;
}

}

TBatchJobResult processBatchJob(TWatermarkView& view, const TBatchJob& job)
{
    try {
        return renderAndSave(view, job);
    } catch (const std::bad_alloc&) {
        view.renderer().setImageFile(nullptr);
        TBatchJobResult result;
        result.position = job.position;
        result.error = QStringLiteral("not enough memory for this photo");
        return result;
    }
}

TBatchWorkers::TBatchWorkers(const TBatchViewRecipe& recipe, int count)
    : m_recipe(recipe)
    , m_count(qMax(1, count))
    , m_syncer([this](std::vector<TBatchJobResult>&& results) { deliver(std::move(results)); })
{
    // The thread limit equals the task count, so every work loop runs at once for the workers'
    // whole life.
    m_pool.setMaxThreadCount(m_count);
    for (int i = 0; i < m_count; ++i)
        m_pool.start([this] { work(); });
}

TBatchWorkers::~TBatchWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
        // Queued jobs are dropped, so each worker returns after its current photo; the syncer
        // member goes after this body, dropping any results it has not synced.
        m_jobs.clear();
    }
    m_jobReady.notify_all();
    m_pool.waitForDone();
}

bool TBatchWorkers::hasFreeWorker() const
{
    // A single worker takes one photo at a time, the last one's files on the
    // disk and reported before the next is taken up.
    if (m_count == 1 && m_inFlight > 0)
        return false;
    const std::lock_guard lock(m_mutex);
    // Besides a free thread, the number of written results still waiting for the disk is capped at
    // awaitingSyncPerWorker per worker.
    return m_busy < m_count && m_awaitingSync < m_count * awaitingSyncPerWorker;
}

void TBatchWorkers::submit(TBatchJob job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_busy;
    }
    ++m_inFlight;
    m_jobReady.notify_one();
}

bool TBatchWorkers::waitForResult(int ms)
{
    std::unique_lock lock(m_mutex);
    const bool woken = m_resultReady.wait_for(lock, std::chrono::milliseconds(ms),
                                              [this] { return !m_results.empty() || m_workerFreed; });
    m_workerFreed = false;
    return woken;
}

void TBatchWorkers::deliver(std::vector<TBatchJobResult>&& results)
{
    {
        const std::lock_guard lock(m_mutex);
        // Delivered results no longer wait for the disk, which can let hasFreeWorker allow new
        // jobs again.
        m_awaitingSync -= int(results.size());
        std::move(results.begin(), results.end(), std::back_inserter(m_results));
    }
    m_resultReady.notify_all();
}

std::vector<TBatchJobResult> TBatchWorkers::takeResults()
{
    std::vector<TBatchJobResult> results;
    {
        const std::lock_guard lock(m_mutex);
        results.swap(m_results);
    }
    // Lowers the count of jobs still out by the number of results taken, which lets a single
    // worker take its next job.
    m_inFlight -= int(results.size());
    return results;
}

void TBatchWorkers::work()
{
    TWatermarkView view;
    m_recipe.applyTo(view);
    TAttributeSource attributes;
    attributes.connectView(view);
    view.saver().setStopCheck([this] { return m_stopSaves.load(); });
    const std::unique_ptr<TXmlDocument> watermarks = m_recipe.watermarkDocument();
    for (;;) {
        TBatchJob job;
        {
            std::unique_lock lock(m_mutex);
            m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
            // A worker returns only when the queue is empty, so on closing, which clears the
            // queue, it stops at once.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const int inHand = ++m_inHand;
        int peak = m_peakInHand.load();
        // Raises the recorded peak to inHand with compare-exchange, retrying until the exchange
        // succeeds or another thread has stored a value at least as high.
        while (inHand > peak && !m_peakInHand.compare_exchange_weak(peak, inHand)) {
        }
        if (watermarks)
            view.history().loadSnapshot(*watermarks);
        TBatchJobResult result = processBatchJob(view, job);
        --m_inHand;
        const bool written = result.files != nullptr;
        {
            const std::lock_guard lock(m_mutex);
            --m_busy;
            m_workerFreed = true;
            // A written result counts as waiting for the disk until the syncer delivers it; a
            // failed one is reported at once.
            if (written)
                ++m_awaitingSync;
            else
                m_results.push_back(std::move(result));
        }
        if (written)
            m_syncer.add(std::move(result));
        m_resultReady.notify_all();
    }
}
