#pragma once
// "Interactive TTS editor": the words double-clicked while reading, each
// with a reading the user types and listens to, then written into the
// description (one place or every place) or appended to a dictionary file.
// Not modal, on top of the other windows.
#include "speech/Corrections.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextDocument;
class QToolButton;

namespace folian::speech {

class SpeechEngine;
struct SpeechSettings;

// The description being corrected, in the panel that was read.
class CorrectionTarget {
public:
    virtual ~CorrectionTarget() = default;
    virtual QTextDocument* document() = 0;
    virtual void select(int start, int length) = 0;
    // The description was rewritten: mark the catalogue changed and post.
    virtual void rewritten() = 0;
};

class TfrmCorrTTS final : public QDialog {
    Q_OBJECT
public:
    TfrmCorrTTS(SpeechEngine& engine, SpeechSettings& settings, QWidget* parent = nullptr);

    // A double-click in a description while reading or while this window
    // shows: the selected text and where it starts.
    void collect(const QString& selectedText, int selectionStart);
    const TCorrArr& entries() const { return entries_; }
    // Forgets the words collected (reading starts again, settings open).
    void clearEntries();
    // At audio stop: shows the window when words were collected.
    bool openIfCollected(CorrectionTarget* target);
    QString dictionaryFile() const { return dictionary_; }

    // Handlers, named after their controls.
    void lbCorrTTSSelect(int row);
    void bbReadAsClick();
    void bbApplyClick();
    void bbDelClick();
    void fneSelectDictClick();
    void bbToDictClick();
    void bbCorrectClick();
    void rbFlagCorrClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void deleteEntry(int row, bool ask);
    void refill();
    void updateEnabled();
    void formClose();
    int currentRow() const;

    SpeechEngine& engine_;
    SpeechSettings& settings_;
    CorrectionTarget* target_ = nullptr;
    TCorrArr entries_;
    QString dictionary_;

    QListWidget* lbCorrTTS_;
    QPushButton* bbReadAs_;
    QLineEdit* edtReadAs_;
    QPushButton* bbApply_;
    QPushButton* bbDel_;
    QPushButton* bbToDict_;
    QLineEdit* fneSelectDict_;
    QToolButton* fneButton_;
    QGroupBox* rbFlagCorr_;
    QRadioButton* rbOnlyThis_;
    QRadioButton* rbAll_;
    QCheckBox* cbIgnoreCase_;
    QPushButton* bbCorrect_;
    QPushButton* bbClose_;
};

} // namespace folian::speech
