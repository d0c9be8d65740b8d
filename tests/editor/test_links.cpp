// Links in the editor, driven through real widgets and commands: the hint
// of the link under the mouse, clicks on branch links (jump, popup by "["
// and by Shift, the refusals), the history walk with Back and Forward, the
// popup window's own history, files and addresses through the desktop's
// opener, and the windows that make links.
#include "EditorWindow.h"
#include "common/widgets/DesktopOpener.h"
#include "descriptions/widgets/DescriptionTools.h"
#include "links/LinkScanner.h"
#include "links/widgets/TfrmPopupLink.h"
#include "tree/CatalogueDocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace folian;

namespace {

// Tests how the editor follows, shows and makes links, on a catalogue built from linked() whose
// branch A holds kA, a description with every link form used below. openLinked gives each test a
// fresh copy. The tests then click at character positions through pointAt, send raw hover moves or
// trigger commands by name. Results are read from the current branch, the status label, the popup,
// prompts_ messages and the catalogue's History. init installs a desktop opener that records URLs
// into opened_ and returns opens_, so no real program starts; cleanup closes any popup and removes
// the opener.
const QString kA = QStringLiteral(
    "Go <gopher:(2;)> or <gopher:[3;]> or <gopher:(3;end)> or <gopher:(3)> or <gopher:(99;)> or <gopher:(5;)> "
    "call <wais:555 1234> web <https://example.org/a> file <file:/nonexistent/x.txt> "
    "mail <mailto:ann@example.org>");

// Branches in tree order; their cIDs are 1 to 10.
std::vector<test::BranchSpec> linked()
{
    // Level 1 entries are children of the nearest level 0 entry above them, so Inside sits under
    // the password-closed Closed branch, and X, Y and Z sit under Parent.
    return {
        {0, QStringLiteral("A"), -1, 0, kA},
        {0, QStringLiteral("B"), -1, 0, QStringLiteral("Next <gopher:(3;end)> here")},
        {0, QStringLiteral("C"), -1, 0, QStringLiteral("Some text, then #end is here")},
        {0, QStringLiteral("Closed"), -1, ProtectedView, QStringLiteral("Secret")},
        {1, QStringLiteral("Inside"), -1, 0, QStringLiteral("Hidden")},
        {0, QStringLiteral("Files"), -1, 0, QStringLiteral("nothing")},
        {0, QStringLiteral("Parent"), -1, 0, QStringLiteral("Children:")},
        {1, QStringLiteral("X"), -1, 0, {}},
        {1, QStringLiteral("Y"), -1, 0, {}},
        {1, QStringLiteral("Z"), -1, 0, QStringLiteral("Phone 555 12 34 today")},
    };
}
// The order matches linked(), so a branch's index plus one is its cID, the number the gopher links
// in kA refer to.
enum { A, B, C, Closed, Inside, Files, Parent, X, Y, Z };

} // namespace

