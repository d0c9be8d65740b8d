/*
 * Decides what a link target means without acting on it; each entry point classifies the target
 * with linkKind and branches by kind. Branch and popup tokens are parsed and resolved through the
 * caller's BranchLookup, which tells whether the branch exists and is closed. File targets become
 * local file URLs against the catalogue folder, telephone targets tel: URLs, and anything else is
 * parsed as a URL. resolveLinkClick combines these into a LinkAction, which linkRefusalMessage and
 * findAnchor then serve.
 */
#include "links/LinkFollowing.h"

#include "links/LinkScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace folian::links {
namespace {

bool isDriveLetterPath(QStringView p)
{
    // Only an ASCII letter, a colon and a slash match; backslashes were already turned into
    // slashes, so "C:\x" matches while "C:x" does not.
    return p.size() >= 3 && p[0].unicode() < 0x80 && p[0].isLetter() && p[1] == u':' && p[2] == u'/';
}

LinkAction withUrl(LinkAction::Kind kind, const QUrl& url)
{
    LinkAction a;
    // An invalid or empty URL leaves the kind at Ignore, so a target that yields no URL does
    // nothing when clicked.
    if (url.isValid() && !url.isEmpty()) {
        a.kind = kind;
        a.url = url;
    }
    return a;
}

LinkAction branchAction(const LinkClick& click, const BranchLookup& lookup)
{
    const std::optional<BranchToken> token = parseBranchToken(click.target);
    // A malformed token or a missing lookup gives a default action, Ignore.
    if (!token || !lookup)
        return {};
    LinkAction a;
    // The cID is filled before the lookup, so a NoSuchBranch refusal can name it in its message.
    a.cID = token->cID;
    const std::optional<LinkedBranch> branch = lookup(token->cID);
    if (!branch) {
        a.kind = LinkAction::NoSuchBranch;
        return a;
    }
    if (branch->closed) {
        a.kind = LinkAction::BranchClosed;
        return a;
    }
    a.itemId = branch->itemId;
    a.caption = branch->caption.trimmed();
    const Qt::KeyboardModifiers mods = click.modifiers;
    // Shift together with Control or Alt is not Shift only, so such a click jumps instead of
    // opening a popup.
    const bool shiftOnly = mods.testFlag(Qt::ShiftModifier) && !mods.testFlag(Qt::ControlModifier)
        && !mods.testFlag(Qt::AltModifier);
    // Any of the three conditions makes a popup, and a popup carries no anchor, so the label is
    // not searched.
    if (click.place == LinkPlace::Popup || token->popup || shiftOnly) {
        a.kind = LinkAction::ShowPopup;
    } else {
        a.kind = LinkAction::JumpToBranch;
        a.anchor = token->anchor();
    }
    return a;
}

} // namespace

QString hoverHint(QStringView target, const BranchLookup& lookup)
{
    switch (linkKind(target)) {
    case LinkKind::Branch:
    case LinkKind::Popup: {
        const std::optional<BranchToken> token = parseBranchToken(target);
        // A token without the ";" part gets no hint, even when its branch exists.
        if (!token || !token->hasLabelPart || !lookup)
            return {};
        const std::optional<LinkedBranch> branch = lookup(token->cID);
        if (!branch)
            return {};
        // For a caption "Contracts " and the label "terms", the hint is " Contracts-->terms".
        QString hint = QLatin1Char(' ') + branch->caption.trimmed();
        if (!token->label.isEmpty())
            hint += QStringLiteral("-->") + token->label;
        return hint;
    }
    case LinkKind::Phone:
        return QLatin1Char(' ') + withoutScheme(target, QLatin1StringView("wais:"));
    default:
        return QLatin1Char(' ') + target.trimmed().toString();
    }
}

