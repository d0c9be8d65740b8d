// Fuzzes the RTF reader, the writer on what it read, and the plain-text
// extractor.  Whatever the input, reading ends, and what the writer makes of
// the document reads back with the same text.
#include "descriptions/RtfFormat.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/RtfReader.h"
#include "descriptions/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Documents need the font database, which needs an application object.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_rtfreader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)folian::rtfToPlainText(bytes);

    QTextDocument doc;
    folian::readRtf(bytes, &doc);
    const QByteArray written = folian::writeRtf(doc);
    if (folian::writeRtf(doc) != written)
        std::abort();
    QTextDocument again;
    folian::readRtf(written, &again);
    // The round trip keeping the text is checked when asked for
    // (FOLIAN_FUZZ_ROUNDTRIP=1, as the soak runs do); the short runs of the
    // test suite look for crashes and undefined behaviour. On a difference
    // both texts go to the log before the run stops.
    static const bool roundTrip = qEnvironmentVariableIsSet("FOLIAN_FUZZ_ROUNDTRIP");
    if (roundTrip && folian::documentText(again) != folian::documentText(doc)) {
        std::fprintf(stderr, "read:    [%s]\nreread:  [%s]\n", qPrintable(folian::documentText(doc)),
                     qPrintable(folian::documentText(again)));
        std::abort();
    }
    return 0;
}
