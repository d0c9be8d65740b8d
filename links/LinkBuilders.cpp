/*
 * Builds links at a QTextCursor for the Insert link, Insert branch contents and Make phone number
 * commands. In the source view the builders insert the plain-text forms with the cursor's own
 * format. Otherwise they go through insertLink. insertLink replaces the selection and writes the
 * padding and an anchor-formatted visible text in one edit block, coloured by
 * LinkColours::forKind. External targets first pass through externalTarget, so a bare path has
 * gained its "file:" scheme before its kind, colour and visible text are decided.
 */
#include "links/LinkBuilders.h"

#include <QTextCursor>

namespace folian::links {
namespace {

// The font family and size of the editor's current attributes, nothing else.
QTextCharFormat fontOf(const QTextCharFormat& current)
{
    // Starting from an empty format drops bold, italic, colour and any anchor of the current
    // attributes, so the link and its padding take only family and size.
    QTextCharFormat f;
    if (current.hasProperty(QTextFormat::FontFamilies))
        f.setFontFamilies(current.fontFamilies().toStringList());
    // A size of zero or less means the current format sets none, so none is set here either.
    if (current.fontPointSize() > 0)
        f.setFontPointSize(current.fontPointSize());
    return f;
}

void insertLink(QTextCursor& cursor, const QString& target, const QString& visible, const QColor& colour,
                const QString& before, const QString& after, const QTextCharFormat& current)
{
    const QTextCharFormat plain = fontOf(current);
    QTextCharFormat link = plain;
    link.setForeground(colour);
    link.setAnchor(true);
    link.setAnchorHref(target);
    // One edit block, so a single undo removes the replaced selection, the padding and the link
    // together.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (!before.isEmpty())
        cursor.insertText(before, plain);
    cursor.insertText(visible, link);
    if (!after.isEmpty())
        cursor.insertText(after, plain);
    // Typing on after the link must not extend it.
    cursor.setCharFormat(plain);
    cursor.endEditBlock();
}

// The field target of an external link: a path (absolute, or relative and so
// without any scheme) gets "file:" in front.
QString externalTarget(const QString& target)
{
    const QString t = target.trimmed();
    const LinkKind kind = linkKind(t);
    // A File-kind target that already starts with "file:" is kept as it is. An Other-kind target
    // without any colon, such as "notes/a.txt", becomes "file:notes/a.txt". An Other-kind target
    // with a colon keeps its form.
    const bool path = (kind == LinkKind::File && !t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        || (kind == LinkKind::Other && !t.contains(u':'));
    return path ? QStringLiteral("file:") + t : t;
}

} // namespace

QColor LinkColours::forKind(LinkKind kind) const
{
    switch (kind) {
    case LinkKind::Branch: return internal;
    case LinkKind::Popup: return popup;
    case LinkKind::File: return file;
    case LinkKind::Mail: return mail;
    case LinkKind::Phone: return phone;
    case LinkKind::Web:
    case LinkKind::Other: break;
    }
    // Web, Other and any value the switch does not list take the http colour.
    return http;
}

void insertExternalLink(QTextCursor& cursor, const QString& target, const QString& friendlyName,
                        const QString& before, const QString& after, const QTextCharFormat& current,
                        const LinkColours& colours)
{
    const QString fieldTarget = externalTarget(target);
    const bool named = !friendlyName.isEmpty() && friendlyName.toLower() != target.trimmed().toLower();
    // The kind is taken after "file:" was added, so the colour follows the field target rather
    // than the raw input.
    insertLink(cursor, fieldTarget, named ? friendlyName : fieldTarget, colours.forKind(linkKind(fieldTarget)), before,
               after, current);
}

void insertBranchLink(QTextCursor& cursor, const QString& token, const QString& friendlyName,
                      const QString& before, const QString& after, const QTextCharFormat& current,
                      const LinkColours& colours)
{
    insertLink(cursor, token, friendlyName.isEmpty() ? token : friendlyName, colours.forKind(linkKind(token)), before,
               after, current);
}

QString plainBranchLink(const QString& token, const QString& friendlyName)
{
    // The name ends at the closing angle bracket, so it cannot hold one.
    QString name = friendlyName;
    name.remove(u'<');
    name.remove(u'>');
    // The blanks keep the link apart from neighbouring words; the name follows the token directly,
    // with no separator added.
    return QStringLiteral(" <") + token + name + QStringLiteral("> ");
}

QString plainExternalLink(const QString& target)
{
    return QStringLiteral(" <") + externalTarget(target) + QStringLiteral("> ");
}

bool insertMadeLink(QTextCursor& cursor, const MakeLinkRequest& request, EditorView view,
                    const QTextCharFormat& current, const LinkColours& colours)
{
    if (request.mode == MakeLinkRequest::File) {
        // Quotes are stripped before the emptiness check, so a file name of only quotes and blanks
        // inserts nothing and returns false.
        QString target = request.fileName;
        target.remove(u'"');
        if (target.trimmed().isEmpty())
            return false;
        if (view == EditorView::Source)
            cursor.insertText(plainExternalLink(target));
        else
            insertExternalLink(cursor, target, request.friendlyName, QStringLiteral(" "), QStringLiteral(" "), current,
                               colours);
        return true;
    }
    // Branch mode always inserts something and returns true, whatever the cID.
    const QString token = branchLinkToken(request.cID, request.label, request.popup);
    if (view == EditorView::Source)
        cursor.insertText(plainBranchLink(token, request.friendlyName));
    else
        insertBranchLink(cursor, token, request.friendlyName, QStringLiteral(" "), QStringLiteral(" "), current,
                         colours);
    return true;
}

void insertBranchContents(QTextCursor& cursor, const std::vector<ChildBranch>& children, bool popup,
                          EditorView view, const QTextCharFormat& current, const LinkColours& colours)
{
    // The whole list is one undo step; each link ends its own paragraph through insertBlock in the
    // rich view, or a newline character in the source view.
    cursor.beginEditBlock();
    for (const ChildBranch& child : children) {
        const QString token = plainBranchToken(child.cID, popup);
        if (view == EditorView::Source) {
            cursor.insertText(plainBranchLink(token, child.caption) + QLatin1Char('\n'));
        } else {
            // No padding blanks here, since each link stands alone on its line; the edit block
            // inside insertLink joins this outer one.
            insertBranchLink(cursor, token, child.caption, {}, {}, current, colours);
            cursor.insertBlock();
        }
    }
    cursor.endEditBlock();
}

QString phoneNumberOf(const QString& selectedText)
{
    QString number = selectedText;
    // Every Unicode space, tabs and line breaks included, is removed, so "+49 30 123" becomes
    // "+4930123".
    number.removeIf([](QChar c) { return c.isSpace(); });
    return number;
}

bool insertPhoneLink(QTextCursor& cursor, const QString& number, const QString& friendlyName, EditorView view,
                     const QTextCharFormat& current, const LinkColours& colours)
{
    // The source view is tested first, so the text view never changes, even for a valid number.
    if (view == EditorView::Source || number.isEmpty())
        return false;
    // With the name defaulted to the number, it differs from the target "wais:" + number, so the
    // number alone is shown, not the scheme.
    insertExternalLink(cursor, QStringLiteral("wais:") + number, friendlyName.isEmpty() ? number : friendlyName,
                       QStringLiteral(" "), QStringLiteral(" "), current, colours);
    return true;
}

} // namespace folian::links
