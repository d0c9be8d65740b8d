// Link builders: what Insert link, Insert branch contents and Make phone
// number put into a description, and that it survives the RTF codec.
#include "descriptions/DescriptionCodec.h"
#include "links/LinkBuilders.h"
#include "links/LinkFollowing.h"
#include "links/LinkScanner.h"

#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace folian;
using namespace folian::links;

namespace {

// Builds the character format handed to every builder call in this file. insertLinkInRtf later
// checks that family and size survive the RTF round trip and the bold weight does not.
QTextCharFormat arial11()
{
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Arial")});
    f.setFontPointSize(11);
    f.setFontWeight(QFont::Bold);  // only family and size carry over
    return f;
}

// The document after saving it as RTF and loading it again.
QByteArray roundTrip(const QTextDocument& doc, QTextDocument& again)
{
    // Saves through the description codec and loads the result into `again`. The raw RTF is
    // returned so callers can search it for the field instruction text.
    const QByteArray rtf = descr::saveDescription(doc);
    descr::loadDescription(again, rtf);
    return rtf;
}

// QTextCursor::charFormat gives the format of the character before the cursor. Placing the cursor
// at position + 1 therefore yields the format of the character at position.
QTextCharFormat formatAt(const QTextDocument& doc, int position)
{
    // QTextCursor's constructor needs a non-const document; the cursor is only read from here.
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

// Checks what each builder writes in the rich and source views, and that rich links come back
// through the RTF codec with the same target, text, colour and font.
class TstLinkBuilders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertLinkInRtf_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QString>("friendly");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("fieldInRtf");
        QTest::addColumn<QColor>("colour");

        // Stored as int because the column is int; insertLinkInRtf turns it back with
        // MakeLinkRequest::Mode.
        const int B = MakeLinkRequest::Branch, F = MakeLinkRequest::File;
        // A leading '#' in the label is dropped in the token, so "#chapter" gives
        // "gopher:(12;chapter)".
        QTest::newRow("branch, label with #") << B << "" << "#chapter" << false << "Contracts" << "gopher:(12;chapter)"
                                             << "Contracts" << "HYPERLINK \"gopher:(12;chapter)\"" << QColor(0, 128, 0);
        QTest::newRow("branch, no label") << B << "" << "" << false << "Contracts" << "gopher:(12;)" << "Contracts"
                                          << "HYPERLINK \"gopher:(12;)\"" << QColor(0, 128, 0);
        // With popup set, the token uses square brackets and the label "chapter" is left out.
        QTest::newRow("popup drops the label") << B << "" << "chapter" << true << "Contracts" << "gopher:[12;]"
                                               << "Contracts" << "HYPERLINK \"gopher:[12;]\"" << QColor(0, 128, 128);
        // Without a friendly name, the visible text is the target token itself.
        QTest::newRow("branch, no friendly name") << B << "" << "x" << false << "" << "gopher:(12;x)" << "gopher:(12;x)"
                                                  << "HYPERLINK \"gopher:(12;x)\"" << QColor(0, 128, 0);
        // The surrounding quotes are stripped and the blanks kept. The row expects four backslash
        // characters in the saved field instruction for each backslash of the path.
        QTest::newRow("file, quoted, with blanks")
            << F << "\"C:\\My Files\\plan.doc\"" << "" << false << "" << "file:C:\\My Files\\plan.doc"
            << "file:C:\\My Files\\plan.doc" << "HYPERLINK \"file:C:\\\\\\\\My Files\\\\\\\\plan.doc\"" << QColor(0, 0, 128);
        QTest::newRow("file, friendly name") << F << "C:\\Plan.doc" << "" << false << "The plan" << "file:C:\\Plan.doc"
                                             << "The plan" << "HYPERLINK \"file:C:\\\\\\\\Plan.doc\"" << QColor(0, 0, 128);
        // A friendly name equal to the file name apart from letter case does not replace it as the
        // visible text.
        QTest::newRow("file, name equal but for case") << F << "C:\\Plan.doc" << "" << false << "c:\\plan.DOC"
                                                       << "file:C:\\Plan.doc" << "file:C:\\Plan.doc"
                                                       << "HYPERLINK \"file:C:\\\\\\\\Plan.doc\"" << QColor(0, 0, 128);
        QTest::newRow("relative file") << F << "notes/a.txt" << "" << false << "Notes" << "file:notes/a.txt" << "Notes"
                                       << "HYPERLINK \"file:notes/a.txt\"" << QColor(0, 0, 128);
        // In File mode a web address keeps its own scheme and gets no "file:" prefix.
        QTest::newRow("web") << F << "http://example.com/a" << "" << false << "Example" << "http://example.com/a"
                             << "Example" << "HYPERLINK \"http://example.com/a\"" << QColor(0, 0, 255);
        QTest::newRow("https") << F << "https://example.com" << "" << false << "" << "https://example.com"
                               << "https://example.com" << "HYPERLINK \"https://example.com\"" << QColor(0, 0, 255);
        QTest::newRow("mail") << F << "mailto:a@example.com" << "" << false << "Anna" << "mailto:a@example.com" << "Anna"
                              << "HYPERLINK \"mailto:a@example.com\"" << QColor(255, 0, 0);
    }

