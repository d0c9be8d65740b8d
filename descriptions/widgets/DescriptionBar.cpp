/*
 * The formatting bar is a widget whose private FlowLayout places tool bars left to right and wraps
 * them into rows. The layout reports height for width, so the bar grows taller as the panel
 * narrows. The constructor creates one empty, hidden tool bar for each name in the default widths
 * table. Callers fill these bars and call updateVisibility to show the non-empty ones. A left
 * click on the bar itself sets each named tool bar to its default width, or to its size hint if
 * that is wider, then relays out and emits clicked.
 */
#include "descriptions/widgets/DescriptionBar.h"

#include "descriptions/DescriptionRules.h"

#include <QLayout>
#include <QMouseEvent>
#include <QToolBar>

namespace folian {
namespace {

// Lays its items out left to right and wraps to new rows.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(2, 2, 2, 2); }
    ~FlowLayout() override
    {
        // Deletes only the layout items; the tool bars they wrap are children of the widget, not
        // of these items.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override
    {
        // An out-of-range index yields null, which is what ends the destructor's loop.
        return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the placement without moving anything, only to learn the height a given width needs.
    int heightForWidth(int w) const override { return arrange(QRect(0, 0, w, 0), false); }
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        arrange(r, true);
    }
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override
    {
        QSize s;
        for (QLayoutItem* item : items_)
            s = s.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return s + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    // Places the visible items in rows inside rect less the margins and returns the total height;
    // with apply false it only measures. An item starts a new row when it is not first in its row
    // and would pass the right edge. Example: the area runs from x 2 to 101 and the items are 60
    // and 50 wide. The first goes at x 2 and x becomes 64; since 64 + 50 > 102, the second wraps
    // to x 2 on the next row.
    int arrange(const QRect& rect, bool apply) const
    {
        const QMargins m = contentsMargins();
        const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
        int x = area.x(), y = area.y(), rowHeight = 0;
        const int gap = 2;
        for (QLayoutItem* item : items_) {
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint();
            // The x > area.x() test keeps an item wider than the whole row on a row of its own
            // instead of wrapping before it.
            if (x > area.x() && x + hint.width() > area.right() + 1) {
                x = area.x();
                y += rowHeight + gap;
                rowHeight = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), hint));
            x += hint.width() + gap;
            rowHeight = std::max(rowHeight, hint.height());
        }
        // Height measured from the top of rect: the last row ends at y + rowHeight, and the bottom
        // margin is added.
        return y + rowHeight - rect.y() + m.bottom();
    }

    QList<QLayoutItem*> items_;
};

} // namespace

DescriptionBar::DescriptionBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cbarDescr"));
    new FlowLayout(this);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    for (const auto& [name, width] : descr::defaultToolbarWidths()) {
        // Only the names matter here; the widths are applied later by cbarDescrClick.
        Q_UNUSED(width);
        addToolbar(name);
    }
}

QToolBar* DescriptionBar::toolbar(const QString& name) const
{
    return bars_.value(name);
}

QToolBar* DescriptionBar::addToolbar(const QString& name)
{
    // A repeated name returns the existing bar rather than adding a second one.
    if (QToolBar* existing = bars_.value(name))
        return existing;
    auto* tb = new QToolBar(this);
    tb->setObjectName(name);
    tb->setIconSize(QSize(20, 20));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout()->addWidget(tb);
    bars_.insert(name, tb);
    order_.append(tb);
    // Stays hidden until updateVisibility finds actions on it.
    tb->hide();
    return tb;
}

void DescriptionBar::updateVisibility()
{
    for (QToolBar* tb : std::as_const(order_))
        tb->setVisible(!tb->actions().isEmpty());
}

void DescriptionBar::cbarDescrClick()
{
    for (const auto& [name, width] : descr::defaultToolbarWidths()) {
        if (QToolBar* tb = bars_.value(name))
            tb->setFixedWidth(std::max(width, tb->sizeHint().width()));
    }
    updateGeometry();
    // Invalidating makes the flow layout rewrap with the new fixed widths.
    if (layout())
        layout()->invalidate();
}

void DescriptionBar::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        cbarDescrClick();
        Q_EMIT clicked();
    }
    // The base handler still runs for every button, including the left one.
    QWidget::mousePressEvent(e);
}

} // namespace folian
