#pragma once
// Link targets and their kinds.
//
// A link target is text from a description, so outside input: it is only
// ever classified, parsed and turned into URLs here, never run.
//
// Targets the program writes itself:
//   gopher:(cID;label)   a branch (label may be empty: gopher:(cID;) )
//   gopher:[cID;]        a branch shown in the popup window
//   file:path            a file
//   wais:number          a telephone number
// Web and mail addresses are kept as typed (http:, https:, mailto:).
#include <QString>
#include <QStringView>

#include <optional>

namespace folian::links {

enum class LinkKind { Branch, Popup, File, Web, Mail, Phone, Other };

// "branch", "popup", "file", "web", "mail", "phone", "other".
QString kindName(LinkKind kind);

// The kind of a target, by the scheme it starts with (letter case ignored).
// A target without a scheme that is an absolute path (C:\..., /..., \\host)
// is a file.
LinkKind linkKind(QStringView target);

// A parsed branch token.
struct BranchToken {
    qint64 cID = 0;
    bool popup = false;     // opened with "[" rather than "("
    bool hasLabelPart = false; // the token has a ";" (plain id tokens show no hint)
    QString label;          // without "#"; empty when none
    // The text searched for in the target description: "#" + label, or empty.
    QString anchor() const { return label.isEmpty() ? QString() : QLatin1Char('#') + label; }
};

// Parses a branch token.  It must start with "gopher:" followed by "(" or
// "[" and a decimal id that ends at ";" or at the closing bracket that
// matches the opening one; the label runs from the ";" to that closing
// bracket.  Whatever follows (the friendly name of a plain-text link) is
// ignored.  nullopt when the token is malformed.
std::optional<BranchToken> parseBranchToken(QStringView token);

// The target token of a branch link: "gopher:(" cID ";" label ")", or
// "gopher:[" cID ";]" for a popup link (which carries no label).  A leading
// "#" of the label is dropped, and double quotes, which a hyperlink field
// cannot hold, are removed.
QString branchLinkToken(qint64 cID, const QString& label, bool popup);
// The token without ";" used for branch contents: "gopher:(" cID ")" or
// "gopher:[" cID "]".
QString plainBranchToken(qint64 cID, bool popup);

// The target with its scheme prefix ("wais:", "file:") removed, when it has
// that prefix; otherwise the target unchanged.
QString withoutScheme(QStringView target, QLatin1StringView scheme);

} // namespace folian::links