QUrl fileLinkUrl(QStringView target, const QString& catalogueFolder)
{
    QString path = withoutScheme(target, QLatin1StringView("file:"));
    path.remove(u'"');
    path = path.trimmed();
    if (path.isEmpty())
        return {};
    path.replace(u'\\', u'/');
    if (path.startsWith(QLatin1String("//"))) {
        // file://host/path or file:///path, or a network path \\host\share.
        const QUrl url(QStringLiteral("file:") + path, QUrl::TolerantMode);
        return url.isValid() && url.isLocalFile() ? url : QUrl();
    }
    if (path.startsWith(u'/') || isDriveLetterPath(path))
        return QUrl::fromLocalFile(QDir::cleanPath(path));
    // For a folder "/cat" and the path "img/a.png" the result is "/cat/img/a.png"; with no folder
    // the working directory is the base.
    const QString base = catalogueFolder.isEmpty() ? QDir::currentPath() : catalogueFolder;
    return QUrl::fromLocalFile(QDir::cleanPath(QDir(base).absoluteFilePath(path)));
}

bool fileLinkExists(QStringView target, const QString& catalogueFolder)
{
    const QUrl url = fileLinkUrl(target, catalogueFolder);
    // An invalid URL means there was no path, which counts as a file that does not exist.
    return url.isValid() && QFileInfo::exists(url.toLocalFile());
}

bool linkTargetMissing(QStringView target, const BranchLookup& lookup, const QString& catalogueFolder)
{
    switch (linkKind(target)) {
    case LinkKind::Branch:
    case LinkKind::Popup: {
        const std::optional<BranchToken> token = parseBranchToken(target);
        // A branch closed by a password is still returned by the lookup, so its link is not
        // reported missing.
        return !token || !lookup || !lookup(token->cID);
    }
    case LinkKind::File: return !fileLinkExists(target, catalogueFolder);
    default: return false;
    }
}

QUrl phoneLinkUrl(QStringView target)
{
    QString number = withoutScheme(target, QLatin1StringView("wais:"));
    number.removeIf([](QChar c) { return c.isSpace(); });
    // At least one digit is needed; a target like "wais: - " yields an invalid URL, which withUrl
    // turns into Ignore.
    if (!std::any_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    // DecodedMode takes the number literally, so a "%" in it is not read as a percent escape.
    url.setPath(number, QUrl::DecodedMode);
    return url;
}

LinkAction resolveLinkClick(const LinkClick& click, const BranchLookup& lookup, const QString& catalogueFolder)
{
    // In the editor only the left button counts; in the popup every button except the right one.
    if (click.place == LinkPlace::Editor ? click.button != Qt::LeftButton : click.button == Qt::RightButton)
        return {};
    const LinkKind kind = linkKind(click.target);
    switch (kind) {
    case LinkKind::Phone: return withUrl(LinkAction::Dial, phoneLinkUrl(click.target));
    case LinkKind::File: return withUrl(LinkAction::OpenFile, fileLinkUrl(click.target, catalogueFolder));
    case LinkKind::Branch:
    case LinkKind::Popup: return branchAction(click, lookup);
    default: break;
    }
    const QString t = click.target.trimmed();
    QUrl url(t, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(t);
    if (url.scheme().isEmpty())
        return {};
    return withUrl(LinkAction::OpenUrl, url);
}

QString linkRefusalMessage(const LinkAction& action)
{
    switch (action.kind) {
    case LinkAction::NoSuchBranch:
        return QCoreApplication::translate("Links", "Link does not exist: %1").arg(action.cID);
    case LinkAction::BranchClosed:
        return QCoreApplication::translate("Links", "This branch or a branch above it is closed by a password. "
                                                    "Remove the protection first.");
    default:
        return {};
    }
}

int findAnchor(const QTextDocument& doc, const QString& anchor)
{
    if (anchor.isEmpty())
        return -1;
    // Default find flags ignore letter case, and the search starts at position 0, so the first
    // occurrence wins.
    const QTextCursor found = doc.find(anchor, 0);
    if (!found.isNull())
        return found.selectionStart();
    // Link targets are tried only when the text itself is absent, and here the comparison is
    // exact.
    for (const DescriptionLink& l : findLinks(doc))
        if (l.target == anchor)
            return l.position;
    return -1;
}

} // namespace folian::links
