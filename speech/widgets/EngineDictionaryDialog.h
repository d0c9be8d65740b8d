#pragma once
// The engine's dictionary: words and what to read in their place, applied
// to all text before it is spoken.  Pairs can be typed, listened to,
// deleted, and taken over from a dictionary file the correction window
// wrote.  OK keeps the changes (and writes the lexicon's file when it has
// one); Cancel drops them.
#include "speech/Lexicon.h"

#include <QDialog>

class QTableWidget;
class QPushButton;

namespace folian::speech {

class SpeechEngine;

class EngineDictionaryDialog final : public QDialog {
    Q_OBJECT
public:
    // lexicon is changed on OK and saved to lexiconFile when that is not
    // empty; engine (may be null) says a reading when asked.
    EngineDictionaryDialog(Lexicon& lexicon, const QString& lexiconFile, SpeechEngine* engine,
                           QWidget* parent = nullptr);

    // The pairs as edited, blank rows left out.
    QList<WordReading> pairs() const;
    void addPair(const WordReading& pair);
    // Adds the pairs of a dictionary file; returns the number of lines skipped.
    int importFile(const QString& path);

    void accept() override;

private:
    void addRow();
    void deleteRow();
    void importClicked();
    void listen();
    void updateButtons();

    Lexicon& lexicon_;
    QString file_;
    SpeechEngine* engine_;
    QTableWidget* table_;
    QPushButton* delete_;
    QPushButton* listen_;
};

} // namespace folian::speech
