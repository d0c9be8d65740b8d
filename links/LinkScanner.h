#pragma once
// Finding the links of a description.
//
// A description holds links in three forms:
//  - hyperlink fields: the target is hidden in the field, the visible text is
//    a friendly name (in a QTextDocument: anchor formats with an href, which
//    the RTF codec reads and writes as HYPERLINK fields);
//  - angle-bracketed text starting with a known scheme: the whole text
//    between the brackets is one link, blanks included
//    (<file:C:\My files\a.doc>, <gopher:(12;)Friendly name>);
//  - bare text starting with a known scheme, up to the next blank; trailing
//    punctuation that closes the sentence is not part of it.
// Known schemes: gopher:, wais:, file:, http:, https:, mailto:, and ftp:,
// news:, nntp:, telnet:, prospero:.  Letter case is ignored.  Links never
// span paragraphs.  Scanning is linear in the text.
#include "links/LinkTokens.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace folian::links {

enum class LinkForm { Field, Bracketed, Bare };

// A link found in plain text (offsets in the text scanned).
struct TextLink {
    qsizetype start = 0;
    qsizetype length = 0;  // without the angle brackets of a bracketed link
    LinkForm form = LinkForm::Bare;
};
std::vector<TextLink> findTextLinks(QStringView text);

// A link of a document.
struct DescriptionLink {
    int position = 0;   // document position of the link's visible text
    int length = 0;
    QString target;     // what a click follows: the field's target, or the link text
    QString text;       // the visible text
    LinkForm form = LinkForm::Bare;

    LinkKind kind() const { return linkKind(target); }
    bool operator==(const DescriptionLink&) const = default;
};

std::vector<DescriptionLink> linksInBlock(const QTextBlock& block);
// Every link of the document, in document order.
std::vector<DescriptionLink> findLinks(const QTextDocument& doc);
// The link that covers the character at position, if any.
std::optional<DescriptionLink> linkAt(const QTextDocument& doc, int position);
// The links of stored description bytes (RTF, or text of an imported file).
std::vector<DescriptionLink> linksInDescription(const QByteArray& stored);

// The target as the link names it: for a plain-text branch link the token
// without the friendly name that follows it; any other target unchanged.
QString targetToken(QStringView target);

} // namespace folian::links
