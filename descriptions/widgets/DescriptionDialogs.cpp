/*
 * Opens the standard Qt dialogs for the description commands. A cancelled dialog becomes an empty
 * optional or an empty file name.
 */
#include "descriptions/widgets/DescriptionDialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace folian {

std::optional<QFont> StandardDescriptionDialogs::chooseFont(QWidget* parent, const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent);
    // ok is false when the user cancels, whatever font the dialog returns.
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<QColor> StandardDescriptionDialogs::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent);
    // QColorDialog returns an invalid colour on cancel, which is mapped to an empty optional.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

QString StandardDescriptionDialogs::openImageFile(QWidget* parent)
{
    // The filter offers common picture types first and all files as a second choice; no start
    // folder is given.
    return QFileDialog::getOpenFileName(
        parent, QObject::tr("Insert picture"), QString(),
        QObject::tr("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.ico *.tif *.tiff *.webp);;All files (*)"));
}

QString StandardDescriptionDialogs::openObjectFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QObject::tr("Insert object"), QString(),
                                        QObject::tr("All files (*)"));
}

QString StandardDescriptionDialogs::saveObjectFile(QWidget* parent, const QString& suggestedName)
{
    return QFileDialog::getSaveFileName(parent, QObject::tr("Save attached file"), suggestedName,
                                        QObject::tr("All files (*)"));
}

} // namespace folian
