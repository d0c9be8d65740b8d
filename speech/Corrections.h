#pragma once
// Pronunciation corrections collected while reading: each entry is a word
// the user double-clicked, with the reading that makes the engine say it
// right, its place in the description, and whether the rewrite touches only
// that place or every occurrence.
#include <QList>
#include <QString>

class QTextDocument;

namespace folian::speech {

enum class CorrScope { OnlyThisEntry = 0, AllEntries = 1 };

struct TCorrEntry {
    QString text; // word "=" reading
    int position = 0;
    CorrScope scope = CorrScope::OnlyThisEntry;

    QString word() const { return text.section(u'=', 0, 0); }
    QString reading() const
    {
        const qsizetype eq = text.indexOf(u'=');
        return eq < 0 ? QString() : text.mid(eq + 1);
    }
};

class TCorrArr {
public:
    // A double-click while reading: the selected text and where it starts.
    // Blank selections are not collected.  Returns false when nothing was added.
    bool collect(const QString& selectedText, int selectionStart);
    void sortByPosition();
    void clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    int size() const { return int(entries_.size()); }
    const TCorrEntry& at(int i) const { return entries_[i]; }
    const QList<TCorrEntry>& entries() const { return entries_; }
    void remove(int i) { entries_.removeAt(i); }
    // The reading typed for entry i (blanks around it dropped).
    void applyReading(int i, const QString& readAs);
    void setScope(int i, CorrScope scope) { entries_[i].scope = scope; }

private:
    QList<TCorrEntry> entries_;
};

// Rewrites doc with the entries (kept in position order): entries of scope
// "only this entry" replace their own occurrence, last first so earlier
// places stay valid, and only where the word is still found; entries of
// scope "all entries" then replace every whole-word occurrence ignoring
// case.  The characters' formatting is kept.  Returns the number of
// replacements.
int makeAllChanges(QTextDocument& doc, const QList<TCorrEntry>& entries);

} // namespace folian::speech
