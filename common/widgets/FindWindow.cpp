/*
 * Builds the find dialog in a grid and passes its two events on as signals: Find Next becomes
 * findNextRequested, and every hide becomes closed. The option getters answer only in descriptions
 * mode, so a names search always sees case-insensitive, partial-word, downward settings.
 */
#include "FindWindow.h"

#include "common/InterfaceTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folian {
namespace {

// Interface texts keyed by section and key, with built-in English used by tx() when no language
// file replaces them; '&' marks the mnemonic letter.
const Text kCaption{"FindWindow", "Caption", "Find"};
const Text kWhat{"FindWindow", "What", "Fi&nd what:"};
const Text kMatchCase{"FindWindow", "MatchCase", "Match &case"};
const Text kWholeWord{"FindWindow", "WholeWord", "Match &whole word only"};
const Text kDirection{"FindWindow", "Direction", "Direction"};
const Text kUp{"FindWindow", "Up", "&Up"};
const Text kDown{"FindWindow", "Down", "&Down"};
const Text kFindNext{"FindWindow", "FindNext", "&Find Next"};
const Text kCancel{"FindWindow", "Cancel", "Cancel"};

} // namespace

FindWindow::FindWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fdFindTxt"));
    setWindowTitle(tx(kCaption));
    setModal(false);
    auto* label = new QLabel(tx(kWhat), this);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("edFindText"));
    // The buddy lets the label's mnemonic put focus in the text field.
    label->setBuddy(text_);
    matchCase_ = new QCheckBox(tx(kMatchCase), this);
    matchCase_->setObjectName(QStringLiteral("cbMatchCase"));
    wholeWord_ = new QCheckBox(tx(kWholeWord), this);
    wholeWord_->setObjectName(QStringLiteral("cbWholeWord"));
    direction_ = new QGroupBox(tx(kDirection), this);
    direction_->setObjectName(QStringLiteral("gbDirection"));
    up_ = new QRadioButton(tx(kUp), direction_);
    up_->setObjectName(QStringLiteral("rbUp"));
    down_ = new QRadioButton(tx(kDown), direction_);
    down_->setObjectName(QStringLiteral("rbDown"));
    // Searching runs downward unless the user picks Up.
    down_->setChecked(true);
    auto* dirLayout = new QHBoxLayout(direction_);
    dirLayout->addWidget(up_);
    dirLayout->addWidget(down_);
    findNext_ = new QPushButton(tx(kFindNext), this);
    findNext_->setObjectName(QStringLiteral("bbFindNext"));
    // The default button means Enter in the text field triggers Find Next.
    findNext_->setDefault(true);
    auto* cancel = new QPushButton(tx(kCancel), this);
    cancel->setObjectName(QStringLiteral("bbCancel"));

    // Text spans columns 1-2 and column 1 stretches, so widening the dialog widens only the field;
    // the direction box spans rows 1-2.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text_, 0, 1, 1, 2);
    grid->addWidget(findNext_, 0, 3);
    grid->addWidget(matchCase_, 1, 0, 1, 2);
    grid->addWidget(direction_, 1, 2, 2, 1);
    grid->addWidget(cancel, 1, 3);
    grid->addWidget(wholeWord_, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    connect(findNext_, &QPushButton::clicked, this, &FindWindow::findNextRequested);
    // Cancel closes, and closing hides the window, so hideEvent emits closed.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void FindWindow::setDescriptionsMode(bool on)
{
    descriptions_ = on;
    matchCase_->setVisible(on);
    wholeWord_->setVisible(on);
    direction_->setVisible(on);
}

QString FindWindow::text() const { return text_->text(); }
void FindWindow::setText(const QString& text) { text_->setText(text); }
// Hidden options still keep their check state, so each getter also tests the mode; a box left
// checked before switching to names mode then reads false.
bool FindWindow::matchCase() const { return descriptions_ && matchCase_->isChecked(); }
bool FindWindow::wholeWord() const { return descriptions_ && wholeWord_->isChecked(); }
bool FindWindow::upward() const { return descriptions_ && up_->isChecked(); }

// Fires for Cancel, the title-bar close and any hide() from code alike, after the base class has
// handled the event.
void FindWindow::hideEvent(QHideEvent* e)
{
    QDialog::hideEvent(e);
    Q_EMIT closed();
}

} // namespace folian
