// The help books without a window: topic numbers, every page and link of
// both books, the keyboard tables made from actions, and when the what's-new
// topic opens.
#include "help/HelpTopics.h"
#include "help/KeyboardCommands.h"
#include "help/WebPages.h"
#include "help/WhatsNew.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace folian::help;

// Registers Book as a metatype so it can serve as a QTest data column in addColumn<Book> and
// QFETCH.
Q_DECLARE_METATYPE(folian::help::Book)

namespace {

QString pageText(const QUrl& url)
{
    // A qrc URL's path with ':' in front is its resource path; the fragment is dropped, and a
    // missing resource reads as an empty string.
    QFile f(u':' + url.path());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestHelp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void topicNumbers_data()
    {
        QTest::addColumn<Book>("book");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("url");
        QTest::newRow("editor contents") << Book::Editor << 0 << "qrc:/help/editor/index.html";
        QTest::newRow("editor keyboard") << Book::Editor << 60 << "qrc:/help/editor/keyboard.html";
        QTest::newRow("editor what's new") << Book::Editor << 1680 << "qrc:/help/editor/whatsnew.html";
        QTest::newRow("editor spelling") << Book::Editor << 40 << "qrc:/help/editor/spelling.html";
        QTest::newRow("editor links") << Book::Editor << 70 << "qrc:/help/editor/links.html";
        // An unknown topic number falls back to the book's contents page.
        QTest::newRow("editor unknown") << Book::Editor << 12345 << "qrc:/help/editor/index.html";
        QTest::newRow("viewer keyboard") << Book::Viewer << 60 << "qrc:/help/viewer/keyboard.html";
        // Viewer topics can be anchors on a shared page, with an anchor named "c" plus the topic
        // number.
        QTest::newRow("viewer colour list") << Book::Viewer << 200 << "qrc:/help/viewer/setup.html#c200";
        QTest::newRow("viewer config file") << Book::Viewer << 320 << "qrc:/help/viewer/setup.html#c320";
        // The viewer book has no what's-new page, so that topic falls back to its contents page.
        QTest::newRow("viewer has no what's new") << Book::Viewer << 1680 << "qrc:/help/viewer/index.html";
    }

    void topicNumbers()
    {
        QFETCH(Book, book);
        QFETCH(int, topic);
        QFETCH(QString, url);
        QCOMPARE(topicUrl(book, topic).toString(), url);
    }

    // Every topic's page exists and its anchor is in it; every link of
    // every page leads to a page of the book (and an anchor there) or out
    // to the web.
    void everyPageAndLinkResolves_data()
    {
        QTest::addColumn<Book>("book");
        QTest::newRow("editor") << Book::Editor;
        QTest::newRow("viewer") << Book::Viewer;
    }

    void everyPageAndLinkResolves()
    {
        QFETCH(Book, book);
        // Only double-quoted href values are captured.
        static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        QStringList checked;
        for (int topic : topics(book)) {
            const QUrl url = topicUrl(book, topic);
            const QString text = pageText(url);
            QVERIFY2(!text.isEmpty(), qPrintable(url.toString()));
            QVERIFY2(text.contains(QStringLiteral("<title>")), qPrintable(url.toString()));
            // Anchors are looked for as name="..." attributes in the page.
            if (url.hasFragment())
                QVERIFY2(text.contains(QStringLiteral("name=\"%1\"").arg(url.fragment())), qPrintable(url.toString()));
            // Several topics share one page (setup.html#c200 and #c320), so each page's links are
            // checked only once.
            if (checked.contains(url.path()))
                continue;
            checked << url.path();
            for (const auto& m : href.globalMatch(text)) {
                // Links are resolved against the page's URL, so a relative "spelling.html" on the
                // editor's contents page becomes qrc:/help/editor/spelling.html.
                const QUrl target = url.resolved(QUrl(m.captured(1)));
                // Links that leave the book (web or mail addresses) are not followed.
                if (target.scheme() != QLatin1String("qrc"))
                    continue;
                const QString targetText = pageText(target);
                QVERIFY2(!targetText.isEmpty(), qPrintable(url.toString() + " links to " + target.toString()));
                if (target.hasFragment())
                    QVERIFY2(targetText.contains(QStringLiteral("name=\"%1\"").arg(target.fragment())),
                             qPrintable(target.toString()));
            }
        }
    }

    void webPagesAreWebAddresses()
    {
        for (const QUrl& u : {homePage(), newVersionsPage(), cataloguesPage()}) {
            QVERIFY2(u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty(),
                     qPrintable(u.toString()));
        }
        QVERIFY(newVersionsPage() != cataloguesPage());
    }

    void keyboardTablesListTheKeysSet()
    {
        QAction save(QStringLiteral("&Save"));
        save.setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
        QAction open(QStringLiteral("&Open..."));
        open.setShortcuts({QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence(QStringLiteral("Ctrl+Shift+O"))});
        QAction keyless(QStringLiteral("Optimi&ze"));
        QAction amp(QStringLiteral("Find && replace"));
        amp.setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
        QAction onlyKeyless(QStringLiteral("About"));
        // Each group maps a menu caption to its actions, in the order they appear in the table.
        const QString html = keyboardTablesHtml({{QStringLiteral("&Catalog"), {&save, &open, &keyless}},
                                                 {QStringLiteral("&Description"), {&amp}},
                                                 {QStringLiteral("&Help"), {&onlyKeyless}}});
        // The expected table shows the rules: '&' markers are dropped, "&&" becomes a literal '&'
        // escaped as &amp;, a trailing "..." is cut, several shortcuts are joined by ", ", actions
        // without a key are left out, and a group with no keyed action ("&Help") gets no heading
        // or table.
        QCOMPARE(html,
                 QStringLiteral("<h3>Catalog</h3>\n<table class=\"keys\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">\n"
                                "<tr><td width=\"65%\">Save</td><td class=\"key\">Ctrl+S</td></tr>\n"
                                "<tr><td width=\"65%\">Open</td><td class=\"key\">Ctrl+O, Ctrl+Shift+O</td></tr>\n"
                                "</table>\n"
                                "<h3>Description</h3>\n<table class=\"keys\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">\n"
                                "<tr><td width=\"65%\">Find &amp; replace</td><td class=\"key\">Ctrl+H</td></tr>\n"
                                "</table>\n"));
        // fillPage puts the tables into the keyboard page in place of the page's placeholder
        // comment.
        const QString page = fillPage(pageText(topicUrl(Book::Editor, kKeyboardCommands)), html);
        QVERIFY(page.contains(QStringLiteral("<td width=\"65%\">Open</td><td class=\"key\">Ctrl+O, Ctrl+Shift+O</td>")));
        QVERIFY(!page.contains(QStringLiteral("<!--keyboard-commands-->")));
    }

    void versionKeptForWhatsNew_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("kept");
        // The rows fit this rule: keep the first 11 characters, then cut from the last point if
        // there is one; "7.5.0.71234567" gives "7.5.0.71234" and then "7.5.0".
        QTest::newRow("build number") << "7.5.0.712" << "7.5.0";
        QTest::newRow("patch number") << "0.2.1" << "0.2";
        QTest::newRow("first 11 characters") << "7.5.0.71234567" << "7.5.0";
        QTest::newRow("no point") << "7" << "7";
        QTest::newRow("no point in the first 11") << "12345678901.2" << "12345678901";
    }

