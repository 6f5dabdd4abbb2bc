/*
 * Times saving and loading a TXmlDocument in two shapes: one 1.5 MB binary value, and 100 groups
 * of 100 floats, each float with an integer attribute. The builders return heap documents that the
 * run helpers delete: runSave after its loop, runLoad right after serialising once. Throughput is
 * reported as serialised bytes.
 */
#include "platform/xmldocument.h"

#include <benchmark/benchmark.h>

// Two shapes of document the program handles: a library holding one large
// picture (Base64 dominates) and a settings-like file of many small values.

static TXmlDocument* pictureDocument()
{
    auto* doc = new TXmlDocument(QStringLiteral("wmk.xml"));
    // The i / 251 term shifts the 256-byte cycle of 7i, so the bytes do not simply repeat every
    // 256; for example, i = 300 gives (2100 + 1) & 255 = 53.
    QByteArray data(1500001, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 251) & 0xFF);
    TXmlNode* picture = doc->root()->nodeNew(QStringLiteral("Watermark0"))->nodeNew(QStringLiteral("Picture"));
    picture->writeAttributeInt64(QStringLiteral("DataSize"), data.size());
    picture->writeBinary(QStringLiteral("Data"), data);
    return doc;
}

static TXmlDocument* settingsDocument()
{
    auto* doc = new TXmlDocument(QStringLiteral("Settings"));
    for (int g = 0; g < 100; ++g) {
        TXmlNode* group = doc->root()->nodeNew(QStringLiteral("Group%1").arg(g));
        for (int i = 0; i < 100; ++i) {
            // Ten thousand values in all; group 3, item 5 holds 305.75.
            TXmlNode* n = group->writeFloat(QStringLiteral("Value%1").arg(i), g * 100.25 + i);
            n->writeAttributeInteger(QStringLiteral("Index"), i);
        }
    }
    return doc;
}

static void runSave(benchmark::State& state, TXmlDocument* doc)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = doc->saveToBytes();
        // Summed over every iteration so that SetBytesProcessed can report throughput.
        bytes += out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(bytes);
    delete doc;
}

static void runLoad(benchmark::State& state, TXmlDocument* doc)
{
    // Serialised once, outside the loop, and the source is freed before timing, so each iteration
    // measures only parsing into a fresh document.
    const QByteArray in = doc->saveToBytes();
    delete doc;
    for (auto _ : state) {
        TXmlDocument back;
        benchmark::DoNotOptimize(back.loadFromBytes(in));
    }
    // Each iteration parses the same input, so the processed total is its length times the
    // iteration count.
    state.SetBytesProcessed(state.iterations() * in.size());
}

static void BM_SavePicture(benchmark::State& state) { runSave(state, pictureDocument()); }
static void BM_LoadPicture(benchmark::State& state) { runLoad(state, pictureDocument()); }
static void BM_SaveSettings(benchmark::State& state) { runSave(state, settingsDocument()); }
static void BM_LoadSettings(benchmark::State& state) { runLoad(state, settingsDocument()); }
BENCHMARK(BM_SavePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
