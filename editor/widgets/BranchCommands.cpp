#include "BranchCommands.h"

#include "BadgeImages.h"
#include "CatalogTree.h"
#include "CataloguePanel.h"
#include "CatalogueTreeModel.h"
#include "TfrmFolianMain.h"
#include "descriptions/DescriptionCodec.h"
#include "descriptions/DocumentZoom.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "common/Settings.h"
#include "common/Prompter.h"
#include "store/StoreError.h"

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

QString newBranchName() { return QStringLiteral("New branch"); }

bool isClosed(const TreeNode* n) { return n && (n->protection & ProtectedView); }

bool isModifierKey(int key)
{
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
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        const int start = std::max(from, b.position());
        const int end = std::min(to, b.position() + b.length() - 1);
        if (start > end)
            break;
        QTextCursor c(const_cast<QTextDocument*>(&doc));
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        lines.push_back({c.selectedText().replace(QChar::LineSeparator, u' '), start, end});
    }
    if (lines.size() > 1 && lines.back().from == lines.back().to && lines.back().from == to)
        lines.pop_back();
    return lines;
}

// The stored description of [from, to) of the editor's document, with its
// formatting, at real size.
QByteArray descriptionOf(const DescriptionEdit& editor, int from, int to)
{
    std::unique_ptr<QTextDocument> copy(editor.document()->clone());
    QTextCursor c(copy.get());
    c.setPosition(to);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    c.setPosition(0);
    c.setPosition(from, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    descr::scaleDocument(*copy, 1.0 / editor.zoomFactor());
    return descr::saveDescription(*copy);
}

} // namespace

BranchCommands::BranchCommands(TfrmFolianMain& window) : QObject(&window), win_(window)
{
    connect(&win_.actions(), &Actions::triggered, this, &BranchCommands::onCommand);
}

void BranchCommands::onCommand(Cmd c, QAction* source)
{
    switch (c) {
    case Cmd::InsBefore:
    case Cmd::InsAfter:
        spbInsBeforeClick(source);
        break;
    case Cmd::AddChild:
        spbAddChildClick();
        break;
    case Cmd::DelCat:
        spbDelCatClick();
        break;
    case Cmd::RenameCat:
        optRenameCatClick();
        break;
    case Cmd::MakeAutoChildren:
        optMakeAutoChildrenClick();
        break;
    default:
        break;
    }
}

CataloguePanel& BranchCommands::active() const { return win_.panel(win_.activePanel()); }

void BranchCommands::updateState()
{
    CataloguePanel& p = active();
    const bool editable = p.isOpen() && !p.reviewOnly();
    // The command switch: on while the tree has branches.
    const bool on = editable && p.hasNodes();
    // The context-menu state: commands on the selected branch need it open.
    const TreeNode* sel = p.currentNode();
    const bool onSelected = on && sel && !isClosed(sel);
    Actions& a = win_.actions();
    a.setEnabled(Cmd::InsBefore, editable);
    a.setEnabled(Cmd::InsAfter, on);
    a.setEnabled(Cmd::AddChild, onSelected);
    // The last branch is never deleted.
    a.setEnabled(Cmd::DelCat, onSelected && p.nodes().count() > 1);
    a.setEnabled(Cmd::RenameCat, onSelected);
    a.setEnabled(Cmd::MakeAutoChildren, onSelected);
}

// ---------------------------------------------------------------- adding

TreeNode* BranchCommands::addBranch(CataloguePanel& p, InsertPlace place)
{
    NewBranch branch;
    branch.imageIndex = quickBadge();
    TreeNode* node = p.insertBranch(place, newBranchName(), branch);
    if (!node)
        return nullptr;
    win_.updateCommandState();
    p.tree()->startRename(node);
    applyNewBranchFont(p);
    return node;
}

void BranchCommands::applyNewBranchFont(CataloguePanel& p)
{
    auto* editor = qobject_cast<DescriptionEdit*>(p.description());
    if (!editor || !editor->editingAllowed())
        return;
    const Settings& s = win_.settings();
    QFont font(s.string(K::DefaultFontName));
    Settings::applyStyleLetters(font, s.string(K::DefaultFontStyle));
    QTextCharFormat fmt;
    fmt.setFontFamilies({s.string(K::DefaultFontName)});
    fmt.setFontPointSize(s.integer(K::DefaultFontSize) * editor->zoomFactor());
    fmt.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(font.italic());
    fmt.setFontUnderline(font.underline());
    fmt.setFontStrikeOut(font.strikeOut());
    fmt.setForeground(s.colour(K::DefaultFontColor));
    editor->mergeCurrentAttributes(fmt);
}

void BranchCommands::spbInsBeforeClick(QAction* sender)
{
    CataloguePanel& p = active();
    if (!p.isOpen() || p.reviewOnly())
        return;
    const Actions& a = win_.actions();
    const bool before = sender && (sender == a.action(Cmd::InsBefore) || sender == a.popup(Cmd::InsBefore));
    addBranch(p, before ? InsertPlace::Before : InsertPlace::EndOfLevel);
}

void BranchCommands::spbAddChildClick()
{
    if (!win_.panelCheck())
        return;
    CataloguePanel& p = active();
    TreeNode* sel = p.currentNode();
    if (!p.isOpen() || p.reviewOnly() || !sel || isClosed(sel))
        return;
    CatalogTree* tree = p.tree();
    const bool wasBatch = tree->batch;
    tree->batch = true;
    addBranch(p, InsertPlace::FirstChild);
    tree->batch = wasBatch;
}

