/*
 * Finds the links of description text in three forms and gives their positions. findTextLinks
 * walks a plain string once. At each "<" it tries a bracketed link, and at each word start a bare
 * one; schemeAt recognises the schemes and NextOf remembers the next ">" and the next line break.
 * linksInBlock gathers a block's hyperlink fields from its anchor formats and masks their text. It
 * then adds the typed links that findTextLinks finds, all in document positions. findLinks, linkAt
 * and linksInDescription build on linksInBlock, and targetToken cuts a branch target down to its
 * token.
 */
#include "links/LinkScanner.h"

#include "descriptions/DescriptionCodec.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace folian::links {
namespace {

// All entries are lower case, which the first-character test in schemeAt relies on.
constexpr std::array<QLatin1StringView, 11> kSchemes = {
    QLatin1StringView("gopher:"), QLatin1StringView("wais:"),   QLatin1StringView("file:"),
    QLatin1StringView("http:"),   QLatin1StringView("https:"),  QLatin1StringView("mailto:"),
    QLatin1StringView("ftp:"),    QLatin1StringView("news:"),   QLatin1StringView("nntp:"),
    QLatin1StringView("telnet:"), QLatin1StringView("prospero:"),
};

// Length of the scheme starting at i, 0 when none does.
qsizetype schemeAt(QStringView text, qsizetype i)
{
    if (i >= text.size())
        return 0;
    const char16_t first = text[i].toLower().unicode();
    for (QLatin1StringView s : kSchemes)
        if (first == char16_t(s[0].unicode()) && text.sliced(i).startsWith(s, Qt::CaseInsensitive))
            return s.size();
    return 0;
}

bool isLineBreak(QChar c)
{
    // ASCII breaks and Unicode line and paragraph separators all count; a bracketed link may not
    // cross any of them.
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Characters that end a bare link.
bool endsBareLink(QChar c)
{
    // The object replacement character also stands in for masked hyperlink fields in linksInBlock,
    // so a bare link stops where a field begins.
    return c.isSpace() || c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == QChar::ObjectReplacementCharacter;
}

// Drops punctuation that closes the sentence around a bare link, and closing
// brackets that have no opening one inside it.
qsizetype trimBareEnd(QStringView text, qsizetype start, qsizetype end)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 3> pairs = {{{u'(', u')'}, {u'[', u']'}, {u'{', u'}'}}};
    while (end > start) {
        const QChar c = text[end - 1];
        if (QStringView(u".,;:!?'").contains(c)) {
            --end;
            continue;
        }
        bool unbalanced = false;
        for (const auto& [open, close] : pairs) {
            if (c != close)
                continue;
            const QStringView s = text.sliced(start, end - start);
            unbalanced = s.count(QChar(close)) > s.count(QChar(open));
        }
        // Any other character, or a balanced closing bracket, ends the trimming.
        if (!unbalanced)
            break;
        --end;
    }
    return end;
}

// Index of the next `ch` at or after `from`, remembered so that repeated
// searches over one text stay linear.
struct NextOf {
    QStringView text;
    bool (*match)(QChar);
    qsizetype found = -2;  // -2: not searched yet; -1: none from `found`'s search on
    qsizetype at(qsizetype from)
    {
        // A cached hit at or after `from` is still the first one from there, and a cached -1 means
        // none is left. This holds only while callers never search from before an earlier start.
        if (found == -1 || (found >= from))
            return found;
        found = -1;
        for (qsizetype i = from; i < text.size(); ++i)
            if (match(text[i])) {
                found = i;
                break;
            }
        return found;
    }
};

} // namespace

