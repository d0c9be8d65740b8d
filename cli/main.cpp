// folian-cli: scripting and inspection of catalogues.
#include "CliSupport.h"
#include "Command.h"

#include "store/CatalogArchive.h"
#include "store/FileSet.h"
#include "common/Prompter.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace folian::cli {
namespace {

// Messages go to stderr; questions take their default answer; a password is
// read from the terminal without echo when there is one.
class CliPrompter final : public Prompter {
    // A question about a catalogue separates its path by LF CR LF CR, as
    // message boxes show it; a terminal needs only the line breaks.
    static QString plain(QString text) { return text.remove(QLatin1Char('\r')); }

public:
    // Prints the question to stderr and returns the default at once, so a script is never held
    // waiting for an answer.
    Answer ask(const QString& text, Buttons, Answer defaultAnswer) override
    {
        err(plain(text) + QLatin1Char('\n'));
        return defaultAnswer;
    }
    // Messages of every severity go to stderr the same way, keeping stdout for command output.
    void message(const QString& text, Severity) override { err(plain(text) + QLatin1Char('\n')); }
    std::optional<QString> askPassword(const QString& text) override
    {
        // Without a terminal on stdin, nothing is printed and nothing is read, so piped input is
        // not taken as a password.
        if (!::isatty(STDIN_FILENO))
            return std::nullopt;
        err(plain(text) + QLatin1Char(' '));
        termios old{};
        // Echo is changed only when the terminal attributes could be read, and only then restored.
        const bool haveTerm = ::tcgetattr(STDIN_FILENO, &old) == 0;
        if (haveTerm) {
            termios quiet = old;
            // Clearing ECHO keeps the typed password from showing on the screen.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
        std::string line;
        const bool got = static_cast<bool>(std::getline(std::cin, line));
        // The old settings are restored even when getline failed or hit end of input.
        if (haveTerm)
            ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
        // The Enter key was not echoed, so the newline is written here instead.
        err(QStringLiteral("\n"));
        // End of input or an empty line counts as no password.
        if (!got || line.empty())
            return std::nullopt;
        return QString::fromStdString(line);
    }
};

// Builds the general help from the command table, listing each command's name, synopsis and
// summary.
void printHelp()
{
    QString text = QStringLiteral("Usage: folian-cli COMMAND [ARGUMENTS]\n\n"
                                  "Scripting and inspection of Folian catalogues.\n\nCommands:\n");
    for (const Command& c : commands())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(QLatin1String(c.name), QLatin1String(c.synopsis), QLatin1String(c.summary));
    text += QStringLiteral("\n'folian-cli COMMAND --help' describes one command; "
                           "'folian-cli --version' prints the version.\n"
                           "Exit codes: 0 success, 1 failure, 2 wrong command line.\n\n"
                           "The password of an encrypted catalogue comes from --password PW (which every\n"
                           "local user can see in the process list), --password-file F (its first line;\n"
                           "'-' reads the standard input) or the environment variable %1; without one\n"
                           "the built-in catalogue password is used.  When none fits, it is asked for on\n"
                           "the terminal, if there is one.\n"
                           "Branch names with control characters are refused; in output, control\n"
                           "characters are shown as \\xHH.\n").arg(QLatin1String(kPasswordVariable));
    out(text);
}

void printCommandHelp(const Command& c)
{
    out(QStringLiteral("Usage: folian-cli %1 %2\n\n%3\n").arg(QLatin1String(c.name), QLatin1String(c.synopsis), QLatin1String(c.summary)));
    // details may be null or empty; in that case only the usage line and summary are printed.
    if (c.details && *c.details)
        out(QStringLiteral("\n%1\n").arg(QString::fromUtf8(c.details)));
}

} // namespace
} // namespace folian::cli

int main(int argc, char** argv)
{
    using namespace folian::cli;
    // Converting descriptions lays out documents, which needs the font
    // database of a GUI application; it never shows a window.
    // (text works on documents only for a branch: TOOL CATALOGUE PATH.)
    const bool documents = argc > 1
        && (std::strcmp(argv[1], "convert") == 0 || (std::strcmp(argv[1], "text") == 0 && argc > 4));
    // The offscreen platform has to be set before the application object below is created. For
    // example, "text sort cat.fln A/B" has argc 5 > 4 and gets it, while "text sort file.txt" does
    // not.
    if (documents)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Both kinds are owned through the QCoreApplication base and live until main returns.
    std::unique_ptr<QCoreApplication> app(documents ? new QGuiApplication(argc, argv)
                                                    : new QCoreApplication(argc, argv));
    // These names are set before any command runs, so anything keyed by them, such as QSettings,
    // uses them.
    QCoreApplication::setOrganizationName(QStringLiteral("Haldor"));
    QCoreApplication::setApplicationName(QStringLiteral("FoliAn"));
    CliPrompter prompter;
    // The prompter is installed globally and is reset to null before it goes out of scope.
    folian::setPrompter(&prompter);

    // mid(1) drops the program name, leaving the verb first.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        printHelp();
        // An empty command line prints the help but still exits with the usage code.
        return ExitUsage;
    }
    const QString verb = args.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("-h") || verb == QLatin1String("help")) {
        // "help NAME" prints that command's help; an unknown NAME falls through to the general
        // help, still with ExitOk.
        if (!args.isEmpty())
            for (const Command& c : commands())
                if (args.first() == QLatin1String(c.name)) {
                    printCommandHelp(c);
                    return ExitOk;
                }
        printHelp();
        return ExitOk;
    }
    if (verb == QLatin1String("--version")) {
        out(QStringLiteral("folian-cli %1\n").arg(QLatin1String(FOLIAN_VERSION)));
        return ExitOk;
    }
    for (const Command& c : commands()) {
        if (verb != QLatin1String(c.name))
            continue;
        // --help or -h anywhere among a command's arguments prints its help instead of running it.
        if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
            printCommandHelp(c);
            return ExitOk;
        }
        int rc = ExitFailed;
        try {
            // Working copies that earlier runs left and no process holds go.
            try {
                // The sweep runs before every command. Its failure is swallowed, so the command
                // meets and reports the problem itself.
                folian::SweepWorkingFolder();
            } catch (const folian::StoreError&) {
                // The command reports a working folder it cannot use.
            }
            rc = c.run(args);
        } catch (const UsageError& e) {
            err(QStringLiteral("folian-cli %1: %2\nUsage: folian-cli %1 %3\n")
                    .arg(verb, e.message, QLatin1String(c.synopsis)));
            rc = ExitUsage;
        } catch (const folian::ArchiveFailed& e) {
            // An archive failure gets its detail in parentheses on a second line.
            err(QStringLiteral("folian-cli %1: %2\n(%3)\n").arg(verb, e.message(), e.detail()));
            rc = ExitFailed;
        } catch (const folian::StoreError& e) {
            err(QStringLiteral("folian-cli %1: %2\n").arg(verb, e.message()));
            rc = ExitFailed;
        } catch (const std::exception& e) {
            err(QStringLiteral("folian-cli %1: %2\n").arg(verb, QString::fromLocal8Bit(e.what())));
            rc = ExitFailed;
        }
        // The global prompter is cleared before the local CliPrompter is destroyed.
        folian::setPrompter(nullptr);
        return rc;
    }
    // A verb matching no command name is a usage error.
    err(QStringLiteral("folian-cli: unknown command \"%1\" (see folian-cli --help)\n").arg(verb));
    return ExitUsage;
}
