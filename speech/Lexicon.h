#pragma once
// The engine's own dictionary: words and the text read in their place,
// applied to what is spoken before it reaches the synthesiser.  Words match
// whole and ignoring case.
#include "DictionaryFile.h"

#include <QHash>

namespace folian::speech {

class Lexicon {
public:
    QList<WordReading> pairs() const { return pairs_; }
    // A later pair for the same word (ignoring case) replaces the earlier one.
    void setPairs(const QList<WordReading>& pairs);
    bool isEmpty() const { return pairs_.isEmpty(); }

    QString apply(const QString& text) const;

    // The lexicon's file, rewritten whole (atomically).  Returns an error
    // text, empty on success.
    QString save(const QString& path) const;
    // Loads a dictionary file; malformed lines are skipped.
    DictionaryContents load(const QString& path);

private:
    QList<WordReading> pairs_;
    QHash<QString, QString> byWord_; // lower-case word -> reading
};

} // namespace folian::speech
