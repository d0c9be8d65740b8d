#include "editor/widgets/Actions.h"
#include "tree/BadgeImages.h"
#include "editor/widgets/TfrmSplash.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace folian;

class TestEditorWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badgesAreEightyOneSixteenSquare()
    {
        BadgeImages b;
        QCOMPARE(b.count(), BadgeImages::BuiltInCount);
        QCOMPARE(b.count(), 81);
        for (int i = 0; i < 81; ++i) {
            const QImage img = BadgeImages::builtIn(i);
            QVERIFY2(!img.isNull(), qPrintable(QString::number(i)));
            QCOMPARE(img.size(), QSize(16, 16));
        }
        QVERIFY(b.icon(-1).isNull());
        QVERIFY(b.icon(81).isNull());
    }

    void appendedBadgeUsesBottomLeftAsTransparent()
    {
        BadgeImages b;
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::magenta);
        img.setPixel(5, 5, qRgb(0, 0, 255));
        const int idx = b.append(img);
        QCOMPARE(idx, 81);
        const QImage shown = b.icon(idx).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(5, 5)), 255);
        b.resetToBuiltIn();
        QCOMPARE(b.count(), 81);
    }

    void actionsHaveUniqueNamesAndSharedState()
    {
        QObject owner;
        Actions a(&owner);
        QSet<QString> names;
        for (QAction* act : a.everyAction()) {
            QVERIFY(!act->objectName().isEmpty());
            QVERIFY2(!names.contains(act->objectName()), qPrintable(act->objectName()));
            names.insert(act->objectName());
        }
        QVERIFY(a.byName("optInsBefore"));
        QVERIFY(a.byName("poptInsBefore"));
        QCOMPARE(a.byName("optInsBefore")->shortcut(), QKeySequence("Ctrl+Alt+B"));
        QCOMPARE(a.byName("optAddChild")->shortcut(), QKeySequence("Alt+Ins"));
        QCOMPARE(a.byName("optRenameCat")->shortcut(), QKeySequence("F2"));
        a.setEnabled(Cmd::InsBefore, false);
        QVERIFY(!a.byName("poptInsBefore")->isEnabled());
        a.setEnabled(Cmd::InsBefore, true);
        QVERIFY(a.byName("poptInsBefore")->isEnabled());

        QList<QAction*> sources;
        connect(&a, &Actions::triggered, this, [&](Cmd c, QAction* src) {
            QCOMPARE(c, Cmd::InsBefore);
            sources << src;
        });
        a.byName("optInsBefore")->trigger();
        a.byName("poptInsBefore")->trigger();
        QCOMPARE(sources.size(), 2);
        QCOMPARE(sources[1]->objectName(), QString("poptInsBefore"));

        // Check marks of menu and context menu stay equal.
        a.action(Cmd::TreeView)->setChecked(true);
        QVERIFY(a.popup(Cmd::TreeView)->isChecked());
    }

    void toolButtonsCarryButtonNames()
    {
        QObject owner;
        Actions a(&owner);
        QToolBar bar;
        a.addButton(&bar, Cmd::InsBefore);
        a.addButton(&bar, Cmd::Half);
        QVERIFY(bar.findChild<QToolButton*>("spbInsBefore"));
        QVERIFY(bar.findChild<QToolButton*>("spbHalf"));
    }

    void splashLabels()
    {
        TfrmSplash s("1.2.3");
        QCOMPARE(s.text(), QString("Loading..."));
        QVERIFY(s.findChild<QLabel*>("lblSplash"));
        s.setText("Catalogue opening...       ");
        QCOMPARE(s.findChild<QLabel*>("lblSplash")->text(), QString("Catalogue opening...       "));
        TfrmConvers c;
        QVERIFY(c.findChild<QLabel*>("lblConvers")->text() == "Format conversion. Wait please");
    }
};

QTEST_MAIN(TestEditorWidgets)
#include "test_widgets.moc"
