#pragma once
// The editor's command line: a catalogue path and the switches "/nosplash",
// "/min", "/nocat", "/lng:" + three letters, "/tray", plus --help and
// --version.  Switches are matched without regard to case.
//
// A path on this system starts with '/', so a switch must be the whole
// parameter (or, for "/lng:", its beginning); "/home/min/a.fln" is a path,
// not "/min".
#include <QString>
#include <QStringList>

namespace folian {

struct CommandLine {
    QStringList parameters; // without the program name
    bool noSplash = false;
    bool minimised = false;
    bool noCatalogue = false;
    bool tray = false;
    bool help = false;
    bool version = false;
    QString languageCode;   // the three letters after "/lng:", as given
    QString catalogue;      // the first parameter when it is no switch

    static CommandLine parse(const QStringList& argumentsWithoutProgram);
    static bool isSwitch(const QString& parameter);
    static QString helpText();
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
