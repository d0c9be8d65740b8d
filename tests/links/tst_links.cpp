// Links in descriptions: recognition, kinds, hover hints, branch tokens and
// what a click resolves to.
#include "descriptions/DescriptionCodec.h"
#include "links/LinkFollowing.h"
#include "links/LinkScanner.h"

#include <QTest>
#include <QTextDocument>

using namespace folian::links;

namespace {

// Branches the links of these tests name: 12 Contracts, 7 a caption with
// blanks around it, 5 closed by a password; 99 does not exist.
std::optional<LinkedBranch> lookup(qint64 cID)
{
    // Fields are item id, caption and closed flag. The clicks test reads item id 3 and caption
    // "Contracts" for cID 12, and the flag set for 5 yields BranchClosed.
    switch (cID) {
    case 12: return LinkedBranch{3, QStringLiteral("Contracts"), false};
    case 7: return LinkedBranch{8, QStringLiteral("  Spaced caption "), false};
    case 5: return LinkedBranch{1, QStringLiteral("Secret"), true};
    default: return std::nullopt;
    }
}

// "target TAB kind TAB hint" per link found.
QStringList describe(QStringView text)
{
    QStringList out;
    for (const TextLink& l : findTextLinks(text)) {
        const QString target = text.sliced(l.start, l.length).toString();
        // A non-empty hint starts with a blank, which is why every expected hint does.
        out << target + u'\t' + kindName(linkKind(target)) + u'\t' + hoverHint(target, lookup);
    }
    return out;
}

} // namespace

class TstLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recognition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        auto row = [](const char* name, const QString& text, const QStringList& links) {
            QTest::newRow(name) << text << links;
        };
        // A labelled link hints the caption, then "-->", then the label.
        row("branch with label", "see gopher:(12;terms) now", {"gopher:(12;terms)\tbranch\t Contracts-->terms"});
        row("branch without label", "gopher:(12;)", {"gopher:(12;)\tbranch\t Contracts"});
        row("popup", "gopher:[12;].", {"gopher:[12;]\tpopup\t Contracts"});
        // A token without a label part gets no hint.
        row("branch contents token: no hint", "gopher:(12)", {"gopher:(12)\tbranch\t"});
        row("missing branch: no hint", "gopher:(99;x)", {"gopher:(99;x)\tbranch\t"});
        row("caption trimmed", "gopher:(7;)", {"gopher:(7;)\tbranch\t Spaced caption"});
        row("closed branch still hints", "gopher:(5;)", {"gopher:(5;)\tbranch\t Secret"});
        row("letter case of the scheme", "GOPHER:(12;)", {"GOPHER:(12;)\tbranch\t Contracts"});
        // For bracketed links the target runs to the '>' and includes the friendly name; the
        // brackets themselves are excluded.
        row("bracketed with friendly name", "x <gopher:(12;terms)The contract terms> y",
            {"gopher:(12;terms)The contract terms\tbranch\t Contracts-->terms"});
        row("bracketed popup, name with parentheses", "<gopher:[12;]Popup (draft)>",
            {"gopher:[12;]Popup (draft)\tpopup\t Contracts"});
        // Trailing punctuation is excluded in these rows: period, comma, semicolon and '!'.
        row("phone", "Call wais:0123456789.", {"wais:0123456789\tphone\t 0123456789"});
        row("bracketed file with blanks", "<file:C:\\My Documents\\plan.doc>",
            {"file:C:\\My Documents\\plan.doc\tfile\t file:C:\\My Documents\\plan.doc"});
        row("relative file, comma after", "file:./music/a.mp3, then",
            {"file:./music/a.mp3\tfile\t file:./music/a.mp3"});
        // Balanced parentheses inside the address are kept, while the enclosing closing
        // parenthesis is left out.
        row("web in parentheses", "(see http://example.com/a_(b))",
            {"http://example.com/a_(b)\tweb\t http://example.com/a_(b)"});
        row("https, upper case", "HTTPS://Example.com/x?y=1;", {"HTTPS://Example.com/x?y=1\tweb\t HTTPS://Example.com/x?y=1"});
        row("mail", "mail me: mailto:someone@example.com!", {"mailto:someone@example.com\tmail\t mailto:someone@example.com"});
        row("other scheme", "ftp://files.example.com/pub", {"ftp://files.example.com/pub\tother\t ftp://files.example.com/pub"});
        row("bracketed web with blanks", "<http://a b c>", {"http://a b c\tweb\t http://a b c"});
        // A scheme preceded by letters is not recognised.
        row("scheme inside a word", "nohttp://x", {});
        row("scheme alone", "http: and wais:", {});
        row("unknown bracketed", "<notalink> <x:y>", {});
        // A blank after '<' stops bracket handling, but the address is still found as a bare link.
        row("blank after bracket", "< http://x>", {"http://x\tweb\t http://x"});
        row("unterminated bracket", "<http://open", {"http://open\tweb\t http://open"});
        // The line separator ends the search for '>', so the link stops before it.
        row("bracket closes after a line break", QStringLiteral("<http://a") + QChar::LineSeparator + QStringLiteral("b>"),
            {"http://a\tweb\t http://a"});
        row("two links", "two: http://a.example and gopher:(7;)",
            {"http://a.example\tweb\t http://a.example", "gopher:(7;)\tbranch\t Spaced caption"});
        row("quoted", "\"http://q.example\"", {"http://q.example\tweb\t http://q.example"});
    }

    void recognition()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QCOMPARE(describe(text), links);
    }

    // Each "<http:x" is 7 characters long. With no '>' anywhere, each yields the bare link
    // "http:x" of length 6 one character in, so the last starts at 7 * 99999 + 1.
    void manyOpenBracketsStayLinear()
    {
        // Every "<http:" looks for a ">" that never comes.
        const QString text = QStringLiteral("<http:x").repeated(100000);
        const auto links = findTextLinks(text);
        QCOMPARE(links.size(), size_t(100000));
        QCOMPARE(links.back().start, qsizetype(7 * 99999 + 1));
        QCOMPARE(links.back().length, qsizetype(6));
    }

    // anchor() is '#' plus the label, or empty when there is no label.
    void branchTokens_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qlonglong>("cID");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("labelPart");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("empty label") << "gopher:(12;)" << true << 12LL << false << true << "";
        QTest::newRow("label") << "gopher:(12;chapter)" << true << 12LL << false << true << "#chapter";
        QTest::newRow("label with blanks") << "gopher:(12;a b)" << true << 12LL << false << true << "#a b";
        QTest::newRow("popup") << "gopher:[12;]" << true << 12LL << true << true << "";
        QTest::newRow("no label part") << "gopher:(12)" << true << 12LL << false << false << "";
        QTest::newRow("popup, no label part") << "gopher:[40]" << true << 40LL << true << false << "";
        QTest::newRow("friendly name") << "gopher:(12;terms)Friendly name" << true << 12LL << false << true << "#terms";
        QTest::newRow("popup name with parentheses") << "gopher:[12;]Name (draft)" << true << 12LL << true << true << "";
        // A semicolon after the closing bracket belongs to the name, so this token has no label
        // part.
        QTest::newRow("semicolon in the name") << "gopher:(12)Name; more" << true << 12LL << false << false << "";
        QTest::newRow("id not a number") << "gopher:(x;)" << false << 0LL << false << false << "";
        QTest::newRow("no id") << "gopher:(;)" << false << 0LL << false << false << "";
        QTest::newRow("no bracket") << "gopher:12" << false << 0LL << false << false << "";
        QTest::newRow("other bracket") << "gopher:{12;}" << false << 0LL << false << false << "";
        QTest::newRow("id too long") << "gopher:(1234567890123456789;)" << false << 0LL << false << false << "";
        QTest::newRow("signed id") << "gopher:(-3;)" << false << 0LL << false << false << "";
        QTest::newRow("not gopher") << "http://x" << false << 0LL << false << false << "";
    }

    void branchTokens()
    {
        QFETCH(QString, token);
        QFETCH(bool, valid);
        const auto t = parseBranchToken(token);
        QCOMPARE(bool(t), valid);
        if (!t)
            return;
        QTEST(qlonglong(t->cID), "cID");
        QTEST(t->popup, "popup");
        QTEST(t->hasLabelPart, "labelPart");
        QTEST(t->anchor(), "anchor");
    }

    // '#' is dropped, popup tokens lose the label, and quotes are removed from the label.
    void makingTokens()
    {
        QCOMPARE(branchLinkToken(12, QStringLiteral("#chapter"), false), QStringLiteral("gopher:(12;chapter)"));
        QCOMPARE(branchLinkToken(12, QStringLiteral("chapter"), true), QStringLiteral("gopher:[12;]"));
        QCOMPARE(branchLinkToken(12, QString(), false), QStringLiteral("gopher:(12;)"));
        QCOMPARE(branchLinkToken(12, QStringLiteral("say \"hi\" (now)"), false), QStringLiteral("gopher:(12;say hi (now)"));
        QCOMPARE(plainBranchToken(4, false), QStringLiteral("gopher:(4)"));
        QCOMPARE(plainBranchToken(4, true), QStringLiteral("gopher:[4]"));
        // The friendly name after the closing bracket is cut even when it holds parentheses.
        // Blanks around other targets are trimmed.
        QCOMPARE(targetToken(u"gopher:(12;terms)Friendly (name)"), QStringLiteral("gopher:(12;terms)"));
        QCOMPARE(targetToken(u"gopher:[12;]Name (x)"), QStringLiteral("gopher:[12;]"));
        QCOMPARE(targetToken(u" http://x "), QStringLiteral("http://x"));
    }

    // Paths without a scheme count as files. A scheme counts only at the start, so "wais:" or
    // "file:" later in a web address does not change the kind.
    void kindsOfFieldTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("kind");
        QTest::newRow("drive path") << "C:\\docs\\a.doc" << "file";
        QTest::newRow("absolute path") << "/home/u/a.txt" << "file";
        QTest::newRow("network path") << "\\\\server\\share\\a" << "file";
        QTest::newRow("web address containing wais:") << "http://example.com/wais:1" << "web";
        QTest::newRow("web address containing file:") << "https://example.com/?file:x" << "web";
        QTest::newRow("bracketed") << "<file:a>" << "file";
        QTest::newRow("no scheme") << "www.example.com" << "other";
        QTest::newRow("document anchor") << "#top" << "other";
    }

    void kindsOfFieldTargets()
    {
        QFETCH(QString, target);
        QTEST(kindName(linkKind(target)), "kind");
    }

    // The visible text starts "See the terms or ": the field starts at 4 with length 9, and the
    // typed address at 17 with length 18, its period excluded.
    void documentLinks()
    {
        // A field, a typed address, a bracketed link and a field showing an
        // address (found once, as the field).
        QTextDocument doc;
        folian::descr::loadDescription(
            doc, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 See {\\field{\\*\\fldinst{HYPERLINK \"gopher:(12;terms)\"}}"
                 "{\\fldrslt the {\\b terms}}} or http://example.com.\\par "
                 "<file:C:\\\\My files\\\\a.doc> {\\field{\\*\\fldinst{HYPERLINK \"http://shown.example\"}}"
                 "{\\fldrslt http://shown.example}}\\par}");
        const auto links = findLinks(doc);
        QCOMPARE(links.size(), size_t(4));
        QCOMPARE(links[0], (DescriptionLink{4, 9, "gopher:(12;terms)", "the terms", LinkForm::Field}));
        QCOMPARE(links[1], (DescriptionLink{17, 18, "http://example.com", "http://example.com", LinkForm::Bare}));
        // The paragraph break follows position 35, so the second line's '<' sits at 37 and the
        // bracketed link starts at 38 with length 22.
        QCOMPARE(links[2], (DescriptionLink{38, 22, "file:C:\\My files\\a.doc", "file:C:\\My files\\a.doc",
                                            LinkForm::Bracketed}));
        // After '>' and a blank, the field starts at 62. A field whose text is itself an address
        // is reported once, as the field.
        QCOMPARE(links[3], (DescriptionLink{62, 20, "http://shown.example", "http://shown.example", LinkForm::Field}));
        QCOMPARE(linkAt(doc, 8)->target, QStringLiteral("gopher:(12;terms)"));
        QCOMPARE(linkAt(doc, 40)->kind(), LinkKind::File);
        // 2 lies in "See", 37 is the '<', and 5000 is past the end; none of them is inside a link.
        QVERIFY(!linkAt(doc, 2));
        QVERIFY(!linkAt(doc, 37));  // the "<" is not part of the link
        QVERIFY(!linkAt(doc, 5000));
    }

    // Text with CRLF line ends is scanned as text; both the phone and mail links are found.
    void textDescriptions()
    {
        // A description imported from a text file is kept as text.
        const auto links = linksInDescription("call wais:0123\r\nor mail mailto:a@example.com\r\n");
        QCOMPARE(links.size(), size_t(2));
        QCOMPARE(links[0].target, QStringLiteral("wais:0123"));
        QCOMPARE(links[1].kind(), LinkKind::Mail);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("inPopup");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qlonglong>("cID");
        QTest::addColumn<QString>("anchorOrUrl");

        const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
        QTest::newRow("jump") << "gopher:(12;)" << L << none << false << int(LinkAction::JumpToBranch) << 12LL << "";
        QTest::newRow("jump to label") << "gopher:(12;chapter)" << L << none << false << int(LinkAction::JumpToBranch)
                                       << 12LL << "#chapter";
        QTest::newRow("friendly name ignored") << "gopher:(12;chapter)Name" << L << none << false
                                               << int(LinkAction::JumpToBranch) << 12LL << "#chapter";
        QTest::newRow("popup token") << "gopher:[12;]" << L << none << false << int(LinkAction::ShowPopup) << 12LL << "";
        // Shift with the left button turns a jump into a popup and drops the anchor.
        QTest::newRow("shift opens a popup") << "gopher:(12;chapter)" << L << shift << false << int(LinkAction::ShowPopup)
                                             << 12LL << "";
        QTest::newRow("shift+ctrl jumps") << "gopher:(12;)" << L << int(Qt::ShiftModifier | Qt::ControlModifier) << false
                                          << int(LinkAction::JumpToBranch) << 12LL << "";
        QTest::newRow("shift+alt jumps") << "gopher:(12;)" << L << int(Qt::ShiftModifier | Qt::AltModifier) << false
                                         << int(LinkAction::JumpToBranch) << 12LL << "";
        // In the editor the right and middle buttons are ignored; in the popup window the middle
        // button opens a popup.
        QTest::newRow("right button") << "gopher:(12;)" << R << none << false << int(LinkAction::Ignore) << 0LL << "";
        QTest::newRow("middle button") << "http://x.example" << M << none << false << int(LinkAction::Ignore) << 0LL << "";
        QTest::newRow("popup window, middle button") << "gopher:(12;)" << M << none << true << int(LinkAction::ShowPopup)
                                                     << 12LL << "";
        QTest::newRow("popup window, right button") << "gopher:(12;)" << R << none << true << int(LinkAction::Ignore)
                                                    << 0LL << "";
        // The refused actions still carry the cID so the message can name it.
        QTest::newRow("no such branch") << "gopher:(99;)" << L << none << false << int(LinkAction::NoSuchBranch) << 99LL
                                        << "";
        QTest::newRow("closed branch") << "gopher:(5;)" << L << none << false << int(LinkAction::BranchClosed) << 5LL << "";
        QTest::newRow("closed branch in popup") << "gopher:[5;]" << L << none << true << int(LinkAction::BranchClosed)
                                                << 5LL << "";
        QTest::newRow("bad id") << "gopher:(abc;)" << L << none << false << int(LinkAction::Ignore) << 0LL << "";
        // Blanks are removed from the number and '+' is kept; a target with no number is ignored.
        QTest::newRow("phone") << "wais:0123 456" << L << none << false << int(LinkAction::Dial) << 0LL << "tel:0123456";
        QTest::newRow("phone in popup") << "wais:+44 20" << L << none << true << int(LinkAction::Dial) << 0LL << "tel:+4420";
        QTest::newRow("no number") << "wais: -" << L << none << false << int(LinkAction::Ignore) << 0LL << "";
        // Relative paths are resolved against the "/cat/" folder, and "..\\" leaves it.
        QTest::newRow("relative file") << "file:./music/a.mp3" << L << none << false << int(LinkAction::OpenFile) << 0LL
                                       << "file:///cat/music/a.mp3";
        QTest::newRow("relative backslashes") << "file:..\\other\\b c.txt" << L << none << false
                                              << int(LinkAction::OpenFile) << 0LL << "file:///other/b c.txt";
        QTest::newRow("bare relative") << "file:notes.txt" << L << none << false << int(LinkAction::OpenFile) << 0LL
                                       << "file:///cat/notes.txt";
        QTest::newRow("absolute") << "file:/home/u/a.txt" << L << none << false << int(LinkAction::OpenFile) << 0LL
                                  << "file:///home/u/a.txt";
        QTest::newRow("quoted") << "file:\"/tmp/quoted name.txt\"" << L << none << false << int(LinkAction::OpenFile)
                                << 0LL << "file:///tmp/quoted name.txt";
        // The expected string is compared after PrettyDecoded, so "%20" shows as a blank.
        QTest::newRow("file url") << "file:///home/u/a%20b.txt" << L << none << false << int(LinkAction::OpenFile) << 0LL
                                  << "file:///home/u/a b.txt";
        // Text after ';' stays part of the file name, and the action is only a local file URL.
        QTest::newRow("not a command") << "file:a.txt; rm -rf ~" << L << none << false << int(LinkAction::OpenFile) << 0LL
                                       << "file:///cat/a.txt; rm -rf ~";
        QTest::newRow("empty file") << "file: " << L << none << false << int(LinkAction::Ignore) << 0LL << "";
        QTest::newRow("web") << "http://example.com/x" << L << none << false << int(LinkAction::OpenUrl) << 0LL
                             << "http://example.com/x";
        QTest::newRow("web containing wais:") << "http://example.com/wais:1" << L << none << false
                                              << int(LinkAction::OpenUrl) << 0LL << "http://example.com/wais:1";
        QTest::newRow("mail") << "mailto:a@example.com" << L << none << false << int(LinkAction::OpenUrl) << 0LL
                              << "mailto:a@example.com";
        QTest::newRow("anchor in the document") << "#top" << L << none << false << int(LinkAction::Ignore) << 0LL << "";
        QTest::newRow("text that is no address") << "; rm -rf ~" << L << none << false << int(LinkAction::Ignore) << 0LL
                                                 << "";
        QTest::newRow("address without scheme") << "www.example.com" << L << none << false << int(LinkAction::OpenUrl)
                                                << 0LL << "http://www.example.com";
    }

    // Branch actions must carry the anchor and lookup's caption and item id for cID 12. Other
    // actions carry a URL, and cID is 0 for them.
    void clicks()
    {
        QFETCH(QString, target);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(bool, inPopup);
        QFETCH(int, kind);
        QFETCH(qlonglong, cID);
        QFETCH(QString, anchorOrUrl);
        // Field order is target, button, modifiers, place.
        const LinkClick click{target, Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers),
                              inPopup ? LinkPlace::Popup : LinkPlace::Editor};
        const LinkAction a = resolveLinkClick(click, lookup, QStringLiteral("/cat/"));
        QCOMPARE(int(a.kind), kind);
        QCOMPARE(qlonglong(a.cID), cID);
        if (a.kind == LinkAction::JumpToBranch || a.kind == LinkAction::ShowPopup) {
            QCOMPARE(a.anchor, anchorOrUrl);
            QCOMPARE(a.caption, QStringLiteral("Contracts"));
            QCOMPARE(a.itemId, 3);
        } else {
            QCOMPARE(a.url.toString(QUrl::PrettyDecoded), anchorOrUrl);
        }
        if (a.kind == LinkAction::OpenFile)
            QVERIFY(a.url.isLocalFile());
    }

    // Only the two refusing kinds give a message; the missing-branch message names the cID.
    void refusalMessages()
    {
        LinkAction a;
        a.kind = LinkAction::NoSuchBranch;
        a.cID = 99;
        QCOMPARE(linkRefusalMessage(a), QStringLiteral("Link does not exist: 99"));
        a.kind = LinkAction::BranchClosed;
        QVERIFY(linkRefusalMessage(a).contains(QLatin1String("password")));
        a.kind = LinkAction::JumpToBranch;
        QVERIFY(linkRefusalMessage(a).isEmpty());
    }

    // Creates an empty file in a temporary folder, then passes that folder with a trailing slash
    // as the base for relative file links.
    void missingTargets()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("here.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString folder = dir.path() + u'/';
        QVERIFY(!linkTargetMissing(u"file:here.txt", lookup, folder));
        QVERIFY(!linkTargetMissing(u"file:.\\here.txt", lookup, folder));
        QVERIFY(linkTargetMissing(u"file:gone.txt", lookup, folder));
        // A closed branch still exists, while a malformed token counts as missing. The web address
        // is not reported missing.
        QVERIFY(!linkTargetMissing(u"gopher:(12;)", lookup, folder));
        QVERIFY(!linkTargetMissing(u"gopher:(5;)", lookup, folder));  // closed, but there
        QVERIFY(linkTargetMissing(u"gopher:(99;)", lookup, folder));
        QVERIFY(linkTargetMissing(u"gopher:(x)", lookup, folder));
        QVERIFY(!linkTargetMissing(u"http://nowhere.invalid", lookup, folder));
    }

    // The visible text is "Intro, see " (11 characters), the field "Next", '.', a paragraph break
    // and "The ", so "#Chapter" starts at 21.
    void anchors()
    {
        QTextDocument doc;
        folian::descr::loadDescription(
            doc, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Intro, see {\\field{\\*\\fldinst{HYPERLINK \"gopher:(3;)\"}}"
                 "{\\fldrslt Next}}.\\par The #Chapter starts, #chapter again.\\par}");
        // Letter case is ignored and the first match is returned; no match, or an empty anchor,
        // gives -1.
        QCOMPARE(findAnchor(doc, QStringLiteral("#chapter")), 21);  // first, letter case ignored
        QCOMPARE(findAnchor(doc, QStringLiteral("#missing")), -1);
        QCOMPARE(findAnchor(doc, QString()), -1);
        // A history entry names the followed link by its target.
        QCOMPARE(findAnchor(doc, QStringLiteral("gopher:(3;)")), 11);
    }
};

// Runs the tests under a non-GUI application object.
QTEST_GUILESS_MAIN(TstLinks)
#include "tst_links.moc"
