#pragma once
// "Language module editor" (objectName frmEditLang): the whole text of a
// language file in a plain-text editor `reLang`, with "Find (Ctrl+F)",
// "Replace (Ctrl+H)", "Other template..." (a new language only), "Save",
// "Save and publish..." (the default) and "Cancel".
//
// Saving writes the file into the user's language folder (atomically, UTF-8
// with a byte-order mark), registers a new language in the template and
// every language file, and makes it the language in use; publishing then
// opens a new e-mail to the makers through the desktop.
#include "languages/LanguageFolders.h"
#include "languages/LanguageTools.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace folian {

class TfrmEditLang : public QDialog {
    Q_OBJECT
public:
    // target: the file name written on save; language: set for a new one.
    TfrmEditLang(lang::LanguageFolders folders, QString target, std::optional<lang::NewLanguage> language,
                 QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QPlainTextEdit* editor() const { return reLang_; }

    // Handlers named as the buttons.
    void bbSaveClick();
    void bbPublishClick();
    void bbOtherTemplateClick();
    void bbFindClick();
    void bbReplaceClick();

Q_SIGNALS:
    // The file was saved under this name (the language now in use).
    void saved(const QString& fileName);

private:
    bool save();

    lang::LanguageFolders folders_;
    QString target_;
    std::optional<lang::NewLanguage> language_;
    QPlainTextEdit* reLang_;
    QString lastFind_;
};

} // namespace folian