// ---------------------------------------------------------------- deleting

void BranchCommands::spbDelCatClick()
{
    if (!win_.panelCheck())
        return;
    CataloguePanel& p = active();
    if (!p.isOpen())
        return;
    if (p.catalog().Table->recordCount() == 1) {
        win_.actions().setEnabled(Cmd::DelCat, false);
        return;
    }
    TreeNode* sel = p.currentNode();
    if (p.reviewOnly() || !sel || isClosed(sel))
        return;
    if (sel->protection & ProtectedDelete) {
        const std::optional<QString> typed =
            prompter().askPassword(QStringLiteral("This branch is protected from deleting.\nPassword:"));
        if (!typed || typed->isEmpty())
            return;
        const std::optional<BranchRecord> record = p.catalog().Table->findByItemId(sel->itemId);
        if (!record || !opensBranch(*record, *typed))
            return;
        p.liftPasswords(*typed);
    }
    const QString question = QStringLiteral("\"%1\"\n\r\n\rDelete this branch with all its sub-branches?")
                                 .arg(sel->text);
    if (prompter().ask(question, Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    p.deleteNode(sel);
    p.tree()->viewport()->update();
    win_.updateCommandState();
}

// ---------------------------------------------------------------- renaming

void BranchCommands::optRenameCatClick()
{
    CataloguePanel& p = active();
    TreeNode* sel = p.currentNode();
    if (!p.isOpen() || p.reviewOnly() || !sel || isClosed(sel))
        return;
    p.tree()->startRename(sel);
}

// ---------------------------------------------------------------- children from lines

void BranchCommands::optMakeAutoChildrenClick()
{
    if (!win_.panelCheck())
        return;
    CataloguePanel& p = active();
    auto* editor = qobject_cast<DescriptionEdit*>(p.description());
    TreeNode* parent = p.currentNode();
    if (!editor || !p.isOpen() || p.reviewOnly() || !parent || isClosed(parent) ||
        !editor->textCursor().hasSelection())
        return;
    const QString prefix =
        prompter().askText(QStringLiteral("Input prefix string"), QStringLiteral("Prefix"), QString()).value_or(QString());
    const QTextCursor selection = editor->textCursor();
    const std::vector<SelectedLine> lines =
        selectedLines(*editor->document(), selection.selectionStart(), selection.selectionEnd());
    if (lines.empty())
        return;

    CatalogTree* tree = p.tree();
    const bool wasBatch = tree->batch;
    tree->batch = true;
    const QImage notes = BadgeImages::notesPicture();
    const int notesIndex = win_.badges().append(notes);
    NewBranch branch;
    branch.badge = BadgeImages::storedForm(notes);
    TreeNode* last = nullptr;
    for (const SelectedLine& line : lines) {
        branch.opis = descriptionOf(*editor, line.from, line.to);
        TreeNode* node = p.insertBranch(InsertPlace::LastChild, branchNameFromLine(prefix, line.text), branch, false);
        if (!node)
            break;
        p.model()->setImageIndex(node, notesIndex);
        last = node;
    }
    tree->batch = wasBatch;
    // The lines travelled through the clipboard; the last one stays there.
    QGuiApplication::clipboard()->setText(lines.back().text);
    if (last)
        tree->setCurrentNode(last);
    win_.updateCommandState();
}

// ---------------------------------------------------------------- keyboard

void BranchCommands::watchKeys(QWidget* widget) { widget->installEventFilter(this); }

bool BranchCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const int tag = widget ? widget->property("Tag").toInt() : 0;
        if (tag == 1 || tag == 2) {
            CataloguePanel& p = win_.panel(tag);
            if (p.isOpen())
                trCatKeyDown(widget, p, static_cast<QKeyEvent*>(event));
        }
    }
    // The key keeps its ordinary effect in the control.
    return false;
}

bool BranchCommands::editCheck(CataloguePanel& p, const QKeyEvent* e)
{
    const TreeNode* n = p.currentNode();
    // Nothing can be edited in a review-only catalogue, so there is
    // nothing to unlock either.
    if (!n || !(n->protection & ProtectedEdit) || p.reviewOnly())
        return true;
    if (e->modifiers() == Qt::ShiftModifier || isModifierKey(e->key()))
        return false;
    const std::optional<QString> typed =
        prompter().askPassword(QStringLiteral("This branch is protected from editing.\nPassword:"));
    if (!typed || typed->isEmpty())
        return false;
    const std::optional<BranchRecord> record = p.catalog().Table->findByItemId(n->itemId);
    if (!record || !opensBranch(*record, *typed))
        return false;
    p.liftPasswords(*typed);
    return true;
}

void BranchCommands::trCatKeyDown(QWidget* widget, CataloguePanel& p, const QKeyEvent* e)
{
    if (!editCheck(p, e))
        return;
    switch (e->key()) {
    case Qt::Key_Delete:
        if (qobject_cast<CatalogTree*>(widget)) {
            win_.setActivePanel(p.tag());
            spbDelCatClick();
        } else if (!p.reviewOnly()) {
            p.markModified(ChangeFlag::Opis);
        }
        break;
    default:
        // F4, F5, F6 (expand, collapse, sort) and F11 (overdue returns)
        // belong to commands this editor does not have yet.
        break;
    }
}

} // namespace folian