std::vector<TextLink> findTextLinks(QStringView text)
{
    std::vector<TextLink> links;
    // One cache for each searched character class. The loop below only ever hands them growing
    // start positions.
    NextOf closing{text, [](QChar c) { return c == u'>'; }};
    NextOf lineBreak{text, isLineBreak};
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'<') {
            if (const qsizetype s = schemeAt(text, i + 1)) {
                const qsizetype close = closing.at(i + 1 + s);
                const qsizetype brk = lineBreak.at(i + 1);
                if (close > i + 1 + s && (brk < 0 || brk > close)) {
                    links.push_back({i + 1, close - i - 1, LinkForm::Bracketed});
                    i = close + 1;
                    continue;
                }
            }
        } else if (i == 0 || !text[i - 1].isLetterOrNumber()) {
            // Bare links start only at a word boundary (start of text or after a
            // non-alphanumeric), so "xhttp:" is not a link.
            if (const qsizetype s = schemeAt(text, i)) {
                qsizetype end = i + s;
                while (end < n && !endsBareLink(text[end]))
                    ++end;
                end = trimBareEnd(text, i, end);
                // A scheme with nothing left after trimming is not a link; the scan skips past the
                // scheme so it is not tried again.
                if (end > i + s) {
                    links.push_back({i, end - i, LinkForm::Bare});
                    i = end;
                    continue;
                }
                i += s;
                continue;
            }
        }
        ++i;
    }
    return links;
}

std::vector<DescriptionLink> linksInBlock(const QTextBlock& block)
{
    std::vector<DescriptionLink> links;
    const int blockPos = block.position();
    QString text = block.text();
    // Hyperlink fields: runs of fragments with the same target.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QTextCharFormat fmt = f.charFormat();
        const QString href = fmt.isAnchor() ? fmt.anchorHref() : QString();
        if (href.isEmpty())
            continue;
        // Formatting can split one field into several fragments. Adjacent fragments with the same
        // href are joined into one link, and their texts are concatenated.
        if (!links.empty() && links.back().target == href && links.back().position + links.back().length == f.position()) {
            links.back().length += f.length();
            links.back().text += f.text();
        } else {
            links.push_back({f.position(), f.length(), href, f.text(), LinkForm::Field});
        }
    }
    // Links typed as text, outside the fields.
    for (const DescriptionLink& l : links)
        text.replace(l.position - blockPos, l.length, QString(l.length, QChar::ObjectReplacementCharacter));
    // The field texts were just overwritten with the same number of object replacement characters.
    // Offsets stay valid, but findTextLinks cannot see links inside fields, and bare links stop at
    // them.
    const size_t fields = links.size();
    for (const TextLink& t : findTextLinks(text)) {
        const QString linkText = text.mid(t.start, t.length);
        // A typed link uses its own text as target, and its block offset becomes a document
        // position by adding blockPos.
        links.push_back({blockPos + int(t.start), int(t.length), linkText, linkText, t.form});
    }
    // Each part is already in position order, so sorting is only needed when both fields and typed
    // links are present.
    if (fields > 0 && links.size() > fields)
        std::sort(links.begin(), links.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
    return links;
}

std::vector<DescriptionLink> findLinks(const QTextDocument& doc)
{
    std::vector<DescriptionLink> links;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        auto inBlock = linksInBlock(b);
        links.insert(links.end(), std::make_move_iterator(inBlock.begin()), std::make_move_iterator(inBlock.end()));
    }
    return links;
}

std::optional<DescriptionLink> linkAt(const QTextDocument& doc, int position)
{
    // Only the block holding the position is scanned. The range test is half-open, so the
    // character just after a link is outside it.
    const QTextBlock block = doc.findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    for (const DescriptionLink& l : linksInBlock(block))
        if (position >= l.position && position < l.position + l.length)
            return l;
    return std::nullopt;
}

std::vector<DescriptionLink> linksInDescription(const QByteArray& stored)
{
    // A scratch document that exists only for this call.
    QTextDocument doc;
    descr::loadDescription(doc, stored);
    return findLinks(doc);
}

QString targetToken(QStringView target)
{
    // For "gopher:(12;)Friendly name" the first ")" is at 11, giving "gopher:(12;)". Without a
    // closing bracket the whole trimmed target is returned.
    const QStringView t = target.trimmed();
    const LinkKind kind = linkKind(t);
    if (kind != LinkKind::Branch && kind != LinkKind::Popup)
        return t.toString();
    const qsizetype close = t.indexOf(kind == LinkKind::Popup ? u']' : u')');
    return (close >= 0 ? t.left(close + 1) : t).toString();
}

} // namespace folian::links
