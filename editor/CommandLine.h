#pragma once
// The editor's command line: a catalogue path and the switches "/nosplash",
// "/min", "/nocat", "/lng:" + three letters, "/tray", plus --help and
// --version.  Switches are matched without regard to case, anywhere in a
// parameter ("/nosplash/min" is both).
//
// A path on this system starts with '/' and may hold a switch's letters, so
// a parameter that names a catalogue file (".fln" or ".flz") or an existing
// file is a path, never switches: "/home/min/a.fln" is not "/min".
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
    // The parameter holds a switch (and names no file).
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