class TestLinks : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& main() const { return win_->document(1); }
    DescriptionEdit* dbrOp() const { return win_->description(1); }
    void select(int i) { trCat()->setCurrentNode(main().tree().nodeAt(i)); }
    QString current() const { return main().current() ? main().current()->text : QString(); }
    QString status() const { return win_->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(); }
    TfrmPopupLink* popup() const { return win_->findChild<TfrmPopupLink*>(QStringLiteral("frmPopupLink")); }
    int caret() const { return dbrOp()->textCursor().position(); }
    int indexOf(const QString& text) const { return dbrOp()->toPlainText().indexOf(text); }

    // Two pixels to the right of the caret rectangle's left edge lands inside the character at
    // position, not on the boundary before it.
    static QPoint pointAt(QTextEdit* e, int position)
    {
        QTextCursor c(e->document());
        c.setPosition(position);
        const QRect r = e->cursorRect(c);
        return QPoint(r.x() + 2, r.center().y());
    }
    // A click on the first character of `text` in the editor.
    static void click(QTextEdit* e, const QString& text, Qt::KeyboardModifiers mods = {},
                      Qt::MouseButton button = Qt::LeftButton)
    {
        const int at = e->toPlainText().indexOf(text);
        QVERIFY2(at >= 0, qPrintable(text));
        // Mouse events of a QTextEdit arrive at its viewport, so the click is sent there.
        QTest::mouseClick(e->viewport(), button, mods, pointAt(e, at));
    }
    void hover(const QString& text)
    {
        const int at = indexOf(text);
        QVERIFY2(at >= 0, qPrintable(text));
        const QPoint p = pointAt(dbrOp(), at);
        // A move with no button held, sent straight to the viewport, runs the hover handling
        // without a real pointer.
        QMouseEvent move(QEvent::MouseMove, QPointF(p), dbrOp()->viewport()->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dbrOp()->viewport(), &move);
    }
    void openLinked()
    {
        open(fresh(linked()));
        // Checks the index-plus-one cID rule for three branches before any test relies on it.
        for (int i : {A, C, Z})
            QCOMPARE(main().recordOf(main().tree().nodeAt(i))->cID, qint64(i + 1));
        select(A);
        QCOMPARE(dbrOp()->toPlainText(), kA);
    }
    // Runs the modal window `name` that `command` opens; `drive` acts on it.
    void runDialog(const char* name, const char* command, const std::function<void(QWidget*)>& drive)
    {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            QCOMPARE(d->objectName(), QLatin1String(name));
            drive(d);
            ran = true;
            // A failed check inside drive leaves the window open.
            if (auto* dialog = qobject_cast<QDialog*>(d); dialog && dialog->isVisible())
                dialog->reject();
        });
        // States are refreshed first because triggering a disabled QAction does nothing, so a
        // stale state would never open the dialog.
        win_->updateCommandState();
        act(command)->trigger();
        QVERIFY(ran);
    }
    // Keeps only links of the Field form; the links typed into kA are not of that form, so
    // counting starts from zero.
    QList<links::DescriptionLink> fieldLinks() const
    {
        QList<links::DescriptionLink> out;
        for (const links::DescriptionLink& l : links::findLinks(*dbrOp()->document()))
            if (l.form == links::LinkForm::Field)
                out << l;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init()
    {
        setUp();
        win_->resize(1200, 700);
        // opens_ decides what the recording opener reports, so a row can test the desktop refusing
        // a link.
        setDesktopOpener([this](const QUrl& url) {
            opened_ << url.toString();
            return opens_;
        });
        opened_.clear();
        opens_ = true;
    }
    void cleanup()
    {
        if (popup())
            popup()->close();
        setDesktopOpener({});
        tearDown();
    }

    void hoverShowsHint_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("hint");
        // Hints begin with a space: a branch link shows the branch text, a label adds -->label,
        // and other links show their address; a link without ; or with a missing cID leaves the
        // earlier status.
        QTest::newRow("branch") << "gopher:(2;)" << " B";
        QTest::newRow("label") << "gopher:(3;end)" << " C-->end";
        QTest::newRow("no semicolon") << "gopher:(3)" << "";
        QTest::newRow("missing branch") << "gopher:(99;)" << "";
        QTest::newRow("phone") << "wais:555 1234" << " 555 1234";
        QTest::newRow("web") << "https://example.org/a" << " https://example.org/a";
        QTest::newRow("mail") << "mailto:ann@example.org" << " mailto:ann@example.org";
        QTest::newRow("plain text") << "call" << "";
    }
    void hoverShowsHint()
    {
        QFETCH(QString, link);
        QFETCH(QString, hint);
        openLinked();
        // Setting a known status first shows that a link without a hint leaves it unchanged.
        win_->showStatus(QStringLiteral("before"));
        hover(link);
        QCOMPARE(status(), hint.isEmpty() ? QStringLiteral("before") : hint);
        // Every row except the plain word, including the links with no hint, turns the cursor into
        // a pointing hand.
        QCOMPARE(dbrOp()->viewport()->cursor().shape(), link == "call" ? Qt::IBeamCursor : Qt::PointingHandCursor);
    }

    void typedLinksAreColouredFromSettings()
    {
        // The colour is set before opening, so the marks made on load already use it.
        settings_->setColour(Settings::Key::ColorHttpLinks, QColor(1, 2, 3));
        openLinked();
        QColor web;
        for (const QTextEdit::ExtraSelection& s : dbrOp()->extraSelections())
            if (s.cursor.selectedText() == QLatin1String("https://example.org/a"))
                web = s.format.foreground().color();
        QCOMPARE(web, QColor(1, 2, 3));
        // A web address typed into the description is marked at once.
        QTextCursor c(dbrOp()->document());
        c.movePosition(QTextCursor::End);
        dbrOp()->setTextCursor(c);
        QTest::keyClicks(dbrOp(), QStringLiteral(" http://typed.example"));
        const auto typedMarked = [this] {
            const QList<QTextEdit::ExtraSelection> marks = dbrOp()->extraSelections();
            return std::any_of(marks.begin(), marks.end(), [](const QTextEdit::ExtraSelection& s) {
                return s.cursor.selectedText() == QLatin1String("http://typed.example");
            });
        };
        // QTRY_VERIFY keeps spinning the event loop, so marking may happen after the key events
        // return.
        QTRY_VERIFY(typedMarked());
    }

    void historyWalk()
    {
        openLinked();
        QVERIFY(!act("optBack")->isEnabled());
        click(dbrOp(), "gopher:(2;)");
        QCOMPARE(current(), QStringLiteral("B"));
        QVERIFY(act("spbHRefBack")->isEnabled());
        QVERIFY(!act("spbHRefForw")->isEnabled());
        click(dbrOp(), "gopher:(3;end)");
        QCOMPARE(current(), QStringLiteral("C"));
        // A link with a label puts the caret on #end in C's description.
        QCOMPARE(caret(), indexOf("#end"));

        act("optBack")->trigger();
        QCOMPARE(current(), QStringLiteral("B"));
        // Back restores both the branch and the caret at the link that was followed.
        QCOMPARE(caret(), indexOf("gopher:(3;end)"));
        QVERIFY(act("optForw")->isEnabled());
        act("optBack")->trigger();
        QCOMPARE(current(), QStringLiteral("A"));
        QCOMPARE(caret(), indexOf("gopher:(2;)"));
        QVERIFY(!act("optBack")->isEnabled());
        act("optForw")->trigger();
        QCOMPARE(current(), QStringLiteral("B"));
        QCOMPARE(caret(), indexOf("gopher:(3;end)"));
        act("optForw")->trigger();
        QCOMPARE(current(), QStringLiteral("C"));
        QCOMPARE(caret(), indexOf("#end"));
        QVERIFY(!act("optForw")->isEnabled());
        // Three entries remain, one per place visited: A's link, B's link and C's label.
        QCOMPARE(main().catalog().History.size(), 3);

        // Back to A and the same link again: the history stays as it was.
        act("optBack")->trigger();
        act("optBack")->trigger();
        click(dbrOp(), "gopher:(2;)");
        QCOMPARE(current(), QStringLiteral("B"));
        // Following from A drops the entries ahead of it and records the jump again, leaving two
        // entries that begin with the same link.
        QCOMPARE(main().catalog().History.size(), 2);
        QCOMPARE(main().catalog().History.at(0).text, QStringLiteral("gopher:(2;)"));
        QVERIFY(prompts_->messages.isEmpty());
    }

    void backToDeletedBranch()
    {
        openLinked();
        click(dbrOp(), "gopher:(2;)");
        select(A);
        // A is removed while B is current, so the Back entry now points at cID 1, which no longer
        // exists.
        main().remove(main().tree().nodeAt(A));
        win_->updateCommandState();
        act("optBack")->trigger();
        // Going back reports the missing cID and does not move.
        QCOMPARE(prompts_->messages, QStringList{QStringLiteral("Link does not exist: 1")});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("message");
        // 99 names no branch; 5 is Inside, which lies under the password-closed branch.
        QTest::newRow("missing") << "gopher:(99;)" << "Link does not exist: 99";
        QTest::newRow("under a closed branch")
            << "gopher:(5;)"
            << "This branch or a branch above it is closed by a password. Remove the protection first.";
    }
    void refusals()
    {
        QFETCH(QString, link);
        QFETCH(QString, message);
        openLinked();
        click(dbrOp(), link);
        QCOMPARE(current(), QStringLiteral("A"));
        QCOMPARE(prompts_->messages, QStringList{message});
        // A refused jump records nothing, so Back stays disabled.
        QVERIFY(main().catalog().History.isEmpty());
        QVERIFY(!act("optBack")->isEnabled());
    }

    void clicksByButtonAndModifiers_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("mods");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("branch");
        QTest::addColumn<QString>("popupTitle");
        // Round brackets jump. Square brackets or Shift alone open the popup, titled with the
        // target, and leave A current. Shift with Ctrl or Alt jumps like a plain click, and the
        // middle button does nothing.
        QTest::newRow("jump") << "gopher:(2;)" << 0 << int(Qt::LeftButton) << "B" << "";
        QTest::newRow("popup by [") << "gopher:[3;]" << 0 << int(Qt::LeftButton) << "A" << "C";
        QTest::newRow("popup by Shift") << "gopher:(2;)" << int(Qt::ShiftModifier) << int(Qt::LeftButton) << "A" << "B";
        QTest::newRow("Ctrl+Shift jumps") << "gopher:(2;)" << int(Qt::ShiftModifier | Qt::ControlModifier)
                                          << int(Qt::LeftButton) << "B" << "";
        QTest::newRow("Alt+Shift jumps") << "gopher:(2;)" << int(Qt::ShiftModifier | Qt::AltModifier)
                                         << int(Qt::LeftButton) << "B" << "";
        QTest::newRow("middle button") << "gopher:(2;)" << 0 << int(Qt::MiddleButton) << "A" << "";
    }
    void clicksByButtonAndModifiers()
    {
        QFETCH(QString, link);
        QFETCH(int, mods);
        QFETCH(int, button);
        QFETCH(QString, branch);
        QFETCH(QString, popupTitle);
        openLinked();
        click(dbrOp(), link, Qt::KeyboardModifiers(mods), Qt::MouseButton(button));
        QCOMPARE(current(), branch);
        QCOMPARE(popup() && popup()->isVisible(), !popupTitle.isEmpty());
        if (!popupTitle.isEmpty()) {
            QCOMPARE(popup()->windowTitle(), popupTitle);
            // Opening a popup adds nothing to the panel's history.
            QVERIFY(main().catalog().History.isEmpty());
        }
    }

    void rightClickShowsTheMenu()
    {
        openLinked();
        QTextCursor c(dbrOp()->document());
        // A cursor one character into the link marks the point where the context menu is
        // requested.
        c.setPosition(indexOf("gopher:(2;)") + 1);
        bool menu = false;
        // The timer fires on the first event-loop turn after the menu shows, whether inside the
        // menu's own loop or in QTRY_VERIFY's wait, and notes the menu's name before closing it.
        QTimer::singleShot(0, this, [&] {
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menu = m->objectName() == QLatin1String("popEdit");
                m->close();
            }
        });
        click(dbrOp(), "gopher:(2;)", {}, Qt::RightButton);
        // The right click alone must not follow the link; the signal is emitted by hand to open
        // the menu over the link.
        Q_EMIT dbrOp()->customContextMenuRequested(dbrOp()->cursorRect(c).center());
        QTRY_VERIFY(menu);
        QCOMPARE(current(), QStringLiteral("A"));
        QVERIFY(act("poptInsLink")->isEnabled());
    }

    void popupWindowHasItsOwnHistory()
    {
        openLinked();
        // Shift opens B in the popup instead of jumping.
        click(dbrOp(), "gopher:(2;)", Qt::ShiftModifier);
        TfrmPopupLink* w = popup();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("Next <gopher:(3;end)> here"));
        auto* back = w->findChild<QAction*>(QStringLiteral("optBackHRef"));
        auto* forward = w->findChild<QAction*>(QStringLiteral("optForwHRef"));
        QVERIFY(!back->isEnabled());
        // Links inside the popup move the popup itself, and its own back and forward actions track
        // those moves.
        click(w->editor(), "gopher:(3;end)");
        QCOMPARE(w->windowTitle(), QStringLiteral("C"));
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        back->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("B"));
        QVERIFY(!back->isEnabled());
        QVERIFY(forward->isEnabled());
        forward->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("C"));
        // The panel's history is not touched, and closing ends the window's.
        QVERIFY(main().catalog().History.isEmpty());
        w->close();
        // Closing clears the popup's history, so both actions are disabled.
        QVERIFY(!back->isEnabled());
        QVERIFY(!forward->isEnabled());
    }

    void popupRefusesClosedBranches()
    {
        openLinked();
        click(dbrOp(), "gopher:(2;)", Qt::ShiftModifier);
        // followLink is called directly: the closed branch gives one message and the popup stays
        // on B.
        popup()->followLink(QStringLiteral("gopher:(5;)"), Qt::LeftButton);
        QCOMPARE(popup()->windowTitle(), QStringLiteral("B"));
        QCOMPARE(prompts_->messages.size(), 1);
        // The right button follows no link in the popup.
        popup()->followLink(QStringLiteral("gopher:(3;)"), Qt::RightButton);
        QCOMPARE(popup()->windowTitle(), QStringLiteral("B"));
    }

    void filesAndAddressesGoToTheDesktop_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        QTest::newRow("web") << "https://example.org/a" << true << "https://example.org/a" << "";
        QTest::newRow("web fails quietly") << "https://example.org/a" << false << "https://example.org/a" << "";
        QTest::newRow("mail") << "mailto:ann@example.org" << true << "mailto:ann@example.org" << "";
        QTest::newRow("phone") << "wais:555 1234" << true << "tel:5551234" << "";
        QTest::newRow("file") << "file:/nonexistent/x.txt" << true << "file:///nonexistent/x.txt" << "";
        QTest::newRow("file not taken")
            << "file:/nonexistent/x.txt" << false << "file:///nonexistent/x.txt"
            << "Cannot open \"/nonexistent/x.txt\": no program of the desktop took it.";
    }
    void filesAndAddressesGoToTheDesktop()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QFETCH(QString, url);
        QFETCH(QString, message);
        opens_ = opens;
        openLinked();
        click(dbrOp(), link);
        QCOMPARE(opened_, QStringList{url});
        QCOMPARE(prompts_->messages, message.isEmpty() ? QStringList() : QStringList{message});
        // Handing a link to the desktop never changes the current branch.
        QCOMPARE(current(), QStringLiteral("A"));
    }

    void insertBranchLink_data()
    {
        QTest::addColumn<bool>("popupLink");
        QTest::addColumn<QString>("target");
        // A label typed with # is stored without it; with the popup box checked, the link uses
        // square brackets and drops the label.
        QTest::newRow("label without #") << false << "gopher:(3;chap)";
        QTest::newRow("popup drops the label") << true << "gopher:[3;]";
    }
    void insertBranchLink()
    {
        QFETCH(bool, popupLink);
        QFETCH(QString, target);
        openLinked();
        runDialog("frmMakeLink", "optInsLink", [&](QWidget* d) {
            auto* tree = d->findChild<QTreeWidget*>(QStringLiteral("tvHyperLink"));
            // The picker lists the six top-level branches and starts on the current one.
            QCOMPARE(tree->topLevelItemCount(), 6);
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("A"));
            d->findChild<QLineEdit*>(QStringLiteral("edtFind"))->setText(QStringLiteral("C"));
            d->findChild<QToolButton*>(QStringLiteral("spbFind"))->click();
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("C"));
            d->findChild<QToolButton*>(QStringLiteral("spbMoveBranchName"))->click();
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("edtLinkName"))->text(), QStringLiteral("C"));
            d->findChild<QLineEdit*>(QStringLiteral("edtIntLabel"))->setText(QStringLiteral("#chap"));
            d->findChild<QCheckBox*>(QStringLiteral("cbPopupLink"))->setChecked(popupLink);
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        const QList<links::DescriptionLink> made = fieldLinks();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).target, target);
        QCOMPARE(made.at(0).text, QStringLiteral("C"));
        QVERIFY(main().hasUnsavedChanges());
        // The stored description holds the link as a HYPERLINK field with the target in quotes.
        QVERIFY(dbrOp()->currentBytes().contains(QByteArray("HYPERLINK \"") + target.toLatin1() + '"'));
    }

    void insertFileLink()
    {
        openLinked();
        runDialog("frmMakeLink", "optInsLink", [&](QWidget* d) {
            auto* file = d->findChild<QComboBox*>(QStringLiteral("fneFileLink"));
            QVERIFY(!file->isEnabled());
            d->findChild<QRadioButton*>(QStringLiteral("rbFileLink"))->click();
            QVERIFY(file->isEnabled());
            QVERIFY(!d->findChild<QTreeWidget*>(QStringLiteral("tvHyperLink"))->isEnabled());
            // The file is typed in quotes; the target keeps its letter case and loses the quotes.
            file->setEditText(QStringLiteral("\"/home/ann/Notes/Plan.TXT\""));
            d->findChild<QLineEdit*>(QStringLiteral("edtLinkName"))->setText(QStringLiteral("/HOME/ann/notes/plan.txt"));
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        const QList<links::DescriptionLink> made = fieldLinks();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).target, QStringLiteral("file:/home/ann/Notes/Plan.TXT"));
        // A friendly name equal to the target but for letter case shows the target.
        QCOMPARE(made.at(0).text, QStringLiteral("file:/home/ann/Notes/Plan.TXT"));
    }

    void cancelledOrEmptyMakesNoLink()
    {
        openLinked();
        // Cancelling, and OK with an empty file name, both leave the text and the unsaved state
        // unchanged.
        runDialog("frmMakeLink", "optInsLink",
                  [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
        runDialog("frmMakeLink", "optInsLink", [](QWidget* d) {
            d->findChild<QRadioButton*>(QStringLiteral("rbFileLink"))->click();
            d->findChild<QComboBox*>(QStringLiteral("fneFileLink"))->setEditText(QString());
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        QCOMPARE(dbrOp()->toPlainText(), kA);
        QVERIFY(!main().hasUnsavedChanges());
    }

    void makePhoneNumber()
    {
        openLinked();
        select(Z);
        QTextCursor c(dbrOp()->document());
        // Positions 6 to 15 select the number in "Phone 555 12 34 today".
        c.setPosition(6);
        c.setPosition(15, QTextCursor::KeepAnchor);
        dbrOp()->setTextCursor(c);
        QCOMPARE(c.selectedText(), QStringLiteral("555 12 34"));
        runDialog("frmPhoneLink", "optMakePhone", [](QWidget* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Phone links"));
            // The friendly text offered is the number with its spaces removed.
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("edtPhoneFriendly"))->text(), QStringLiteral("5551234"));
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        const QList<links::DescriptionLink> made = fieldLinks();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.at(0).target, QStringLiteral("wais:5551234"));
        QCOMPARE(made.at(0).text, QStringLiteral("5551234"));
        // The link text replaces the selection, and the plain text shows an extra space on each
        // side of it.
        QCOMPARE(dbrOp()->toPlainText(), QStringLiteral("Phone  5551234  today"));
    }

    void insertBranchContents()
    {
        openLinked();
        select(A);
        win_->updateCommandState();
        // A has no children, so inserting contents is disabled; Parent has three.
        QVERIFY(!act("optInsCont")->isEnabled());
        select(Parent);
        win_->updateCommandState();
        QVERIFY(act("spbInsCont")->isEnabled());
        QTextCursor c(dbrOp()->document());
        c.movePosition(QTextCursor::End);
        dbrOp()->setTextCursor(c);
        act("optInsCont")->trigger();
        const QList<links::DescriptionLink> made = fieldLinks();
        QCOMPARE(made.size(), 3);
        QStringList targets, texts;
        for (const auto& l : made) {
            targets << l.target;
            texts << l.text;
        }
        // One link per child, in tree order, each a cID with no ; and showing the child's text.
        QCOMPARE(targets, (QStringList{"gopher:(8)", "gopher:(9)", "gopher:(10)"}));
        QCOMPARE(texts, (QStringList{"X", "Y", "Z"}));
        // No ";": they follow like the others but show no hint.
        win_->showStatus(QString());
        hover(QStringLiteral("Y"));
        QCOMPARE(status(), QString());
        click(dbrOp(), QStringLiteral("Y"));
        QCOMPARE(current(), QStringLiteral("Y"));
    }

    void rememberedBranch()
    {
        openLinked();
        select(C);
        // Remembering stores the current branch, and back-to-branch returns to it from another
        // branch.
        act("optRememberBranch")->trigger();
        select(Files);
        act("optBackToBranch")->trigger();
        QCOMPARE(current(), QStringLiteral("C"));

        // One record: nothing is remembered.
        open(fresh({{0, QStringLiteral("Only"), -1, 0, {}}}));
        act("optRememberBranch")->trigger();
        // With a single record nothing is remembered, and -1 stays in RememberedBranch.
        QCOMPARE(main().catalog().RememberedBranch, -1);
    }

    void reviewOnlyMakesNoLinks()
    {
        const QString path = fresh(linked());
        // test::setHeader writes header values that make the catalogue one where inserting a link
        // opens no window.
        test::setHeader(path, "6", "4", true);
        open(path);
        select(A);
        bool shown = false;
        // The timer closes any modal window so the test cannot hang; shown has to stay false.
        QTimer::singleShot(0, this, [&] {
            if (QWidget* d = QApplication::activeModalWidget()) {
                shown = true;
                d->close();
            }
        });
        act("optInsLink")->trigger();
        QVERIFY(!shown);
        // Following still works.
        click(dbrOp(), "gopher:(2;)");
        QCOMPARE(current(), QStringLiteral("B"));
    }

private:
    // URLs handed to the recording opener, in order.
    QStringList opened_;
    // The value the recording opener returns; it is reset to true in init unless a row sets it.
    bool opens_ = true;
};

QTEST_MAIN(TestLinks)
#include "test_links.moc"
