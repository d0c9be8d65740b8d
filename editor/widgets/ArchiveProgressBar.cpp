#include "ArchiveProgressBar.h"

#include "EditorTexts.h"
#include "TfrmSplash.h"
#include "store/CatalogArchive.h"

#include <QApplication>
#include <QProgressBar>

namespace folian {
namespace {

// The window whose bar shows the progress (the newest one).
ArchiveProgressBar*& active()
{
    static ArchiveProgressBar* a = nullptr;
    return a;
}

} // namespace

ArchiveProgressBar::ArchiveProgressBar(QObject* parent, QProgressBar* bar, TfrmSplash* splash)
    : QObject(parent), bar_(bar), splash_(splash)
{
    active() = this;
    setArchiveProgress({
        [](ArchiveWork w) {
            if (active())
                active()->started(w == ArchiveWork::Unpack);
        },
        [](const QString&, int percent) {
            if (active())
                active()->progress(percent);
        },
        [] {
            if (active())
                active()->finished();
        },
    });
}

ArchiveProgressBar::~ArchiveProgressBar()
{
    while (depth_ > 0)
        finished();
    if (active() == this) {
        active() = nullptr;
        setArchiveProgress({});
    }
}

void ArchiveProgressBar::started(bool unpacking)
{
    ++depth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (unpacking && splash_)
        splash_->setText(tx(texts::CatalogueUnpacking));
    if (bar_) {
        bar_->setValue(0);
        bar_->show();
    }
}

void ArchiveProgressBar::progress(int percent)
{
    // Repainted directly: running the event loop here could start other
    // work (an autosave) in the middle of writing the archive.
    if (bar_ && bar_->value() != percent) {
        bar_->setValue(percent);
        bar_->repaint();
    }
}

void ArchiveProgressBar::finished()
{
    if (depth_ == 0)
        return;
    --depth_;
    QApplication::restoreOverrideCursor();
    if (bar_ && depth_ == 0)
        bar_->hide();
}

} // namespace folian
