#pragma once
// The description to and from files: import (replaces the description of
// the current branch), export (the whole description or the selection),
// printing with the printer dialog and printing to a PDF file without a
// printer.  Files are chosen through the prompter; the printer dialog is a
// hook of its own so that tests print without a window.
#include <QObject>

#include <functional>

class QPrinter;
class QWidget;

namespace folian {

class DescriptionEdit;
class EditorHost;

class DescriptionFileCommands : public QObject {
    Q_OBJECT
public:
    DescriptionFileCommands(EditorHost& host, QObject* parent);

    // Shows the printer dialog for printer; true when the user chose to
    // print.  Returns the previous one; an empty function restores the real
    // dialog.
    using PrinterDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
    static PrinterDialog setPrinterDialog(PrinterDialog dialog);

    void spbImportNoteClick();
    void spbExportToRTFClick();
    void spbPrintClick();
    void optPrintPdfClick();

    // False (after its message) when path is one of the files of a catalogue
    // open in either panel.
    static bool refuseOpenCatalogueFile(EditorHost& host, const QString& path);

private:
    DescriptionEdit* activeEditor() const;
    // The save dialog's suggestion: the current folder and the shown branch's
    // caption made into a file name with extension (just the folder when the
    // caption gives no usable name).
    QString suggestedFile(const QString& extension) const;
    // The overwrite question for an existing path; true to go on.
    static bool mayWrite(const QString& path);

    EditorHost& host_;
};

} // namespace folian
