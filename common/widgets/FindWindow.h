#pragma once
// The modeless find window (`fdFindTxt`) shared by the search in the
// descriptions and the search in the branch names: the text, and for the
// descriptions Match case, Whole word and the direction (hidden for names).
// Find next asks the command group for the next hit; closing the window
// ends a walk in progress.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folian {

class FindWindow : public QDialog {
    Q_OBJECT
public:
    explicit FindWindow(QWidget* parent = nullptr);

    // Descriptions mode shows the options; names mode hides them.
    void setDescriptionsMode(bool on);
    bool descriptionsMode() const { return descriptions_; }

    QString text() const;
    void setText(const QString& text);
    bool matchCase() const;
    bool wholeWord() const;
    bool upward() const;

Q_SIGNALS:
    void findNextRequested();
    void closed();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    QGroupBox* direction_;
    QRadioButton* up_;
    QRadioButton* down_;
    QPushButton* findNext_;
    bool descriptions_ = true;
};

} // namespace folian
