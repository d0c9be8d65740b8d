#pragma once
// Spelling of words by Hunspell dictionaries.
//
// The checker has a chosen language (its main dictionary).  A word written
// in another script than the main dictionary's is checked by an installed
// dictionary of that script when there is one (English for Latin words in a
// Russian text) and is taken as right when there is none.  The user's
// personal words and the words ignored in this session are always right.
// Results are cached per word; one checker serves every editor of a program.
#include "PersonalWordList.h"
#include "SpellDictionaries.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>

namespace folian::spelling {

class HunspellDictionary;

class SpellChecker : public QObject {
    Q_OBJECT
public:
    // installed: the dictionaries to choose from; personal: the user's list
    // (not owned; may be nullptr).
    explicit SpellChecker(QList<Dictionary> installed = findDictionaries(), PersonalWordList* personal = nullptr,
                          QObject* parent = nullptr);
    ~SpellChecker() override;

    QList<Dictionary> installed() const { return installed_; }

    // Chooses the main dictionary ("ru_RU", "de", "en-US"); an empty or
    // unknown language chooses the default for systemLocale.  False when no
    // dictionary could be loaded: every word is then right.
    bool setLanguage(const QString& language, const QString& systemLocale = {});
    QString language() const;  // of the loaded main dictionary, or empty
    bool hasDictionary() const { return main_ != nullptr; }

    // True for a right word, and for every word while there is no
    // dictionary for its script.
    bool isCorrect(const QString& word) const;
    // Suggestions for a wrong word, best first, at most max.
    QStringList suggestions(const QString& word, int max = 8) const;

    // "Ignore all": right for the rest of this session.
    void ignore(const QString& word);
    // Adds to the personal list (written at once).  False when the list
    // could not be written; the word is then right for this session.
    bool addToPersonal(const QString& word);
    bool removeFromPersonal(const QString& word);
    PersonalWordList* personalList() const { return personal_; }

Q_SIGNALS:
    // The verdict of `word` changed (ignored, personal), or of every word
    // when it is empty (language, a removed personal word): marks shown must
    // be redone.
    void changed(const QString& word);

private:
    HunspellDictionary* dictionaryOfWord(const QString& word) const;
    HunspellDictionary* load(const Dictionary& d) const;

    QList<Dictionary> installed_;
    PersonalWordList* personal_;
    HunspellDictionary* main_ = nullptr;
    // Loaded dictionaries by language; loaded on first need.
    mutable std::map<QString, std::unique_ptr<HunspellDictionary>> loaded_;
    mutable std::map<Script, HunspellDictionary*> byScript_;
    QSet<QString> ignored_;
    mutable QHash<QString, bool> verdicts_;
};

} // namespace folian::spelling
