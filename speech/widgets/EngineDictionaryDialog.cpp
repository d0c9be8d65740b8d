/*
 * Edits a Lexicon's word/reading pairs in a two-column table, which is the only working copy until
 * OK. The constructor fills rows from lexicon.pairs(). Adding, deleting and importing work on
 * rows, and updateButtons ties Delete and Listen to having a current row. accept turns the rows
 * back into pairs, stores them in the lexicon, and saves them to the file when one was given.
 */
#include "EngineDictionaryDialog.h"
#include "SpeechTexts.h"

#include "DictionaryChooser.h"
#include "speech/SpeechEngine.h"
#include "common/Prompter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace folian::speech {

EngineDictionaryDialog::EngineDictionaryDialog(Lexicon& lexicon, const QString& lexiconFile, SpeechEngine* engine,
                                               QWidget* parent)
    : QDialog(parent), lexicon_(lexicon), file_(lexiconFile), engine_(engine)
{
    setObjectName(QStringLiteral("frmEngineDictionary"));
    setWindowTitle(tx(texts::DictCaption));
    table_ = new QTableWidget(0, 2, this);
    table_->setObjectName(QStringLiteral("tblWords"));
    table_->setHorizontalHeaderLabels({tx(texts::DictWord), tx(texts::DictReadAs)});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* add = new QPushButton(tx(texts::DictAdd), this);
    add->setObjectName(QStringLiteral("bbAddWord"));
    delete_ = new QPushButton(tx(texts::DictDelete), this);
    delete_->setObjectName(QStringLiteral("bbDeleteWord"));
    listen_ = new QPushButton(tx(texts::DictListen), this);
    listen_->setObjectName(QStringLiteral("bbListen"));
    auto* import = new QPushButton(tx(texts::DictImport), this);
    import->setObjectName(QStringLiteral("bbImport"));
    import->setToolTip(tx(texts::DictImportHint));
    connect(add, &QPushButton::clicked, this, &EngineDictionaryDialog::addRow);
    connect(delete_, &QPushButton::clicked, this, &EngineDictionaryDialog::deleteRow);
    connect(listen_, &QPushButton::clicked, this, &EngineDictionaryDialog::listen);
    connect(import, &QPushButton::clicked, this, &EngineDictionaryDialog::importClicked);
    // A selection change moves the current row, which decides whether Delete and Listen can be
    // used.
    connect(table_, &QTableWidget::itemSelectionChanged, this, &EngineDictionaryDialog::updateButtons);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(delete_);
    side->addWidget(listen_);
    side->addSpacing(12);
    side->addWidget(import);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(table_, 1);
    body->addLayout(side);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbDictionaryButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(buttons);

    for (const WordReading& p : lexicon_.pairs())
        addPair(p);
    listen_->setEnabled(engine_ != nullptr);
    updateButtons();
    resize(460, 360);
}

void EngineDictionaryDialog::addPair(const WordReading& pair)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(pair.word));
    table_->setItem(row, 1, new QTableWidgetItem(pair.reading));
}

QList<WordReading> EngineDictionaryDialog::pairs() const
{
    QList<WordReading> out;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QString word = table_->item(row, 0) ? table_->item(row, 0)->text() : QString();
        const QString reading = table_->item(row, 1) ? table_->item(row, 1)->text() : QString();
        // The same rules as a dictionary file line: one word, no control characters.
        if (auto p = parseDictionaryLine(QString(word + QLatin1Char('=') + reading)))
            out << *p;
    }
    return out;
}

void EngineDictionaryDialog::addRow()
{
    // Appends an empty row and opens the editor on its word cell so typing can start at once.
    addPair({});
    table_->setCurrentCell(table_->rowCount() - 1, 0);
    table_->editItem(table_->item(table_->rowCount() - 1, 0));
}

void EngineDictionaryDialog::deleteRow()
{
    const int row = table_->currentRow();
    // With no current row (-1), nothing is removed. The buttons are refreshed because removing a
    // row moves or clears the current one.
    if (row >= 0)
        table_->removeRow(row);
    updateButtons();
}

int EngineDictionaryDialog::importFile(const QString& path)
{
    const DictionaryContents c = readDictionary(path);
    // A read error shows a message, adds no rows and returns 0.
    if (!c.error.isEmpty()) {
        prompter().message(tx(texts::DictCannotRead).arg(path, c.error), Severity::Error);
        return 0;
    }
    // Imported pairs are appended after the existing rows, with no check for words already
    // present.
    for (const WordReading& p : c.pairs)
        addPair(p);
    if (c.skippedLines > 0)
        prompter().message(tx(texts::DictLinesLeftOut).arg(c.skippedLines).arg(path),
                           Severity::Warning);
    updateButtons();
    return c.skippedLines;
}

void EngineDictionaryDialog::importClicked()
{
    if (const auto path = DictionaryChooser::forReading(this, tx(texts::DictionariesList), QString()))
        importFile(*path);
}

void EngineDictionaryDialog::listen()
{
    const int row = table_->currentRow();
    // Needs an engine, a current row and a reading cell. Only the reading is spoken, not the word.
    if (!engine_ || row < 0 || !table_->item(row, 1))
        return;
    // speak() queues after whatever is playing, so the audio is reset first and the reading is
    // heard at once.
    engine_->resetAudio();
    engine_->speak(table_->item(row, 1)->text());
}

void EngineDictionaryDialog::updateButtons()
{
    const bool row = table_->currentRow() >= 0;
    delete_->setEnabled(row);
    listen_->setEnabled(row && engine_);
}

void EngineDictionaryDialog::accept()
{
    // The lexicon takes the edited pairs before saving. When the save fails, the dialog stays open
    // with an error, but the lexicon in memory already holds the new pairs. With no file name, the
    // pairs stay in memory only.
    lexicon_.setPairs(pairs());
    if (!file_.isEmpty()) {
        const QString error = lexicon_.save(file_);
        if (!error.isEmpty()) {
            prompter().message(tx(texts::DictCannotSave).arg(error), Severity::Error);
            return;
        }
    }
    QDialog::accept();
}

} // namespace folian::speech
