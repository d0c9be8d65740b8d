#pragma once
// Interface texts by key.
//
// Every caption, hint, question and message the programs show is a keyed
// text: the section and key a language file names it by, and its built-in
// English wording.  tx() gives the text in the interface language: the value
// a loaded language file holds for that section and key, else the built-in
// one.  Language files are INI files keyed by short fixed names (shared by
// every program's interface, and what the language tools write), so the
// texts are keyed the same way in the code rather than by their English
// source text: a file can replace any one of them, a missing key keeps the
// built-in text, and the list of keys is the template a translator fills.
//
// Command captions and hints are keyed by the command's name (section
// "Commands", key the name; section "Hints", key the name); other texts
// are declared as Text constants beside the code that shows them.
#include <QString>

namespace folian {

struct Text {
    const char* section;
    const char* key;
    const char* english;
};

// The text in the interface language.
QString tx(const Text& text);
QString tx(const char* section, const char* key, const char* english);

class InterfaceTexts {
public:
    // Replaces the loaded texts by those of a language file (INI form).
    // False when the file cannot be read; the texts are then unchanged.
    static bool load(const QString& path);
    // One replacement text (a language file's entry).
    static void set(const QString& section, const QString& key, const QString& text);
    // Back to the built-in texts.
    static void clear();
};

} // namespace folian
