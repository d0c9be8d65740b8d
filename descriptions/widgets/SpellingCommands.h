#pragma once
// Spelling in the description editors: misspelled words marked as the user
// types (the setting SpellAsYouType, command optSpellAsYouType), the word's
// suggestions, "Ignore all" and "Add to dictionary" at the head of the
// editor's context menu, and the spelling dialog for the description or its
// selection (optSpelling).  One checker serves both editors; its language is
// the setting SpellLanguage and its personal words are the user's list.
// The dictionaries are loaded when first needed.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QPoint;

namespace folian {

class DescriptionContext;
class DescriptionEdit;
class Settings;

namespace spelling {
class PersonalWordList;
class SpellChecker;
class SpellingMarks;
}

class SpellingCommands : public QObject {
    Q_OBJECT
public:
    SpellingCommands(DescriptionContext* ctx, Settings& settings);
    ~SpellingCommands() override;

    // Marks the editor's descriptions as they are shown and edited.
    void watchEditor(DescriptionEdit* e);
    // Puts the items for the misspelled word at pos (viewport coordinates)
    // of e at the head of menu, after taking away those of the last time.
    void addContextItems(QMenu* menu, DescriptionEdit* e, const QPoint& pos);

    spelling::SpellChecker* checker();

    void optSpellingClick();
    void optSpellAsYouTypeClick(bool on);

private:
    void remark(DescriptionEdit* e);
    bool marking(const DescriptionEdit* e) const;

    DescriptionContext* ctx_;
    Settings& settings_;
    std::unique_ptr<spelling::PersonalWordList> personal_;
    std::unique_ptr<spelling::SpellChecker> checker_;
    QHash<DescriptionEdit*, spelling::SpellingMarks*> marks_;
    QList<QPointer<QAction>> contextItems_;
};

} // namespace folian
