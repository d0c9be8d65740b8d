// folian-cli import-note: a branch's description from a file of any type
// the editor imports (rich text, text, HTML, word-processor documents).
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/DescriptionImport.h"
#include "store/StoreError.h"

#include <csignal>
#include <iterator>

namespace folian::cli {
namespace {

volatile std::sig_atomic_t g_stopAsked = 0;

extern "C" void askStop(int) { g_stopAsked = 1; }

// While it lives, an interrupt (Ctrl+C), hang-up or termination stops the
// word processor with every process it started (they run in a process group
// of their own, which the terminal's signals do not reach) instead of
// leaving them running after the program has gone.
class StopOnSignals {
public:
    StopOnSignals()
    {
        struct sigaction action = {};
        action.sa_handler = askStop;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~StopOnSignals()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
    static bool keepGoing() { return !g_stopAsked; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[std::size(kSignals)];
};

int runImportNote(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("password"), QStringLiteral("password-file"), QStringLiteral("branch-password")});
    if (args.positional.size() != 3)
        throw UsageError(QStringLiteral("Give the catalogue file, the branch's path and the file to import."));
    // The file is read (and converted) before the catalogue is opened: a
    // failure leaves everything as it was.
    QByteArray rtf;
    {
        const StopOnSignals stop;
        try {
            rtf = descr::importDescription(args.positional.at(2), &StopOnSignals::keepGoing);
        } catch (const WorkCancelled&) {
            throw StoreError(QStringLiteral("The conversion was interrupted; nothing was changed."));
        }
    }
    EditedCatalogue c(args.positional.first(), cataloguePassword(args));
    const BranchRecord record = c.editableBranch(args.positional.at(1), args.value(QStringLiteral("branch-password"))).record;
    c.catalog.Table->setOpis(record.cID, rtf);
    c.doc.markChanged(ChangeFlag::Opis);
    return c.save() ? ExitOk : ExitFailed;
}

} // namespace

extern const Command cmdImportNote = {
    "import-note", "FILE PATH SOURCE [--branch-password PW] [--password PW | --password-file F]",
    "Replaces the description of the branch at PATH with the file SOURCE.",
    "SOURCE is read by its extension: HTML (\"htm\" anywhere in it) through the\n"
    "document model, .doc, .docx and .odt converted by LibreOffice Writer (package\n"
    "libreoffice-writer) run headless, anything else as rich text (kept byte for\n"
    "byte) or, when it is not RTF, as plain text (UTF-8, else windows-1252).  Files\n"
    "over 64 MB are refused.  A branch protected from editing, or inside a closed\n"
    "branch, needs the password (--branch-password).  Interrupted (Ctrl+C) while\n"
    "converting, it stops the word processor, changes nothing and exits with 1.",
    runImportNote,
};

} // namespace folian::cli
