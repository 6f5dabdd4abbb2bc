/*
 * Benchmarks the metadata text path: building an attribute document from file facts and raw EXIF
 * items, expanding macro text against it, and building a renamed file name. makeDocument fills the
 * caller's TPropertyItems and returns a document built from them. Each benchmark keeps those items
 * alive for its whole run.
 */
#include "imaging/propertyitems.h"
#include "metadata/attributedocument.h"
#include "metadata/macroexpander.h"
#include "metadata/renametemplate.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TXmlDocument> makeDocument(TPropertyItems& items)
{
    TAttributeFileFacts facts;
    facts.path = QStringLiteral("/photos/2008/summer/IMG_0001.JPG");
    facts.typeDescription = QStringLiteral("JPEG image");
    facts.size = 4567890;
    facts.modified = QDateTime(QDate(2009, 3, 4), QTime(5, 6, 7));
    facts.accessed = facts.created = facts.modified;
    facts.width = 6000;
    facts.height = 4000;
    facts.carriesExif = true;
    QList<TRawPropertyItem> raw;
    // Each of the five tags gets the same ASCII text. The length 17 is the 16 visible characters
    // plus the terminating NUL.
    for (quint32 tag : {271u, 272u, 305u, 270u, 33432u})
        raw.append({tag, ptAscii, QByteArray("Some camera text\0", 17)});
    // The 19-character date and time plus its NUL make 20 bytes.
    raw.append({36867, ptAscii, QByteArray("2008:07:14 13:45:10\0", 20)});
    // Each rational item carries 8 bytes, room for one value's two 4-byte parts.
    raw.append({33434, ptRational, QByteArray("\x01\0\0\0\xfa\0\0\0", 8)});
    raw.append({33437, ptRational, QByteArray("\x1c\0\0\0\x0a\0\0\0", 8)});
    items.setItems(raw);
    auto document = buildAttributeDocument(facts, items);
    setAttributeIndex(*document, 12);
    return document;
}

void BM_BuildAttributeDocument(benchmark::State& state)
{
    TPropertyItems items;
    // Called only to fill items. Its document is discarded, and the timed build uses sparser facts
    // with just a path and the EXIF flag.
    makeDocument(items);
    TAttributeFileFacts facts;
    facts.path = QStringLiteral("/photos/IMG_0001.JPG");
    facts.carriesExif = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildAttributeDocument(facts, items));
}
BENCHMARK(BM_BuildAttributeDocument);

void BM_ExpandMacros(benchmark::State& state)
{
    TPropertyItems items;
    const auto document = makeDocument(items);
    // The text mixes several macro forms, with and without a format part, so one expansion
    // exercises each kind.
    const QString text = QStringLiteral("\u00a9 {EXIF|Make} {Camera|Model} {EXIF|DateTimeOriginal|yyyy-mm-dd} "
                                        "{EXIF|ExposureTime} {EXIF|FNumber} #{FILE|Index|###|1} {FILE|Size|ss}");
    for (auto _ : state)
        benchmark::DoNotOptimize(expandMacros(text, *document));
}
BENCHMARK(BM_ExpandMacros);

void BM_BuildRenamedName(benchmark::State& state)
{
    TPropertyItems items;
    const auto document = makeDocument(items);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildRenamedName(QStringLiteral("yyyy-mm-dd_\"{Camera|Model}\"_###"),
                                                  QStringLiteral("IMG_0001.JPG"), *document, ncLower, ncAsIs, true, 1, 1));
}
BENCHMARK(BM_BuildRenamedName);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
