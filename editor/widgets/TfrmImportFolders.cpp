/*
 * Runs the folder-scanning dialog. options() turns the form's choices into ListingOptions, and OK
 * passes them with folder() to listFolder, keeping the returned ListingResult in result_.
 * updateEnabled greys the file-only controls unless "folders and files" is picked, and greys all
 * of them while scanning_ is set. During a scan the progress callback pumps the event loop, so
 * Cancel, Escape or the close button reach reject(), which only sets stop_. The callback then
 * returns false, and the dialog is accepted once listFolder returns. A StoreError restores the
 * form and leaves the dialog open.
 */
#include "TfrmImportFolders.h"

#include "LendingTexts.h"
#include "common/Prompter.h"
#include "common/widgets/BusyCursor.h"
#include "store/StoreError.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folian {
namespace {

// Strips every trailing slash or backslash but never the last character, so "C:\docs\\" becomes
// "C:\docs", "//" becomes "/" and a lone "/" stays as it is.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

TfrmImportFolders::TfrmImportFolders(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportFolders"));
    setWindowTitle(tx(texts::ScanCaption));
    auto* layout = new QVBoxLayout(this);

    auto* what = new QGridLayout;
    foldersOnly_ = named(new QRadioButton(tx(texts::ScanFoldersOnly), this), "rbFoldersOnly");
    foldersFiles_ = named(new QRadioButton(tx(texts::ScanFoldersFiles), this), "rbFoldersFiles");
    foldersOnly_->setChecked(true);
    nested_ = named(new QCheckBox(tx(texts::ScanNested), this), "cbNestedFolders");
    nested_->setChecked(true);
    maskLabel_ = named(new QLabel(tx(texts::ScanFilter), this), "Label1");
    mask_ = named(new QLineEdit(this), "edtMask");
    mask_->setPlaceholderText(QStringLiteral("/txt/doc/"));
    maskLabel_->setBuddy(mask_);
    exclude_ = named(new QCheckBox(tx(texts::ScanExclude), this), "cbExclude");
    links_ = named(new QCheckBox(tx(texts::ScanFileLinks), this), "cbFileLinks");
    hideExt_ = named(new QCheckBox(tx(texts::ScanHideExt), this), "cbHideExt");
    relPath_ = named(new QCheckBox(tx(texts::ScanRelPath), this), "cbRelPath");
    replaceLabel_ = named(new QLabel(tx(texts::ScanWhatReplace), this), "lblWhatReplace");
    replace_ = named(new QLineEdit(this), "edtWhatReplace");
    replaceLabel_->setBuddy(replace_);
    what->addWidget(foldersOnly_, 0, 0);
    what->addWidget(nested_, 0, 1);
    what->addWidget(foldersFiles_, 1, 0);
    what->addWidget(maskLabel_, 2, 0);
    what->addWidget(mask_, 2, 1);
    what->addWidget(exclude_, 3, 1);
    what->addWidget(links_, 4, 0);
    what->addWidget(hideExt_, 4, 1);
    what->addWidget(relPath_, 5, 0);
    what->addWidget(replaceLabel_, 6, 0);
    what->addWidget(replace_, 6, 1);
    layout->addLayout(what);

    auto* where = new QHBoxLayout;
    auto* dirLabel = new QLabel(tx(texts::ScanFolder), this);
    // The folder is shown without trailing separators, and the replace field below starts as a
    // copy of it.
    dir_ = named(new QLineEdit(withoutTrailingSlash(folder), this), "DirEdit");
    dirLabel->setBuddy(dir_);
    auto* browse = named(new QPushButton(tx(texts::ScanBrowse), this), "bbBrowse");
    browse->setAutoDefault(false);
    where->addWidget(dirLabel);
    where->addWidget(dir_, 1);
    where->addWidget(browse);
    layout->addLayout(where);
    replace_->setText(dir_->text());

    progress_ = named(new QProgressBar(this), "pbScan");
    // A 0..0 range makes the bar a busy indicator; the scan only changes its text format, never a
    // value.
    progress_->setRange(0, 0);
    progress_->setTextVisible(true);
    progress_->hide();
    layout->addWidget(progress_);

    auto* box = new QDialogButtonBox(this);
    ok_ = named(box->addButton(QDialogButtonBox::Ok), "bbOK");
    cancel_ = named(box->addButton(QDialogButtonBox::Cancel), "bbCancel");
    layout->addWidget(box);

    // Each toggle that can change which options apply re-runs updateEnabled; foldersOnly_ needs no
    // connection because it toggles together with foldersFiles_.
    connect(foldersFiles_, &QRadioButton::toggled, this, &TfrmImportFolders::updateEnabled);
    connect(links_, &QCheckBox::toggled, this, &TfrmImportFolders::updateEnabled);
    connect(relPath_, &QCheckBox::toggled, this, &TfrmImportFolders::updateEnabled);
    connect(browse, &QPushButton::clicked, this, &TfrmImportFolders::chooseFolder);
    // The part made "." follows the folder until the user changes it.
    connect(dir_, &QLineEdit::textChanged, this, [this](const QString& t) { replace_->setText(withoutTrailingSlash(t)); });
    connect(ok_, &QPushButton::clicked, this, &TfrmImportFolders::bbOKClick);
    connect(cancel_, &QPushButton::clicked, this, &TfrmImportFolders::bbCancelClick);
    // Sets the first enabled state: with "folders only" checked, every file option starts greyed.
    updateEnabled();
}

void TfrmImportFolders::updateEnabled()
{
    const bool files = foldersFiles_->isChecked();
    // The mask, Exclude and links options only mean something when files are listed, and nothing
    // can be edited during a scan.
    for (QWidget* w : std::initializer_list<QWidget*>{maskLabel_, mask_, exclude_, links_})
        w->setEnabled(files && !scanning_);
    hideExt_->setEnabled(files && links_->isChecked() && !scanning_);
    relPath_->setEnabled(files && links_->isChecked() && !scanning_);
    // Uses isEnabled() as well as isChecked(), so a relPath_ box left checked does not enable the
    // replace field once files or links are switched off.
    const bool rel = relPath_->isEnabled() && relPath_->isChecked();
    replaceLabel_->setEnabled(rel);
    replace_->setEnabled(rel);
}

void TfrmImportFolders::chooseFolder()
{
    FileRequest r;
    r.kind = FileRequest::Kind::Folder;
    r.title = tx(texts::ScanChooseFolder);
    r.start = dir_->text();
    // A cancelled choice leaves the typed folder as it is.
    if (const auto choice = prompter().chooseFile(r))
        dir_->setText(withoutTrailingSlash(choice->path));
}

ListingOptions TfrmImportFolders::options() const
{
    ListingOptions o;
    o.files = foldersFiles_->isChecked();
    o.nested = nested_->isChecked();
    // With folders only, the file fields stay as a default-constructed ListingOptions has them,
    // whatever the greyed controls show.
    if (o.files) {
        o.mask = mask_->text();
        o.exclude = exclude_->isChecked();
        o.links = links_->isChecked();
        // hideExtension and relative are only set when links are on, and replace is only filled
        // when relative is on.
        o.hideExtension = o.links && hideExt_->isChecked();
        o.relative = o.links && relPath_->isChecked();
        o.replace = o.relative ? replace_->text() : QString();
    }
    return o;
}

QString TfrmImportFolders::folder() const { return withoutTrailingSlash(dir_->text()); }

void TfrmImportFolders::bbOKClick()
{
    // processEvents inside the scan can deliver a second OK, so a running scan ignores it.
    if (scanning_)
        return;
    scanning_ = true;
    stop_ = false;
    updateEnabled();
    ok_->setEnabled(false);
    progress_->show();
    try {
        const BusyCursor busy;
        // For example, at 128 entries the text is updated and events are processed; at 129 only
        // stop_ is checked.
        result_ = listFolder(folder(), options(), [this](int entries) {
            // Between entries the window stays live: the count moves and
            // Cancel can stop the scan.
            if (entries % 64 == 0) {
                progress_->setFormat(tx(texts::ScanEntries).arg(entries));
                QApplication::processEvents();
            }
            return !stop_;
        });
    } catch (const StoreError& e) {
        // The error leaves the form as it was before OK, so the user can change the options and
        // try again.
        scanning_ = false;
        progress_->hide();
        ok_->setEnabled(true);
        updateEnabled();
        prompter().message(e.message(), Severity::Warning);
        return;
    }
    scanning_ = false;
    // Reached after a normal end and after a stopped scan alike, so the caller receives whatever
    // listFolder returned.
    accept();
}

void TfrmImportFolders::bbCancelClick() { reject(); }

void TfrmImportFolders::reject()
{
    // While scanning, the dialog stays open: setting stop_ makes the callback return false, and
    // bbOKClick then accepts.
    if (scanning_) {
        stop_ = true;
        return;
    }
    QDialog::reject();
}

} // namespace folian
