/*
 * Classifies link targets by the scheme they start with, and reads and writes gopher: branch
 * tokens. linkKind and parseBranchToken share the case-insensitive prefix test and the gopher:
 * prefix. branchLinkToken and plainBranchToken write tokens that parseBranchToken reads back, with
 * and without a ";" label part.
 */
#include "links/LinkTokens.h"

namespace folian::links {
namespace {

constexpr QLatin1StringView kGopher("gopher:");

bool startsWith(QStringView s, QLatin1StringView prefix)
{
    return s.startsWith(prefix, Qt::CaseInsensitive);
}

bool isAbsolutePath(QStringView t)
{
    // A drive path needs an ASCII letter, a colon and either slash: "C:\a" and "c:/a" pass, "C:a"
    // does not. A leading "/" or a "\\" prefix also counts.
    if (t.size() >= 3 && t[0].isLetter() && t[0].unicode() < 0x80 && t[1] == u':' && (t[2] == u'\\' || t[2] == u'/'))
        return true;
    return t.startsWith(u'/') || t.startsWith(u"\\\\");
}

} // namespace

QString kindName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::Branch: return QStringLiteral("branch");
    case LinkKind::Popup: return QStringLiteral("popup");
    case LinkKind::File: return QStringLiteral("file");
    case LinkKind::Web: return QStringLiteral("web");
    case LinkKind::Mail: return QStringLiteral("mail");
    case LinkKind::Phone: return QStringLiteral("phone");
    case LinkKind::Other: break;
    }
    return QStringLiteral("other");
}

LinkKind linkKind(QStringView target)
{
    QStringView t = target.trimmed();
    // A target taken from bracketed text may still start with "<", which is skipped before the
    // scheme test.
    if (t.startsWith(u'<'))
        t = t.sliced(1);
    // Any gopher: target is a branch unless "[" follows the colon; "gopher:[4;]" is a popup.
    if (startsWith(t, kGopher))
        return t.size() > kGopher.size() && t[kGopher.size()] == u'[' ? LinkKind::Popup : LinkKind::Branch;
    if (startsWith(t, QLatin1StringView("wais:")))
        return LinkKind::Phone;
    if (startsWith(t, QLatin1StringView("file:")) || isAbsolutePath(t))
        return LinkKind::File;
    if (startsWith(t, QLatin1StringView("http:")) || startsWith(t, QLatin1StringView("https:")))
        return LinkKind::Web;
    if (startsWith(t, QLatin1StringView("mailto:")))
        return LinkKind::Mail;
    return LinkKind::Other;
}

std::optional<BranchToken> parseBranchToken(QStringView token)
{
    const QStringView t = token.trimmed();
    const qsizetype open = kGopher.size();
    if (!startsWith(t, kGopher) || t.size() <= open || (t[open] != u'(' && t[open] != u'['))
        return std::nullopt;
    BranchToken b;
    b.popup = t[open] == u'[';
    // The closing bracket matches the opening one, so that a friendly name
    // after a popup token may hold parentheses.
    const QChar closer = b.popup ? u']' : u')';
    const qsizetype close = t.indexOf(closer, open + 1);
    const qsizetype semicolon = t.indexOf(u';', open + 1);
    // A ";" after the closing bracket belongs to the friendly name.
    b.hasLabelPart = semicolon >= 0 && (close < 0 || semicolon < close);
    // For "gopher:(12;Notes)" the ";" at 10 comes before the ")" at 16, so the id is "12" and the
    // label "Notes". Without a closing bracket, the id or label runs to the end of the token.
    const qsizetype idEnd = b.hasLabelPart ? semicolon : (close >= 0 ? close : t.size());
    const QStringView id = t.sliced(open + 1, idEnd - open - 1);
    // At most 18 digits keeps toLongLong within qint64. The digit loop rejects signs and blanks,
    // so "gopher:(-3)" and "gopher:( 3)" both give nullopt.
    if (id.isEmpty() || id.size() > 18)
        return std::nullopt;
    for (QChar c : id)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    b.cID = id.toLongLong();
    if (b.hasLabelPart) {
        const qsizetype labelEnd = close >= 0 ? close : t.size();
        b.label = t.sliced(semicolon + 1, labelEnd - semicolon - 1).toString();
    }
    return b;
}

QString branchLinkToken(qint64 cID, const QString& label, bool popup)
{
    // A popup token always carries an empty label, whatever `label` holds.
    if (popup)
        return QStringLiteral("gopher:[%1;]").arg(cID);
    QString l = label;
    if (l.startsWith(u'#'))
        l.remove(0, 1);
    // A quote cannot stand in a hyperlink field's target, and a ")" would end
    // the token early.
    l.remove(u'"');
    l.remove(u')');
    return QStringLiteral("gopher:(%1;%2)").arg(cID).arg(l);
}

QString plainBranchToken(qint64 cID, bool popup)
{
    // Without a ";", these parse with hasLabelPart false.
    return popup ? QStringLiteral("gopher:[%1]").arg(cID) : QStringLiteral("gopher:(%1)").arg(cID);
}

QString withoutScheme(QStringView target, QLatin1StringView scheme)
{
    const QStringView t = target.trimmed();
    // The prefix test ignores case, so "WAIS:123" gives "123"; the result is trimmed either way.
    return (startsWith(t, scheme) ? t.sliced(scheme.size()) : t).toString();
}

} // namespace folian::links
