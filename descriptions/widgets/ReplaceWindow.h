#pragma once
// Search & replace inside one description (`frmReplace`): the text to find
// and its replacement, Match case and Whole word, Find next, Replace and
// Replace all.  Replace all is one undo step.  Replacing is refused while
// the editor may not be edited (review-only catalogue, closed or
// edit-protected branch): the window then only finds.
#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace folian {

class ReplaceWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceWindow(QWidget* parent = nullptr);

    // The editor searched, and whether it may be changed now.
    void setEditor(QTextEdit* editor, std::function<bool()> canEdit);

    // Selects the next match after the caret (wrapping once to the start);
    // false when the text holds none.
    bool findNext();
    // Replaces the selected match (if the selection is one) and finds the next.
    bool replace();
    // Replaces every match; returns how many.
    int replaceAll();

Q_SIGNALS:
    // Text was replaced (the description changed).
    void replaced();

private:
    int findFlags() const;
    bool selectionIsMatch() const;
    bool editable() const;

    QLineEdit* find_;
    QLineEdit* with_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QPushButton* findNext_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
    QPointer<QTextEdit> editor_;
    std::function<bool()> canEdit_;
};

} // namespace folian
