#pragma once
// The user's own words for the spelling check: a UTF-8 text file with one
// word a line, in the user's data folder, shared by every dictionary.
//
// Each change re-reads the file first and writes it back atomically, so two
// running editors adding words lose none of each other's.
#include <QSet>
#include <QString>
#include <QStringList>

namespace folian::spelling {

class PersonalWordList {
public:
    // The list in the file at path (it need not exist yet).
    explicit PersonalWordList(QString path = defaultPath());

    // "<data>/Haldor/FoliAn/personal-words.txt" in the user's data folder.
    static QString defaultPath();
    // Longest word kept, and the most words and bytes read from the file.
    static constexpr int kMaxWordLength = 100;
    static constexpr int kMaxWords = 100000;
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    QString path() const { return path_; }

    // Reads the file: a missing file is an empty list.  False (with
    // errorString()) when it exists but cannot be read, or only in part (past
    // the limits); what was read is kept.  Blank and over-long lines are
    // left out.
    bool load();
    QStringList words() const;  // sorted
    bool contains(const QString& word) const { return words_.contains(word); }

    // Adds or removes a word and writes the file.  False (with
    // errorString()) when the file could not be read whole or written; the
    // change is then kept for this session only and the file is left as it
    // was.  A word that is blank, too long or holds a
    // line break is refused.
    bool add(const QString& word);
    bool remove(const QString& word);
    static bool acceptable(const QString& word);

    QString errorString() const { return error_; }

private:
    bool readFile(QSet<QString>& into);
    bool writeFile();

    QString path_;
    QSet<QString> words_;
    QString error_;
};

} // namespace folian::spelling