    // Replaces a one-character selection with a made link, then round-trips the document and
    // checks the field, the found link and its format.
    void insertLinkInRtf()
    {
        QFETCH(int, mode);
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QFETCH(bool, popup);
        QFETCH(QString, friendly);
        QFETCH(QString, target);
        QFETCH(QString, visible);
        QFETCH(QString, fieldInRtf);
        QFETCH(QColor, colour);

        QTextDocument doc;
        QTextCursor c(&doc);
        // "Before" is 6 characters, so positions 6 to 7 select the "|". The expected text shows
        // the builder puts a blank on each side, which places the link at 7.
        c.insertText(QStringLiteral("Before|after"));
        c.setPosition(6);
        c.setPosition(7, QTextCursor::KeepAnchor);  // the "|" is replaced
        // Field order is mode, cID 12, label, popup, file name, friendly name.
        const MakeLinkRequest request{MakeLinkRequest::Mode(mode), 12, label, popup, fileName, friendly};
        QVERIFY(insertMadeLink(c, request, EditorView::Rich, arial11()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("Before ") + visible + QStringLiteral(" after"));

        QTextDocument again;
        const QByteArray rtf = roundTrip(doc, again);
        // QVERIFY2 prints the whole RTF when the field instruction is not found.
        QVERIFY2(rtf.contains("{\\field{\\*\\fldinst{" + fieldInRtf.toLatin1() + "}}{\\fldrslt"), rtf.constData());
        const auto links = findLinks(again);
        QCOMPARE(links.size(), size_t(1));
        // Fields are position, length, target, visible text and form.
        QCOMPARE(links[0], (DescriptionLink{7, int(visible.size()), target, visible, LinkForm::Field}));
        const QTextCharFormat f = formatAt(again, 7);
        QCOMPARE(f.foreground().color(), colour);
        QCOMPARE(f.fontFamilies().toStringList(), QStringList{"Arial"});
        QCOMPARE(f.fontPointSize(), 11.0);
        QVERIFY(f.fontWeight() != QFont::Bold);
        // The blanks around the link are plain text.
        QVERIFY(!formatAt(again, 6).isAnchor());
        QVERIFY(!formatAt(again, 7 + int(visible.size())).isAnchor());
    }

    // Source view: the builder writes the bracketed text form, " <target name> ", with a blank on
    // each side.
    void insertLinkInSource_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QString>("friendly");
        QTest::addColumn<QString>("text");
        const int B = MakeLinkRequest::Branch, F = MakeLinkRequest::File;
        QTest::newRow("branch") << B << "" << "#chapter" << false << "Contracts" << " <gopher:(12;chapter)Contracts> ";
        QTest::newRow("popup") << B << "" << "chapter" << true << "Contracts" << " <gopher:[12;]Contracts> ";
        // Angle brackets are removed from the name, so "a <b>" cannot close the bracketed link
        // early.
        QTest::newRow("angle brackets in the name") << B << "" << "" << false << "a <b>" << " <gopher:(12;)a b> ";
        // For files the friendly name is not written and the quotes are stripped.
        QTest::newRow("file") << F << "\"C:\\My Files\\plan.doc\"" << "" << false << "ignored"
                              << " <file:C:\\My Files\\plan.doc> ";
        QTest::newRow("web typed as a file") << F << "http://example.com" << "" << false << "" << " <http://example.com> ";
    }

