#pragma once
// Widgets hidden while a long walk over a catalogue runs, so that it does
// not repaint them and nothing is typed into them while it lets the
// window's events run; shown again when it ends, the sizes of the splitter
// they sit in kept.
#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QWidget>

namespace folian {

class HiddenWhileWalking {
public:
    // Hides those of widgets that are not hidden already (null ones are
    // passed over).
    explicit HiddenWhileWalking(const QList<QWidget*>& widgets)
    {
        for (QWidget* w : widgets) {
            if (!w || w->isHidden())
                continue;
            if (auto* s = qobject_cast<QSplitter*>(w->parentWidget()); s && !splitter_) {
                splitter_ = s;
                sizes_ = s->sizes();
            }
            hidden_.append(w);
            w->hide();
        }
    }
    ~HiddenWhileWalking()
    {
        for (const QPointer<QWidget>& w : std::as_const(hidden_))
            if (w)
                w->show();
        if (splitter_)
            splitter_->setSizes(sizes_);
    }
    HiddenWhileWalking(const HiddenWhileWalking&) = delete;
    HiddenWhileWalking& operator=(const HiddenWhileWalking&) = delete;

private:
    QList<QPointer<QWidget>> hidden_;
    QPointer<QSplitter> splitter_;
    QList<int> sizes_;
};

} // namespace folian
