// folian-cli archive: the entries of a compressed catalogue, and their soundness.
#include "CliSupport.h"
#include "Command.h"

#include "store/CatalogLimits.h"
#include "store/TextLimits.h"
#include "store/archive/ZLBArchive.h"

namespace folian::cli {
namespace {

// Zero-padded to eight hex digits, e.g. 0x1a gives "0000001a".
QString hex8(quint32 v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')); }

// Opens the archive; a damaged one is a failure with the archiver's text.
void openArchive(TZLBArchive& a, const QString& path)
{
    try {
        a.OpenArchive(path);
    } catch (const ZLBArchiveError& e) {
        // The archiver's error becomes a std::runtime_error whose text is prefixed with the
        // archive path.
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, e.text()).toStdString());
    }
}

int list(const QString& path)
{
    TZLBArchive a;
    openArchive(a, path);
    QString text;
    for (int i = 0; i < a.FileCount(); ++i) {
        const TZLBEntry e = a.GetEntry(i);
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                    .arg(i)
                    .arg(escapeControls(e.storedPath() + e.fileName()))
                    .arg(e.size)
                    .arg(e.storedSize)
                    .arg(e.stored ? QStringLiteral("stored") : QStringLiteral("zlib"))
                    .arg(e.level)
                    .arg(hex8(e.crc))
                    .arg(e.offset);
    }
    out(text);
    return ExitOk;
}

int verify(const QString& path)
{
    TZLBArchive a;
    try {
        // Unlike list, a failed opening is reported on stdout as a problem line with exit 1, not
        // thrown.
        a.OpenArchive(path);
    } catch (const ZLBArchiveError& e) {
        out(QStringLiteral("problem: %1\n").arg(e.text()));
        return ExitFailed;
    }
    QString text;
    int bad = 0;
    for (int i = 0; i < a.FileCount(); ++i) {
        const TZLBEntry e = a.GetEntry(i);
        QStringList problems;
        const QString name = TZLBArchive::EntryNameProblem(e);
        if (!name.isEmpty())
            problems << QStringLiteral("would not be unpacked: %1").arg(name);
        // Shifting by 20 turns the byte limit into MiB for the message.
        if (qint64(e.size) > kMaxUnpackedFileSize)
            problems << QStringLiteral("is larger than the %1 MiB a catalogue file may be").arg(kMaxUnpackedFileSize >> 20);
        if (!a.VerifyEntry(i))
            problems << QStringLiteral("is damaged");
        for (const QString& p : problems)
            text += QStringLiteral("problem: entry %1 (%2) %3\n").arg(i).arg(escapeControls(e.storedPath() + e.fileName()), p);
        // bad counts entries, not problems. An entry with three problems adds one.
        bad += problems.isEmpty() ? 0 : 1;
    }
    // The OK line appears only when no entry had any problem. All the text is written in one call
    // at the end.
    if (bad == 0)
        text += QStringLiteral("OK: %1 entries\n").arg(a.FileCount());
    out(text);
    return bad == 0 ? ExitOk : ExitFailed;
}

int runArchive(const QStringList& argv)
{
    // No options are accepted, so any "--x" argument is a UsageError.
    const Args args = parseArgs(argv, {});
    if (args.positional.size() != 2)
        throw UsageError(QStringLiteral("Give \"list\" or \"verify\" and one archive file."));
    const QString& what = args.positional.at(0);
    if (what == QLatin1String("list"))
        return list(args.positional.at(1));
    if (what == QLatin1String("verify"))
        return verify(args.positional.at(1));
    throw UsageError(QStringLiteral("Unknown archive command \"%1\".").arg(what));
}

} // namespace

extern const Command cmdArchive = {
    "archive", "list|verify FILE",
    "Lists the entries of an archive (.flz), or verifies it; verify exits 0 only when all holds.",
    "list prints one line per entry, TAB-separated: index, stored path and name,\n"
    "size, stored size, 'zlib' or 'stored', compression level, CRC-32 (hex), data offset.\n"
    "verify checks the archive's checksum, inflates every entry to compare its CRC-32,\n"
    "and reports every entry whose name or size unpacking would refuse (empty names,\n"
    "\".\" and \"..\", path separators, control characters, absolute or escaping stored\n"
    "paths, more than 1 GiB).  Control characters in names are shown as \\xHH.",
    runArchive,
};

} // namespace folian::cli