    void insertLinkInSource()
    {
        QFETCH(int, mode);
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QFETCH(bool, popup);
        QFETCH(QString, friendly);
        QFETCH(QString, text);
        QTextDocument doc;
        QTextCursor c(&doc);
        const MakeLinkRequest request{MakeLinkRequest::Mode(mode), 12, label, popup, fileName, friendly};
        QVERIFY(insertMadeLink(c, request, EditorView::Source, arial11()));
        QCOMPARE(doc.toPlainText(), text);
        // Read as text, the link is recognised again.
        const auto links = findTextLinks(text);
        QCOMPARE(links.size(), size_t(1));
        QCOMPARE(links[0].form, LinkForm::Bracketed);
    }

    // A file name that is only two quotes is empty once they are stripped. Both views return false
    // and the document keeps "keep".
    void emptyFileNameInsertsNothing()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("keep"));
        QTextCursor c(&doc);
        MakeLinkRequest request;
        request.mode = MakeLinkRequest::File;
        request.fileName = QStringLiteral("\"\"");
        QVERIFY(!insertMadeLink(c, request, EditorView::Rich, arial11()));
        QVERIFY(!insertMadeLink(c, request, EditorView::Source, arial11()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("keep"));
    }

    // The cursor stays after the inserted link. Text typed there must not take the anchor format,
    // so the link text stays "Three".
    void typingAfterALinkIsNotPartOfIt()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        insertBranchLink(c, QStringLiteral("gopher:(3;)"), QStringLiteral("Three"), {}, {}, arial11());
        c.insertText(QStringLiteral("x"));
        const auto links = findLinks(doc);
        QCOMPARE(links.size(), size_t(1));
        QCOMPARE(links[0].text, QStringLiteral("Three"));
    }

    // Positions 5 to 17 select "0123 456 789". phoneNumberOf drops the blanks, giving
    // "0123456789".
    void phoneNumber()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        c.insertText(QStringLiteral("call 0123 456 789 now"));
        c.setPosition(5);
        c.setPosition(17, QTextCursor::KeepAnchor);
        const QString number = phoneNumberOf(c.selectedText());
        QCOMPARE(number, QStringLiteral("0123456789"));

        QTextCursor source(&doc);
        source.setPosition(5);
        source.setPosition(17, QTextCursor::KeepAnchor);
        // The source view and an empty number are both refused, and the document is left
        // unchanged.
        QVERIFY(!insertPhoneLink(source, number, QString(), EditorView::Source, arial11()));
        QVERIFY(!insertPhoneLink(c, QString(), QString(), EditorView::Rich, arial11()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("call 0123 456 789 now"));

        // The 12 selected characters become the number with a blank on each side. The original
        // blanks remain, giving two blanks on each side and the link at 6 with length 10.
        QVERIFY(insertPhoneLink(c, number, QString(), EditorView::Rich, arial11()));
        QCOMPARE(doc.toPlainText(), QStringLiteral("call  0123456789  now"));
        QTextDocument again;
        roundTrip(doc, again);
        const auto links = findLinks(again);
        QCOMPARE(links.size(), size_t(1));
        QCOMPARE(links[0], (DescriptionLink{6, 10, "wais:0123456789", "0123456789", LinkForm::Field}));
        QCOMPARE(formatAt(again, 6).foreground().color(), QColor(128, 0, 0));
        // The phone hint is the number after a leading blank; an empty lookup is enough because no
        // branch is involved.
        QCOMPARE(hoverHint(links[0].target, {}), QStringLiteral(" 0123456789"));
        LinkClick click;
        click.target = links[0].target;
        // Resolving the "wais:" target yields a "tel:" URL.
        QCOMPARE(resolveLinkClick(click, {}, {}).url.toString(), QStringLiteral("tel:0123456789"));
    }

    // The friendly name becomes the visible text while the target stays "wais:" plus the number.
    void phoneWithFriendlyName()
    {
        QTextDocument doc;
        QTextCursor c(&doc);
        QVERIFY(insertPhoneLink(c, QStringLiteral("112"), QStringLiteral("Emergency"), EditorView::Rich, arial11()));
        const auto links = findLinks(doc);
        QCOMPARE(links[0].target, QStringLiteral("wais:112"));
        QCOMPARE(links[0].text, QStringLiteral("Emergency"));
    }

    // Popup selects square brackets in the plain tokens. The source view writes one bracketed link
    // per line.
    void branchContents_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("sourceText");
        QTest::newRow("jump links") << false << QStringList{"gopher:(4)", "gopher:(5)", "gopher:(6)"}
                                    << " <gopher:(4)Alpha> \n <gopher:(5)Beta (2)> \n <gopher:(6)Gamma> \n";
        QTest::newRow("popup links") << true << QStringList{"gopher:[4]", "gopher:[5]", "gopher:[6]"}
                                     << " <gopher:[4]Alpha> \n <gopher:[5]Beta (2)> \n <gopher:[6]Gamma> \n";
    }

    // Fields are cID and caption. Child order must be kept in both views.
    void branchContents()
    {
        QFETCH(bool, popup);
        QFETCH(QStringList, targets);
        const std::vector<ChildBranch> children{{4, "Alpha"}, {5, "Beta (2)"}, {6, "Gamma"}};

        QTextDocument doc;
        QTextCursor c(&doc);
        insertBranchContents(c, children, popup, EditorView::Rich, arial11());
        QTextDocument again;
        roundTrip(doc, again);
        const auto links = findLinks(again);
        QCOMPARE(links.size(), size_t(3));
        QStringList found, texts;
        QSet<int> blocks;
        for (const DescriptionLink& l : links) {
            found << l.target;
            texts << l.text;
            // Block numbers go into a set, so three distinct values mean each link is on its own
            // line.
            blocks << again.findBlock(l.position).blockNumber();
            // Plain tokens without a label part give no hint, even when the lookup finds the
            // branch.
            QVERIFY(hoverHint(l.target, [](qint64) { return LinkedBranch{1, "X", false}; }).isEmpty());
        }
        QCOMPARE(found, targets);
        QCOMPARE(texts, (QStringList{"Alpha", "Beta (2)", "Gamma"}));
        QCOMPARE(blocks.size(), 3);  // one link per line
        QCOMPARE(formatAt(again, links[0].position).foreground().color(), popup ? QColor(0, 128, 128) : QColor(0, 128, 0));

        QTextDocument source;
        QTextCursor s(&source);
        insertBranchContents(s, children, popup, EditorView::Source, arial11());
        // QTEST compares against the "sourceText" column of the current row.
        QTEST(source.toPlainText(), "sourceText");
        QStringList sourceTargets;
        for (const DescriptionLink& l : findLinks(source))
            sourceTargets << targetToken(l.target);
        QCOMPARE(sourceTargets, targets);
    }

    // Inserts a file link whose visible name differs from the path, preceded by two tabs.
    void folderListingFileLink()
    {
        // The folder listing's use: a visible name and text in front.
        QTextDocument doc;
        QTextCursor c(&doc);
        insertExternalLink(c, QStringLiteral(".\\music\\a.mp3"), QStringLiteral("a"), QStringLiteral("\t\t"), QString(),
                           arial11());
        const auto links = findLinks(doc);
        QCOMPARE(links.size(), size_t(1));
        // The two tabs come first, so the link starts at 2 with the one-character text "a".
        QCOMPARE(links[0], (DescriptionLink{2, 1, "file:.\\music\\a.mp3", "a", LinkForm::Field}));
        // ".\\music\\a.mp3" resolved against "/cat/" drops the "./" and turns the backslashes into
        // slashes.
        QCOMPARE(fileLinkUrl(links[0].target, QStringLiteral("/cat/")).toLocalFile(), QStringLiteral("/cat/music/a.mp3"));
    }
};

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TstLinkBuilders)
#include "tst_linkbuilders.moc"
