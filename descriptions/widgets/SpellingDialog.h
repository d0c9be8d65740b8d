#pragma once
// The spelling dialog: checks a description, or its selection, word by word.
// For each word the dictionary does not know it shows the word in its
// sentence, suggestions and a "Change to" box, and offers Change, Change
// all, Ignore, Ignore all and Add to the personal list.  The language list
// holds every installed dictionary.  Without editing rights (review-only
// catalogue, edit-protected branch) it only shows the words.
#include <QDialog>
#include <QTextCursor>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace folian {

namespace spelling {
class SpellChecker;
class SpellingSession;
}

class SpellingDialog : public QDialog {
    Q_OBJECT
public:
    // Checks the editor's selection, or its whole text when nothing is
    // selected.  checker and editor are not owned.
    SpellingDialog(spelling::SpellChecker* checker, QTextEdit* editor, bool canEdit, QWidget* parent = nullptr);
    ~SpellingDialog() override;

    // True once every word of the range has been looked at.
    bool finished() const { return finished_; }
    int changes() const;

Q_SIGNALS:
    // The user chose another language (its dictionary name, "ru_RU").
    void languageChosen(const QString& language);
    // A word could not be added to the personal list file (the message).
    void personalListNotWritten(const QString& message);

private:
    void start();
    void showWord();
    void changeOne();
    void changeAll();
    void ignoreOne();
    void ignoreAll();
    void addWord();
    void chooseLanguage(int index);
    void selectionChosen();

    spelling::SpellChecker* checker_;
    QTextEdit* editor_;
    bool canEdit_;
    int from_ = 0;
    QTextCursor end_;  // the end of a selected range; moves with changes
    std::unique_ptr<spelling::SpellingSession> session_;
    bool finished_ = false;

    QLabel* context_;
    QLineEdit* changeTo_;
    QListWidget* suggestions_;
    QComboBox* language_;
    QPushButton* ignore_;
    QPushButton* ignoreAll_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* changeAll_;
    QPushButton* close_;
};

} // namespace folian
