// The command registry: one action per command under all its names, enabling
// from facts, handlers, buttons, conflicts and keyed captions.
#include "common/InterfaceTexts.h"
#include "common/widgets/CommandRegistry.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace folian;

namespace {

// clang-format off
const CommandSpec kSample[] = {
    {"optInsBefore", "poptInsBefore", "spbInsBefore", "&Insert before", "Insert before", "Ctrl+Alt+B", "list-add", Fact::Editable},
    {"optDelCat", "poptDelCat", "spbDelCat", "D&elete", "Delete branch", "Alt+Del", nullptr, Fact::Editable | Fact::BranchOpen},
    {"optTreeView", "poptTreeView", "spbTreeView", "Con&tents panel", "Contents View/Hide (Alt+H)", "Alt+H", nullptr, {}, true},
    {"spbHalf", nullptr, nullptr, "50/50", "Both catalogues half and half", nullptr, "view-split-top-bottom", Fact::SecondOpen, false, true},
    {"optLater", nullptr, nullptr, "Later", nullptr, "Alt+H", nullptr, Fact::Later},
};
// clang-format on

} // namespace

// Each slot builds its own registry on a fresh window from the same kSample table, so actions and
// handlers never carry over between slots.
class TstCommandRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneActionUnderEveryName()
    {
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        QAction* a = c.action(u"optInsBefore");
        QVERIFY(a);
        // The second and third names in a row are aliases that resolve to the very same QAction
        // pointer, not to copies.
        QCOMPARE(c.action(u"poptInsBefore"), a);
        QCOMPARE(c.action(u"spbInsBefore"), a);
        QCOMPARE(a->text(), QString("&Insert before"));
        QCOMPARE(a->toolTip(), QString("Insert before"));
        QCOMPARE(a->shortcut(), QKeySequence("Ctrl+Alt+B"));
        QVERIFY(window.actions().contains(a)); // its shortcut works in the window
        QVERIFY(!c.action(u"nothing"));
        // A menu, a context menu and a bar show that same action.
        QMenu menu, popup;
        QToolBar bar;
        c.addToMenu(&menu, {"optInsBefore"});
        c.addToMenu(&popup, {"poptInsBefore"});
        // addButton takes the command's first name, but the button is named after the row's "spb"
        // name.
        QToolButton* b = c.addButton(&bar, "optInsBefore");
        QCOMPARE(b->objectName(), QString("spbInsBefore"));
        QCOMPARE(menu.actions().value(0), a);
        QCOMPARE(popup.actions().value(0), a);
        QCOMPARE(b->defaultAction(), a);
    }

    void enablingComesFromTheFacts()
    {
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        QWidget bound;
        // bindWidget ties a plain widget's enabled state to a fact set, here the same Editable
        // fact optInsBefore needs.
        c.bindWidget(&bound, Fact::Editable);
        Facts now;
        // The lambda captures now by reference, so each later now.set is seen at the next
        // update(); the source is already applied here, since the checks below run with an empty
        // fact set.
        c.setStateSource([&] { return now; });
        QVERIFY(!c["optInsBefore"]->isEnabled());
        QVERIFY(c["optTreeView"]->isEnabled()); // needs nothing
        QVERIFY(!bound.isEnabled());
        now.set(Fact::Editable, true);
        c.update();
        QVERIFY(c["optInsBefore"]->isEnabled());
        QVERIFY(!c["optDelCat"]->isEnabled());
        QVERIFY(bound.isEnabled());
        now.set(Fact::BranchOpen, true);
        now.set(Fact::SecondOpen, true);
        c.update();
        QVERIFY(c["optDelCat"]->isEnabled());
        QVERIFY(c["spbHalf"]->isEnabled());
        QVERIFY(!c["optLater"]->isEnabled()); // never
    }

    void handlersRunOnTrigger()
    {
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        int runs = 0;
        // The handler is set under the first name but runs from any alias, as the trigger through
        // poptTreeView shows.
        c.setHandler("optTreeView", [&] { ++runs; });
        QVERIFY(c.hasHandler(c["optTreeView"]));
        QVERIFY(!c.hasHandler(c["optDelCat"]));
        c.setStateSource([] { return Facts(); });
        // optTreeView is checkable, so one trigger both runs the handler and toggles the check on
        // for every name.
        c["poptTreeView"]->trigger();
        QCOMPARE(runs, 1);
        QVERIFY(c["optTreeView"]->isChecked());
        // setChecked only changes the check state on the shared action; the handler count staying
        // at 1 proves it is not triggered.
        c.setChecked("optTreeView", false); // without running it
        QCOMPARE(runs, 1);
        QVERIFY(!c["spbTreeView"]->isChecked());
    }

    void buttonsShowPicturesOrTheirText()
    {
        // The icon check at the end relies on desktop icons being available for optInsBefore's
        // "list-add" name.
        useDesktopIcons();
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        QToolBar bar;
        QCOMPARE(c.addButton(&bar, "optInsBefore")->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // spbHalf names an icon, yet its button shows text only; optInsBefore with an icon gets
        // icon only, and optDelCat without one falls back to text.
        QCOMPARE(c.addButton(&bar, "spbHalf")->toolButtonStyle(), Qt::ToolButtonTextOnly); // shows "50/50"
        QCOMPARE(c.addButton(&bar, "optDelCat")->toolButtonStyle(), Qt::ToolButtonTextOnly); // no picture
        QVERIFY(!c["optInsBefore"]->icon().isNull());
    }

    void sharedKeysAreReported()
    {
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        // One string per shared key: the key, then the commands in table order, so optTreeView
        // comes before optLater.
        QCOMPARE(c.shortcutConflicts(), QStringList{"Alt+H: optTreeView, optLater"});
    }

    void captionsComeFromTheLanguage()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("Test.lng"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Captions are read from a Commands section and tooltips from a Hints section, both keyed
        // by the command's first name.
        f.write("[Commands]\noptInsBefore=&Einfuegen davor\n[Hints]\nspbHalf=Halb und halb\n");
        f.close();
        QWidget window;
        CommandRegistry c(&window);
        c.add(kSample);
        // The texts are loaded after the actions exist; nothing changes on them until retranslate
        // is called.
        QVERIFY(InterfaceTexts::load(f.fileName()));
        c.retranslate();
        QCOMPARE(c["optInsBefore"]->text(), QString("&Einfuegen davor"));
        QCOMPARE(c["spbHalf"]->toolTip(), QString("Halb und halb"));
        QCOMPARE(c["optDelCat"]->text(), QString("D&elete")); // missing key: the built-in text
        // After clear, retranslate puts back the built-in captions from kSample, so the global
        // texts do not leak into other code.
        InterfaceTexts::clear();
        c.retranslate();
        QCOMPARE(c["optInsBefore"]->text(), QString("&Insert before"));
    }
};

QTEST_MAIN(TstCommandRegistry)
#include "tst_commandregistry.moc"