    void versionKeptForWhatsNew()
    {
        QFETCH(QString, version);
        QFETCH(QString, kept);
        QCOMPARE(versionForWhatsNew(version), kept);
    }

    void whatsNewOpensOnceAfterAnUpgrade_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("due");
        // An empty stored version is a first run, so the what's-new page does not open.
        QTest::newRow("first run") << "" << "0.1.0" << false;
        QTest::newRow("same version") << "0.1" << "0.1.0" << false;
        // A running version reduced to the stored one, as "0.1.3" reduces to "0.1", is not due;
        // any other difference, upgrade or downgrade, is.
        QTest::newRow("a patch release") << "0.1" << "0.1.3" << false;
        QTest::newRow("upgrade") << "0.1" << "0.2.0" << true;
        QTest::newRow("downgrade") << "0.3" << "0.2.0" << true;
        QTest::newRow("whole version stored") << "0.1.0" << "0.1.0" << false;
        QTest::newRow("build number") << "7.5.0" << "7.5.0.712" << false;
    }

    void whatsNewOpensOnceAfterAnUpgrade()
    {
        QFETCH(QString, stored);
        QFETCH(QString, running);
        QFETCH(bool, due);
        QCOMPARE(whatsNewDue(stored, running), due);
        // What the exit stores makes the next start of the same program quiet.
        QVERIFY(!whatsNewDue(versionForWhatsNew(running), running));
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
