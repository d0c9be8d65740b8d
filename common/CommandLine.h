#pragma once
// The programs' command line: a catalogue path and switches, plus --help and
// --version.  The editor knows "/nosplash", "/min", "/nocat", "/lng:" + three
// letters and "/tray"; the viewer "/lng:", "/max", "/min", "/tray", "/nocat"
// and "/nosl".  Switches are matched without regard to case, anywhere in a
// parameter ("/nosplash/min" is both).
//
// A path on this system starts with '/' and may hold a switch's letters, so
// a parameter that names a catalogue file (".fln" or ".flz") or an existing
// file is a path, never switches: "/home/min/a.fln" is not "/min".
#include <QString>
#include <QStringList>

#include <optional>

namespace folian {

struct CommandLine {
    enum class Program { Editor, Viewer };

    QStringList parameters; // without the program name
    bool noSplash = false;
    bool minimised = false;
    bool noCatalogue = false;
    bool tray = false;
    bool maximised = false;     // viewer: "/max"
    bool noLinkHints = false;   // viewer: "/nosl", no link targets in the status bar
    bool help = false;
    bool version = false;
    QString languageCode;   // the three letters after "/lng:", as given
    QString catalogue;      // the first parameter when it is no switch

    static CommandLine parse(const QStringList& argumentsWithoutProgram, Program program = Program::Editor);
    // The parameter holds a switch of the program (and names no file).
    static bool isSwitch(const QString& parameter, Program program = Program::Editor);
    static QString helpText(Program program = Program::Editor);
    // --help and --version, answered before any window exists: prints the
    // help or "<command> <version>" and gives the exit code; nothing when
    // neither was asked for.
    static std::optional<int> answerInfoRequest(int argc, char** argv, Program program, const char* version);
};

// The catalogue to open at start: folder (with trailing separator, or empty
// for the current folder) and file name.  Empty name: open nothing.
struct FirstCatalogue {
    QString folder;
    QString name;
    bool isEmpty() const { return name.isEmpty(); }
};

FirstCatalogue chooseFirstCatalogue(bool firstRun, const CommandLine& cmd, const QString& tutorialPath,
                                    const QString& lastOpenPath, const QString& lastOpenName,
                                    const QString& currentFolder);

} // namespace folian
