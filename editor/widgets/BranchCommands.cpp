/*
 * Adds, deletes and renames branches of the active panel, turns selected description lines into
 * child branches, and watches keys in both panels. A new branch takes the quick badge, opens its
 * caption for renaming and gives the description editor the default font from the settings.
 * Branches protected against deleting or editing ask for a password, which must open the branch
 * record before it is handed to liftPasswords. The key filter picks the panel from the widget's
 * Tag property and never swallows a key, so its work runs before the control's own handling.
 */
#include "BranchCommands.h"

#include "EditorHost.h"
#include "EditorTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "tree/BadgeImages.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace folian {
namespace {

using K = Settings::Key;

// Null counts as open; a closed branch cannot get children, be renamed or be deleted here.
bool isClosed(const TreeNode* n) { return n && (n->protection & ProtectedView); }

bool isModifierKey(int key)
{
    // Keys that are only modifiers, so that pressing Shift or Ctrl alone brings no password prompt
    // in editCheck.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

// One line of a selection in a description: its plain text and its range.
struct SelectedLine {
    QString text;
    int from = 0, to = 0;
};

// The lines (paragraphs) a selection covers, cut to the selection.  A
// selection that ends at the start of a paragraph does not take that
// paragraph along.
std::vector<SelectedLine> selectedLines(const QTextDocument& doc, int from, int to)
{
    std::vector<SelectedLine> lines;
    // Each block is cut to the selection, and length - 1 leaves out the block's separator: in a
    // document ab then cd (blocks at 0 and 3), selecting 1 to 3 gives b over 1 to 2, then an empty
    // line at 3 that the check below removes.
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = std::max(from, b.position());
        const int end = std::min(to, b.position() + b.length() - 1);
        if (start > end)
            break;
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        // Soft line breaks inside a paragraph become spaces.
        lines.push_back({c.selectedText().replace(QChar::LineSeparator, u' '), start, end});
    }
    // An empty last line sitting exactly at the selection end is dropped, but only when other
    // lines remain.
    if (lines.size() > 1 && lines.back().from == lines.back().to && lines.back().from == to)
        lines.pop_back();
    return lines;
}

// The stored description of [from, to) of the editor's document, with its
// formatting.
QByteArray descriptionOf(const DescriptionEdit& editor, int from, int to)
{
    // The cut is made on a clone, so the editor's own text is left as it is.
    std::unique_ptr<QTextDocument> copy(editor.document()->clone());
    QTextCursor c(copy.get());
    // The tail goes first, so from still points at the same character when the head is removed.
    c.setPosition(to);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setPosition(0);
    c.setPosition(from, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    return descr::saveDescription(*copy);
}

} // namespace

BranchCommands::BranchCommands(EditorHost& host, QObject* parent) : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    c.setHandler("optInsBefore", [this] { spbInsBeforeClick(true); });
    c.setHandler("optInsAfter", [this] { spbInsBeforeClick(false); });
    c.setHandler("optAddChild", [this] { spbAddChildClick(); });
    c.setHandler("optDelCat", [this] { spbDelCatClick(); });
    c.setHandler("optRenameCat", [this] { optRenameCatClick(); });
    c.setHandler("optMakeAutoChildren", [this] { optMakeAutoChildrenClick(); });
}

CataloguePanel& BranchCommands::active() const { return host_.panel(host_.activePanel()); }

// ---------------------------------------------------------------- adding

TreeNode* BranchCommands::addBranch(CataloguePanel& p, InsertPlace place)
{
    NewBranch branch;
    branch.imageIndex = quickBadge();
    TreeNode* node = p.document().insert(place, tx(texts::NewBranch), branch);
    // If the document refuses the insert, nothing is refreshed or renamed.
    if (!node)
        return nullptr;
    // The tree is refreshed before the new node's caption is opened for editing.
    host_.refresh();
    p.tree()->startRename(node);
    applyNewBranchFont(p);
    return node;
}

void BranchCommands::applyNewBranchFont(CataloguePanel& p)
{
    DescriptionEdit* editor = p.description();
    // An editor that does not allow editing keeps its format.
    if (!editor->editingAllowed())
        return;
    const Settings& s = host_.settings();
    QFont font(s.string(K::DefaultFontName));
    // The style letters set bold, italic, underline and strike-out on a QFont, which are then
    // copied into the character format with the settings' family, size and colour.
    Settings::applyStyleLetters(font, s.string(K::DefaultFontStyle));
    QTextCharFormat fmt;
    fmt.setFontFamilies({s.string(K::DefaultFontName)});
    fmt.setFontPointSize(s.integer(K::DefaultFontSize));
    fmt.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(font.italic());
    fmt.setFontUnderline(font.underline());
    fmt.setFontStrikeOut(font.strikeOut());
    fmt.setForeground(s.colour(K::DefaultFontColor));
    // Merging changes only the attributes set here in the editor's current format.
    editor->mergeCurrentAttributes(fmt);
}

void BranchCommands::spbInsBeforeClick(bool before)
{
    CataloguePanel& p = active();
    if (!p.document().isOpen() || p.document().reviewOnly())
        return;
    // The after command inserts at the end of the current level.
    addBranch(p, before ? InsertPlace::Before : InsertPlace::EndOfLevel);
}

void BranchCommands::spbAddChildClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    TreeNode* sel = p.document().current();
    if (!p.document().isOpen() || p.document().reviewOnly() || !sel || isClosed(sel))
        return;
    CatalogTree* tree = p.tree();
    // The batch flag is put back to its earlier value, not cleared.
    const bool wasBatch = tree->batch;
    tree->batch = true;
    // The new branch becomes the current one's first child.
    addBranch(p, InsertPlace::FirstChild);
    tree->batch = wasBatch;
}

