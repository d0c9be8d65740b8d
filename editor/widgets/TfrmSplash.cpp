#include "TfrmSplash.h"

#include "EditorTexts.h"
#include "common/widgets/WindowTransparency.h"
#include "tree/BadgeImages.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace folian {
namespace {

void centre(QWidget* w)
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        w->move(r.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

QPixmap splashPicture()
{
    QPixmap pm(360, 120);
    pm.fill(QColor(255, 255, 234));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A small tree of badges: the program's picture.
    const int badges[] = {21, 1, 36, 44, 76};
    for (int i = 0; i < 5; ++i) {
        const QImage img = BadgeImages::builtIn(badges[i]).scaled(24, 24);
        const int level = i == 0 ? 0 : (i == 4 ? 1 : (i == 1 ? 1 : 2));
        p.drawImage(20 + level * 22, 12 + i * 20, img);
    }
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(40, 70, 140));
    p.drawText(QRect(120, 10, 230, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Folian"));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(120, 62, 230, 20), Qt::AlignLeft, tx(texts::SplashLine));
    p.setPen(QColor(160, 160, 160));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return pm;
}

} // namespace

TfrmSplash::TfrmSplash(const QString& version)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    auto* picture = new QLabel(this);
    picture->setPixmap(splashPicture());
    layout->addWidget(picture);
    auto* lblVersion = new QLabel(tx(texts::VersionLabel).arg(version), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignHCenter);
    layout->addWidget(lblVersion);
    lblSplash_ = new QLabel(tx(texts::Loading), this);
    lblSplash_->setObjectName(QStringLiteral("lblSplash"));
    lblSplash_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(lblSplash_);
    adjustSize();
    centre(this);
}

void TfrmSplash::setText(const QString& text)
{
    lblSplash_->setText(text);
    lblSplash_->repaint();
}

QString TfrmSplash::text() const { return lblSplash_->text(); }

void TfrmSplash::setTransparency(int percent)
{
    setWindowTransparency(this, percent);
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
    setStyleSheet(QStringLiteral("QWidget#frmConvers { background: #fff6d0; border: 1px solid #a08040; }"));
    resize(420, 48);
    centre(this);
}

} // namespace folian
