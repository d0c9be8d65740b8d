#pragma once
// What clicking or hovering over a link means, decided without doing it.
//
// resolveLinkClick() turns a clicked link into a LinkAction that the editor,
// the viewer and the popup window carry out: dial a tel: URL, hand a file
// URL or another URL to the desktop's opener, jump to a branch (and search
// its label), show a branch in the popup window, or refuse with a message.
// Files become file URLs; nothing of a link is ever given to a shell.
#include "links/LinkTokens.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QTextDocument;

namespace folian::links {

// What the program knows about the branch a link names.
struct LinkedBranch {
    qint32 itemId = -1;
    QString caption;      // the branch's caption (its tree line without the level tabs)
    bool closed = false;  // it, or a branch above it, is protected from viewing
};
// Finds the branch with a cID; nullopt when there is none (or it has no
// place in the tree).
using BranchLookup = std::function<std::optional<LinkedBranch>(qint64 cID)>;

// The status-bar hint for a link target: for a branch link with a ";" whose
// branch exists, a blank, its caption and, with a label, "-->" and the label
// (" Contracts-->terms"); for a telephone link a blank and the number; for
// any other link a blank and the target.  Empty for a branch link without
// ";" or to a branch that does not exist.
QString hoverHint(QStringView target, const BranchLookup& lookup);

// The file URL of a file link.  "file:" is dropped, double quotes are
// removed and backslashes become slashes; a relative path is taken from
// catalogueFolder (the folder of the catalogue file); "file://..." is read
// as a URL.  Invalid (empty) when there is no path.
QUrl fileLinkUrl(QStringView target, const QString& catalogueFolder);
// Whether the file a file link names exists.
bool fileLinkExists(QStringView target, const QString& catalogueFolder);
// True for a link that leads nowhere: a branch link whose token is malformed
// or whose branch does not exist, a file link whose file does not exist.
// Web, mail, telephone and other addresses are not checked.
bool linkTargetMissing(QStringView target, const BranchLookup& lookup, const QString& catalogueFolder);
// The tel: URL of a telephone link ("wais:" and blanks dropped); invalid
// when no digit is left.
QUrl phoneLinkUrl(QStringView target);

enum class LinkPlace {
    Editor,  // a description editor: left clicks only; Shift opens branch links as popups
    Popup,   // the popup window: any button but the right; branch links stay in the window
};

struct LinkClick {
    QString target;  // the clicked link's target
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers;
    LinkPlace place = LinkPlace::Editor;
};

struct LinkAction {
    enum Kind {
        Ignore,        // nothing happens (other button, malformed target)
        Dial,          // url: tel:
        OpenFile,      // url: file URL for the desktop's opener
        OpenUrl,       // url: web, mail or other address
        JumpToBranch,  // select branch cID, then search anchor in its description
        ShowPopup,     // show branch cID in the popup window titled caption
        NoSuchBranch,  // refused: no branch has cID
        BranchClosed,  // refused: the branch or one above it is closed
    };
    Kind kind = Ignore;
    QUrl url;
    qint64 cID = 0;
    qint32 itemId = -1;
    QString anchor;   // JumpToBranch: "#" + label, or empty
    QString caption;  // the target branch's caption
    bool operator==(const LinkAction&) const = default;
};

LinkAction resolveLinkClick(const LinkClick& click, const BranchLookup& lookup, const QString& catalogueFolder);

// The message for a refusal (NoSuchBranch, BranchClosed); empty otherwise.
QString linkRefusalMessage(const LinkAction& action);

// Where `anchor` is in a description, or -1: the first occurrence of the
// text from the start (letter case ignored), else the first link whose
// target is that text (a history entry names the link that was followed).
int findAnchor(const QTextDocument& doc, const QString& anchor);

} // namespace folian::links
