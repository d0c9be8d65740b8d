#pragma once
// The disk scanning dialog (`frmImportFolders`): what to list (folders only
// or with files, nested or not, the extension filter with Exclude, files as
// links with hidden extension and relative targets) and which folder
// (`DirEdit`, chosen through the prompter).  OK scans with a progress
// bar (`pbScan`); Cancel stops a running scan at once (what was listed is
// kept) or closes the dialog.
#include "tree/FolderListing.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace folian {

class TfrmImportFolders : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportFolders(const QString& folder, QWidget* parent);

    ListingOptions options() const;
    QString folder() const;
    // The scan's result after OK (empty lines when none ran).
    const ListingResult& result() const { return result_; }

    void bbOKClick();
    void bbCancelClick();
    // Escape and the window's close button stop a running scan first.
    void reject() override;

private:
    void updateEnabled();
    void chooseFolder();

    QRadioButton* foldersOnly_;
    QRadioButton* foldersFiles_;
    QCheckBox* nested_;
    QLabel* maskLabel_;
    QLineEdit* mask_;
    QCheckBox* exclude_;
    QCheckBox* links_;
    QCheckBox* hideExt_;
    QCheckBox* relPath_;
    QLabel* replaceLabel_;
    QLineEdit* replace_;
    QLineEdit* dir_;
    QProgressBar* progress_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool scanning_ = false;
    bool stop_ = false;
    ListingResult result_;
};

} // namespace folian
