#pragma once
// "New language" (objectName frmNewLang): the English name `edNameEng`, the
// name in the language itself `edNameLng` and the three-letter code
// `edCode` (upper case only, preset "XXX", all selected when entered), with
// OK and Cancel.
#include "languages/LanguageTools.h"

#include <QDialog>

class QLineEdit;

namespace folian {

class TfrmNewLang : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewLang(QWidget* parent = nullptr);

    lang::NewLanguage language() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edNameEng_;
    QLineEdit* edNameLng_;
    QLineEdit* edCode_;
};

} // namespace folian
