#pragma once
// Making links in a description: Insert link, Insert branch contents and
// Make phone number, and the file links of folder listings.
//
// In the RTF view a link is a hyperlink field: the target in the field, the
// visible text (friendly name) in the link colour of its kind, in the font
// family and size of the editor's current attributes.  The builders insert
// it at a QTextCursor as an anchor, which the RTF codec writes as
// {\field{\*\fldinst{HYPERLINK "target"}}{\fldrslt ...}}.  In the TXT view
// (the description's source text) the commands insert the plain-text forms:
//   " <gopher:(cID;label)Friendly name> "   " <file:path> "
// Every builder replaces the cursor's selection, as pasting would.
#include "links/LinkTokens.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <vector>

class QTextCursor;

namespace folian::links {

// The link colours of the Setup dialog's colour list.
struct LinkColours {
    QColor internal{0, 128, 0};  // "Internal hyperlinks"
    QColor popup{0, 128, 128};   // "Popup internal hyperlinks"
    QColor file{0, 0, 128};      // "File links"
    QColor http{0, 0, 255};      // "http links" (https and other addresses too)
    QColor mail{255, 0, 0};      // "e-mail links"
    QColor phone{128, 0, 0};     // "Phone links"
    QColor forKind(LinkKind kind) const;
};

// How the editor shows the description.
enum class EditorView { Rich, Source };

// A web, mail, file or telephone link.  A target without a scheme is a file
// path ("file:" is put in front).  The visible text is the friendly name,
// unless it is empty or equal to the target apart from letter case; then it
// is the field's target.
void insertExternalLink(QTextCursor& cursor, const QString& target, const QString& friendlyName,
                        const QString& before, const QString& after, const QTextCharFormat& current,
                        const LinkColours& colours = {});

// A branch link to `token` (branchLinkToken()) showing friendlyName (the
// token itself when that is empty).
void insertBranchLink(QTextCursor& cursor, const QString& token, const QString& friendlyName,
                      const QString& before, const QString& after, const QTextCharFormat& current,
                      const LinkColours& colours = {});

// The plain-text forms.
QString plainBranchLink(const QString& token, const QString& friendlyName);
QString plainExternalLink(const QString& target);

// What the Insert link dialog asks for.
struct MakeLinkRequest {
    enum Mode { Branch, File };
    Mode mode = Branch;
    qint64 cID = 0;         // branch mode: the chosen branch
    QString label;          // branch mode: "Go to label" (a leading "#" is dropped)
    bool popup = false;     // branch mode: "Popup link" (drops the label)
    QString fileName;       // file mode: a path, or a web, mail or phone address
    QString friendlyName;
};
// Inserts the link the dialog describes.  False (nothing inserted) for an
// empty file name.
bool insertMadeLink(QTextCursor& cursor, const MakeLinkRequest& request, EditorView view,
                    const QTextCharFormat& current, const LinkColours& colours = {});

// Insert branch contents: one link per child, each on its own line, with
// the child's caption as the visible text.  These links carry no ";" (no
// label).
struct ChildBranch {
    qint64 cID = 0;
    QString caption;
};
void insertBranchContents(QTextCursor& cursor, const std::vector<ChildBranch>& children, bool popup,
                          EditorView view, const QTextCharFormat& current, const LinkColours& colours = {});

// Make phone number: the selected text without blanks.
QString phoneNumberOf(const QString& selectedText);
// Replaces the selection by a telephone link "wais:" + number showing the
// friendly name (the number when empty).  The TXT view makes no link, and
// neither does an empty number: false, nothing changed.
bool insertPhoneLink(QTextCursor& cursor, const QString& number, const QString& friendlyName, EditorView view,
                     const QTextCharFormat& current, const LinkColours& colours = {});

} // namespace folian::links
