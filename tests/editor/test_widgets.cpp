// The badge pictures and the start-up windows.
#include "editor/widgets/TfrmSplash.h"
#include "tree/BadgeImages.h"

#include <QLabel>
#include <QTest>

using namespace folian;

class TestEditorWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badgesAreEightyOneSixteenSquare()
    {
        BadgeImages b;
        // There are 81 built-in badges, and each one has a 16 by 16 picture.
        QCOMPARE(b.count(), 81);
        for (int i = 0; i < 81; ++i) {
            const QImage img = BadgeImages::builtIn(i);
            QVERIFY2(!img.isNull(), qPrintable(QString::number(i)));
            QCOMPARE(img.size(), QSize(16, 16));
        }
        // Indices outside 0 to 80, on either side, give a null icon rather than failing.
        QVERIFY(b.icon(-1).isNull());
        QVERIFY(b.icon(81).isNull());
    }

    void appendedBadgeUsesBottomLeftAsTransparent()
    {
        BadgeImages b;
        QImage img(16, 16, QImage::Format_RGB32);
        // The bottom-left pixel (0,15) is magenta, so magenta becomes the transparent colour:
        // (0,0) turns fully transparent while the blue pixel stays opaque.
        img.fill(Qt::magenta);
        img.setPixel(5, 5, qRgb(0, 0, 255));
        const int idx = b.append(img);
        // Appended badges follow the 81 built-in ones, so the first appended index is 81.
        QCOMPARE(idx, 81);
        const QImage shown = b.icon(idx).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(5, 5)), 255);
        // Resetting drops the appended badge and leaves only the built-in set.
        b.resetToBuiltIn();
        QCOMPARE(b.count(), 81);
    }

    // A transparency of t per cent is an opacity of (100 - t) per cent.
    void splashTransparency_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("opacity");
        QTest::newRow("start") << 0 << 1.0;
        QTest::newRow("after the main window") << 10 << 0.9;
        QTest::newRow("last step") << 90 << 0.1;
        // Values above 100 are clamped: 120 gives opacity 0, not a negative one.
        QTest::newRow("beyond") << 120 << 0.0;
    }
    void splashTransparency()
    {
        QFETCH(int, percent);
        QFETCH(double, opacity);
        EditorSplash s("1.2.3");
        // Shown first, because window opacity is set on a visible window.
        s.show();
        s.setTransparency(percent);
        QVERIFY(qAbs(s.windowOpacity() - opacity) < 0.01);
        QCOMPARE(s.findChild<QLabel*>("lblVersion")->text(), QString("Version 1.2.3"));
    }

    void conversionWindowText()
    {
        TfrmConvers c;
        QCOMPARE(c.findChild<QLabel*>("lblConvers")->text(), QString("Format conversion. Wait please"));
    }
};

QTEST_MAIN(TestEditorWidgets)
#include "test_widgets.moc"
