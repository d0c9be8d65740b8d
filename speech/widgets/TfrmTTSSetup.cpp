/*
 * A settings dialog that wraps a `ReaderSettingsPage` with a Close button. `execFor()` stops
 * reading and reloads the engine list only when an engine exists, runs the dialog modally, and
 * then selects `settings().chosen` again.
 */
#include "TfrmTTSSetup.h"

#include "ReaderSettingsPage.h"
#include "SpeechTexts.h"
#include "speech/ReadingController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian::speech {

TfrmTTSSetup::TfrmTTSSetup(ReadingController& reader, Lexicon* lexicon, const QString& lexiconFile, QWidget* parent)
    : QDialog(parent), reader_(reader)
{
    setObjectName(QStringLiteral("frmTTSSetup"));
    setWindowTitle(tx(texts::ReadersOptions));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    page_ = new ReaderSettingsPage(reader.engine(), reader.settings(), lexicon, lexiconFile, false, this);
    auto* ok = new QPushButton(tx(texts::ReadersClose), this);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addLayout(bottom);
    // The dialog's size follows the page's size hint and cannot be changed by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmTTSSetup::execFor()
{
    // With no engines the dialog is still shown, but reading is not stopped, engines are not
    // loaded, and no engine is reselected afterwards.
    const bool available = reader_.engine().engineCount() > 0;
    if (available) {
        reader_.stop();
        page_->loadEngines();
    }
    const int result = exec();
    if (available)
        reader_.engine().select(reader_.settings().chosen);
    return result;
}

void TfrmTTSSetup::showEvent(QShowEvent* e)
{
    // Refreshes before the base `showEvent()`, so the controls hold current values when they
    // appear.
    page_->refresh();
    QDialog::showEvent(e);
}

} // namespace folian::speech