// ---------------------------------------------------------------- deleting

void BranchCommands::spbDelCatClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    if (!d.isOpen())
        return;
    // The last branch is never deleted.
    if (d.catalog().Table->recordCount() == 1)
        return;
    TreeNode* sel = d.current();
    if (d.reviewOnly() || !sel || isClosed(sel))
        return;
    if (sel->protection & ProtectedDelete) {
        // An empty or cancelled password stops the delete, and so does one that does not open the
        // branch record.
        const std::optional<QString> typed = prompter().askPassword(tx(texts::DeleteProtected));
        if (!typed || typed->isEmpty())
            return;
        const std::optional<BranchRecord> record = d.recordOf(sel);
        if (!record || !opensBranch(*record, *typed))
            return;
        // The right password is handed to liftPasswords before the usual confirmation.
        d.liftPasswords(*typed);
    }
    // No is the default answer.
    if (prompter().ask(tx(texts::DeleteBranch).arg(sel->text), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    d.remove(sel);
    host_.refresh();
}

// ---------------------------------------------------------------- renaming

void BranchCommands::optRenameCatClick()
{
    CataloguePanel& p = active();
    TreeNode* sel = p.document().current();
    if (!p.document().isOpen() || p.document().reviewOnly() || !sel || isClosed(sel))
        return;
    p.tree()->startRename(sel);
}

// ---------------------------------------------------------------- children from lines

void BranchCommands::optMakeAutoChildrenClick()
{
    if (!host_.panelCheck())
        return;
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    DescriptionEdit* editor = p.description();
    TreeNode* parent = d.current();
    if (!d.isOpen() || d.reviewOnly() || !parent || isClosed(parent) || !editor->textCursor().hasSelection())
        return;
    // A cancelled prompt gives an empty prefix and the children are still made.
    const QString prefix =
        prompter().askText(tx(texts::PrefixCaption), tx(texts::PrefixPrompt), QString()).value_or(QString());
    const QTextCursor selection = editor->textCursor();
    const std::vector<SelectedLine> lines =
        selectedLines(*editor->document(), selection.selectionStart(), selection.selectionEnd());
    if (lines.empty())
        return;

    CatalogTree* tree = p.tree();
    const bool wasBatch = tree->batch;
    tree->batch = true;
    NewBranch branch;
    // Every child made here gets the notes picture as its badge.
    branch.badge = BadgeImages::storedForm(BadgeImages::notesPicture());
    TreeNode* last = nullptr;
    for (const SelectedLine& line : lines) {
        // Each child's description is its line's part of the editor text, kept with its
        // formatting.
        branch.opis = descriptionOf(*editor, line.from, line.to);
        TreeNode* node = d.insert(InsertPlace::LastChild, branchNameFromLine(prefix, line.text), branch, false);
        // The first failed insert stops the loop; the children made so far stay.
        if (!node)
            break;
        last = node;
    }
    tree->batch = wasBatch;
    // The lines travelled through the clipboard; the last one stays there.
    QGuiApplication::clipboard()->setText(lines.back().text);
    // The last child made becomes current.
    if (last)
        d.select(last);
    host_.refresh();
}

// ---------------------------------------------------------------- keyboard

void BranchCommands::watchKeys(QWidget* widget) { widget->installEventFilter(this); }

bool BranchCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Widgets without a Tag property read as 0 and are ignored; 1 and 2 name the two panels.
        const int tag = widget ? widget->property("Tag").toInt() : 0;
        if (tag == 1 || tag == 2) {
            CataloguePanel& p = host_.panel(tag);
            if (p.document().isOpen())
                trCatKeyDown(widget, p, static_cast<QKeyEvent*>(event));
        }
    }
    // The key keeps its ordinary effect in the control.
    return false;
}

bool BranchCommands::editCheck(CataloguePanel& p, const QKeyEvent* e)
{
    CatalogueDocument& d = p.document();
    const TreeNode* n = d.current();
    // Nothing can be edited in a review-only catalogue, so there is
    // nothing to unlock either.
    if (!n || !(n->protection & ProtectedEdit) || d.reviewOnly())
        return true;
    // Returns false without asking: a Shift combination or a modifier alone needs no password
    // prompt here.
    if (e->modifiers() == Qt::ShiftModifier || isModifierKey(e->key()))
        return false;
    // true lets trCatKeyDown act; a wrong, empty or cancelled password returns false and the key
    // keeps only its ordinary effect.
    const std::optional<QString> typed = prompter().askPassword(tx(texts::EditProtected));
    if (!typed || typed->isEmpty())
        return false;
    const std::optional<BranchRecord> record = d.recordOf(n);
    if (!record || !opensBranch(*record, *typed))
        return false;
    d.liftPasswords(*typed);
    return true;
}

void BranchCommands::trCatKeyDown(QWidget* widget, CataloguePanel& p, const QKeyEvent* e)
{
    if (!editCheck(p, e))
        return;
    switch (e->key()) {
    case Qt::Key_Delete:
        // Delete in the tree makes that panel active and deletes its branch; in any other watched
        // widget it only marks the description changed.
        if (qobject_cast<CatalogTree*>(widget)) {
            host_.setActivePanel(p.tag());
            spbDelCatClick();
        } else {
            p.document().markChanged(ChangeFlag::Opis);
        }
        break;
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
        // Expand, collapse, sort in the scope box's scope.
        if (e->modifiers() == Qt::NoModifier && arrangeKeys_) {
            host_.setActivePanel(p.tag());
            // The key code itself is passed on so the callback tells F4, F5 and F6 apart.
            arrangeKeys_(e->key());
        }
        break;
    default:
        // F11 (overdue returns) belongs to a command this editor does not
        // have yet.
        break;
    }
}

} // namespace folian
