/*
 * Ties the link scanner to a QTextEdit. It reads the six link colours from the settings, maps a
 * viewport point to the link under it, and builds coloured, underlined extra selections for the
 * links typed as text. The popup link window uses the last two on each description it loads.
 */
#include "links/widgets/LinkView.h"

#include "common/Settings.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

namespace folian::links {

LinkColours linkColours(const Settings& settings)
{
    using K = Settings::Key;
    LinkColours c;
    c.internal = settings.colour(K::ColorIntHLinks);
    c.popup = settings.colour(K::ColorIntPopupHLinks);
    c.file = settings.colour(K::ColorFileLinks);
    c.http = settings.colour(K::ColorHttpLinks);
    c.mail = settings.colour(K::ColorEmailLinks);
    c.phone = settings.colour(K::ColorPhoneLinks);
    return c;
}

std::optional<DescriptionLink> linkAtPoint(const QTextEdit& view, const QPoint& point)
{
    // Adding the scroll offsets turns viewport coordinates into document coordinates; without them
    // a scrolled view would hit the wrong text.
    const QPointF inDocument(point.x() + view.horizontalScrollBar()->value(),
                             point.y() + view.verticalScrollBar()->value());
    // ExactHit gives a negative value when the point is over no text.
    const int hit = view.document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (hit < 0)
        return std::nullopt;
    // The hit is the caret place nearest to the point: the character under
    // the point is the one before it when the point is left of that place.
    QTextCursor c(view.document());
    c.setPosition(hit);
    // For example, a hit of 7 whose caret rectangle starts at x 40, with the point at x 35, gives
    // character 6.
    const int character = point.x() < view.cursorRect(c).x() ? hit - 1 : hit;
    if (character < 0)
        return std::nullopt;
    return linkAt(*view.document(), character);
}

QList<QTextEdit::ExtraSelection> textLinkMarks(QTextDocument& doc, const LinkColours& colours)
{
    QList<QTextEdit::ExtraSelection> marks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (const DescriptionLink& link : linksInBlock(b)) {
            if (link.form == LinkForm::Field)
                continue;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(&doc);
            mark.cursor.setPosition(link.position);
            // The anchor stays at the start while the cursor moves to the end, so the selection
            // spans exactly the link's length in characters.
            mark.cursor.setPosition(link.position + link.length, QTextCursor::KeepAnchor);
            mark.format.setForeground(colours.forKind(link.kind()));
            mark.format.setFontUnderline(true);
            marks.append(mark);
        }
    }
    return marks;
}

} // namespace folian::links
