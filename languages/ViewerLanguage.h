#pragma once
// The viewer's interface language: a language file's keys put into the
// keyed interface texts the viewer's windows read (common/InterfaceTexts.h),
// the version check, and the entries of the Language menu.
//
// A language file names the viewer's texts by short fixed keys (mma1, tb8,
// m39, ...); each key has one or more targets, the interface texts of the
// controls it captions, some with a fixed suffix or without their "&".  When
// a key is missing, its targets either become empty or keep their current
// text, key by key as the table in ViewerLanguage.cpp says.  Texts set by
// one file stay until another file sets them, so switching between files
// that lack "kept" keys leaves the previous file's texts.
#include "languages/LanguageFile.h"
#include "languages/LanguageFolders.h"

#include <QString>
#include <vector>

namespace folian::lang {

// One item of the Language menu.
struct LanguageMenuEntry {
    QString caption;  // "&German (GER)"
    QString fileName; // "FolianGER.lng"
    bool enabled = true;
    bool checked = false;
};

struct AppliedLanguage {
    // The file was made for another version of the viewer (message m51).
    bool versionMismatch = false;
    // The file has no section "Versions", only the older "Version".
    bool oldVersionSection = false;
    // The Language menu from the section "All languages".
    std::vector<LanguageMenuEntry> menu;
};

// Puts the file's texts into the interface texts.  currentFile is the
// file's name (checks its own menu entry); programVersion the running
// viewer's version ("6.4.0"), whose major.minor the file's "Folian viewer"
// must equal.
AppliedLanguage applyLanguage(const LanguageFile& file, const QString& currentFile,
                              const QString& programVersion, const LanguageFolders& folders);

// The menu when no language file is in use: one entry per "*.lng" file of
// the language folders with its LanguageENG; "English" is checked.
std::vector<LanguageMenuEntry> buildLanguageMenu(const LanguageFolders& folders);

// The messages the viewer may need before its windows exist (opening the
// command line's catalogue).  Reads only the Messages section.
void loadEarlyMessages(const LanguageFile& file);

// The file a menu entry or a name stands for: ".lng" appended when its
// extension is another.
QString languageFileNameOf(const QString& baseOrName);

// "v" + major.minor of a version ("6.4.0" -> "v6.4").
QString majorMinorLabel(const QString& version);

// Every key the viewer reads, as (section, key), in the order it applies
// them: the template of a complete language file.
std::vector<std::pair<QString, QString>> viewerLanguageKeys();

} // namespace folian::lang
