/*
 * Builds a frameless, always-on-top splash window. It shows a picture painted in code from the
 * application icon, the name and the maker line, then a caption label and a status label that is
 * hidden while its text is empty. The constructor sizes the window to its contents and centres it
 * on the primary screen. setText and setTransparency repaint at once, and setTransparency also
 * handles pending events, so changes show even when the caller does not return to the event loop.
 */
#include "TfrmSplash.h"

#include "WindowTransparency.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace folian {
namespace {

// The application's icon beside the program's name and the maker line.
QPixmap splashPicture(const QString& makerLine)
{
    QPixmap pm(360, 120);
    pm.fill(QColor(255, 255, 234));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QIcon icon = QGuiApplication::windowIcon();
    // Without a window icon, the area to the left of the name stays blank.
    if (!icon.isNull())
        p.drawPixmap(24, 20, icon.pixmap(80, 80));
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 70, 140));
    // The name is fixed text; what differs between programs comes through makerLine, caption and
    // status.
    p.drawText(QRect(120, 10, 230, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Folian"));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(120, 62, 230, 20), Qt::AlignLeft, makerLine);
    p.setPen(QColor(160, 160, 160));
    // The rectangle is shrunk by one pixel so the frame's right and bottom lines fall inside the
    // pixmap: for a width of 360 it spans x 0 to 359.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace

void centreOnScreen(QWidget* w)
{
    // When there is no primary screen, the window keeps its position.
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        // The window is placed by its top-left corner. A 400×160 window on an area centred at
        // (960, 520) moves to (760, 440), so the window must already have its final size.
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

TfrmSplash::TfrmSplash(const QString& caption, const QString& makerLine, const QString& status)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    auto* layout = new QVBoxLayout(this);
    // There is only a bottom margin, so the picture meets the window's edges and the status line
    // ends 6 pixels above the bottom.
    layout->setContentsMargins(0, 0, 0, 6);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgSplash"));
    picture->setPixmap(splashPicture(makerLine));
    layout->addWidget(picture);
    auto* lblVersion = new QLabel(caption, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignHCenter);
    layout->addWidget(lblVersion);
    lblSplash_ = new QLabel(status, this);
    lblSplash_->setObjectName(QStringLiteral("lblSplash"));
    lblSplash_->setAlignment(Qt::AlignHCenter);
    // An empty status hides the label, so no blank line is left under the caption.
    lblSplash_->setVisible(!status.isEmpty());
    layout->addWidget(lblSplash_);
    // The window is sized before it is centred, because centreOnScreen reads the current size.
    adjustSize();
    centreOnScreen(this);
}

void TfrmSplash::setText(const QString& text)
{
    lblSplash_->setText(text);
    lblSplash_->setVisible(!text.isEmpty());
    // repaint draws at once, unlike update, so the message shows while the caller is still busy.
    lblSplash_->repaint();
}

QString TfrmSplash::text() const { return lblSplash_->text(); }

void TfrmSplash::setTransparency(int percent)
{
    setWindowTransparency(this, percent);
    repaint();
    // Paint and other pending events are handled, while clicks and key presses stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace folian
