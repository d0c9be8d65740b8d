/*
 * Builds the editor's splash from three translated texts and the conversion strip, a frameless,
 * always-on-top label window centred on the screen.
 */
#include "TfrmSplash.h"

#include "EditorTexts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace folian {

EditorSplash::EditorSplash(const QString& version)
    : TfrmSplash(tx(texts::VersionLabel).arg(version), tx(texts::SplashLine), tx(texts::Loading))
{
}

TfrmConvers::TfrmConvers() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmConvers"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tx(texts::Conversion), this);
    text->setObjectName(QStringLiteral("lblConvers"));
    QFont f = text->font();
    f.setPointSize(f.pointSize() + 2);
    text->setFont(f);
    layout->addWidget(text);
    // The selector names the object set above, so only the strip itself gets the pale background
    // and border; the label inside keeps its own look.
    setStyleSheet(QStringLiteral("QWidget#frmConvers { background: #fff6d0; border: 1px solid #a08040; }"));
    resize(420, 48);
    centreOnScreen(this);
}

} // namespace folian
