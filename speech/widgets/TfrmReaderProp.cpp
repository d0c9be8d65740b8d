/*
 * A properties window of 14 selectable labels and an Exit button. `fill()` writes one "name:
 * value" line from `EngineInfo` into each label and titles the window with the mode name.
 * `lines()` reads the labels back in the same order.
 */
#include "TfrmReaderProp.h"
#include "SpeechTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian::speech {

TfrmReaderProp::TfrmReaderProp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReaderProp"));
    // Exit only hides the window, and the object stays for the next `fill()`.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    // Fourteen labels, one for each line `fill()` builds.
    for (int i = 0; i < 14; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblProp%1").arg(i + 1));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        labels_ << l;
        layout->addWidget(l);
    }
    layout->addSpacing(8);
    auto* exit = new QPushButton(tx(texts::ReaderPropExit), this);
    exit->setObjectName(QStringLiteral("bbExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(exit, 0, Qt::AlignHCenter);
}

void TfrmReaderProp::fill(const EngineInfo& info)
{
    const QStringList lines = {
        QStringLiteral("Engine ID: ") + info.engineId,
        QStringLiteral("MfgName: ") + info.mfgName,
        QStringLiteral("ModeName: ") + info.modeName,
        QStringLiteral("ProductName: ") + info.productName,
        QStringLiteral("Mode ID: ") + info.modeId,
        QStringLiteral("Speaker: ") + info.speaker,
        QStringLiteral("Style: ") + info.style,
        QStringLiteral("Gender: ") + QString::number(info.gender),
        QStringLiteral("Age: ") + QString::number(info.age),
        QStringLiteral("Features: ") + QString::number(info.features),
        QStringLiteral("Interfaces: ") + QString::number(info.interfaces),
        QStringLiteral("Engine features: ") + QString::number(info.engineFeatures),
        QStringLiteral("Language ID: ") + QString::number(info.languageId),
        QStringLiteral("Dialect: ") + info.dialect,
    };
    for (int i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(lines.value(i));
    setWindowTitle(info.modeName);
    // Resizes the window to the new texts.
    adjustSize();
}

QStringList TfrmReaderProp::lines() const
{
    QStringList out;
    for (const QLabel* l : labels_)
        out << l->text();
    return out;
}

} // namespace folian::speech
