/*
 * Draws each contents-command picture into a transparent 16x16 pixmap. The rows and box helpers
 * paint the shared tree-row and expander-box shapes, and draw picks the shapes for each command. A
 * command without a case here gets a null icon.
 */
#include "CommandIcons.h"

#include <QPainter>
#include <QPixmap>

namespace folian {
namespace {

const QColor kRow(120, 120, 120);
const QColor kNew(40, 150, 60);
const QColor kRemove(200, 40, 40);

// Three tree rows, each a small square (the badge) and a bar (the
// caption), at the given indents and colours.
struct Row {
    int indent;
    QColor colour;
};
// Rows sit 5 px apart starting at y=2, so three rows cover y=2 to 14. The bar always ends at x=15:
// indent 1 gives a 10 px bar from x=5, and indent 5 a 6 px bar from x=9.
void rows(QPainter& p, std::initializer_list<Row> three)
{
    int y = 2;
    for (const Row& r : three) {
        p.fillRect(r.indent, y, 3, 3, r.colour);
        p.fillRect(r.indent + 4, y + 1, 11 - r.indent, 2, r.colour);
        y += 5;
    }
}

// Draws a 9x9 outline with a minus through its middle; plus adds the upright stroke.
void box(QPainter& p, bool plus)
{
    p.setPen(kRow);
    p.drawRect(3, 3, 9, 9);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(5, 7, 10, 7);
    if (plus)
        p.drawLine(7, 5, 7, 10);
}

QIcon draw(Cmd c)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    switch (c) {
    case Cmd::InsBefore:
        rows(p, {{1, kNew}, {1, kRow}, {1, kRow}});
        break;
    case Cmd::InsAfter:
        rows(p, {{1, kRow}, {1, kRow}, {1, kNew}});
        break;
    case Cmd::AddChild:
        rows(p, {{1, kRow}, {5, kNew}, {5, kRow}});
        break;
    case Cmd::DelCat:
        rows(p, {{1, kRow}, {1, Qt::transparent}, {1, kRow}});
        p.setPen(QPen(kRemove, 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case Cmd::ExpandNode:
        box(p, true);
        break;
    case Cmd::CollapseNode:
        box(p, false);
        break;
    case Cmd::SortNode:
        for (int i = 0; i < 4; ++i)
            p.fillRect(2, 2 + 4 * i, 4 + 3 * i, 2, kRow);
        p.setPen(QPen(kNew, 1));
        p.drawLine(13, 2, 13, 13);
        p.drawLine(11, 11, 13, 13);
        p.drawLine(15, 11, 13, 13);
        break;
    case Cmd::Pswrd:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kRow, 1.5));
        // Angles count in sixteenths of a degree, so 0 to 180*16 is the upper half of the ellipse,
        // which forms the shackle.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7));
        p.fillRect(3, 7, 10, 8, QColor(200, 160, 40));
        break;
    default:
        return {};
    }
    return QIcon(pm);
}

} // namespace

QIcon commandIcon(Cmd c) { return draw(c); }

} // namespace folian
