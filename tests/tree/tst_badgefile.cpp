// Badges from picture files: the 16x16 rule, padding with the bottom-left
// colour, the refusal text, and the stored bitmap read back unchanged.
#include "tree/BadgeFile.h"
#include "tree/BadgeImages.h"

#include <QTemporaryDir>
#include <QTest>

using namespace folian;

class TstBadgeFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Builds a plain RGB32 picture with a different bottom-left pixel and top-right pixel, so the
    // tests can see where the original sits after padding and which colour fills the rest; the
    // file name is lowercased, e.g. "10x12.bmp".
    QString picture(int width, int height, const char* format = "BMP")
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 30));
        img.setPixelColor(0, height - 1, QColor(200, 0, 0)); // bottom left
        img.setPixelColor(width - 1, 0, QColor(0, 200, 0));  // top right
        const QString path = dir.filePath(QStringLiteral("%1x%2.%3").arg(width).arg(height).arg(format).toLower());
        img.save(path, format);
        return path;
    }

private Q_SLOTS:
    // A 10x12 picture stays at the top left of the 16x16 badge: its top-right pixel (9,0) keeps
    // its colour, and pixels beyond the picture, such as (12,3) and (15,15), take the bottom-left
    // colour.
    void padsSmallPictures()
    {
        const BadgePicture b = loadBadgeFile(picture(10, 12));
        QVERIFY(b.error.isEmpty());
        QCOMPARE(b.image.size(), QSize(16, 16));
        QCOMPARE(b.image.pixelColor(9, 0), QColor(0, 200, 0));   // the picture stays at the top left
        QCOMPARE(b.image.pixelColor(5, 5), QColor(10, 20, 30));
        QCOMPARE(b.image.pixelColor(15, 15), QColor(200, 0, 0)); // filled with the bottom-left colour
        QCOMPARE(b.image.pixelColor(12, 3), QColor(200, 0, 0));
    }

    void refusesLargePictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("start");
        // The expected prefix gives height before width: 17 wide by 16 high gives "16x17: ".
        QTest::newRow("17 wide") << 17 << 16 << "16x17: ";
        QTest::newRow("20 high") << 8 << 20 << "20x8: ";
    }
    void refusesLargePictures()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, start);
        const BadgePicture b = loadBadgeFile(picture(width, height));
        QVERIFY(b.image.isNull());
        QVERIFY2(b.error.startsWith(start), qPrintable(b.error));
        QVERIFY(b.error.contains("16x16"));
    }

    void notAPicture()
    {
        // A file with a picture extension but text inside is refused with a null image, and the
        // error names the file.
        const QString path = dir.filePath("text.bmp");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a bitmap");
        f.close();
        const BadgePicture b = loadBadgeFile(path);
        QVERIFY(b.image.isNull());
        QVERIFY2(b.error.startsWith("\"text.bmp\" is not a picture"), qPrintable(b.error));
    }

    void storedFormIsLossless()
    {
        // A 16x16 PNG needs no padding. Its stored form is a BMP, starting with "BM". It reads
        // back to the same pixels, and storing it again gives identical bytes.
        const BadgePicture b = loadBadgeFile(picture(16, 16, "PNG"));
        QVERIFY(b.error.isEmpty());
        const QByteArray stored = BadgeImages::storedForm(b.image);
        QVERIFY(stored.startsWith("BM"));
        const QImage back = QImage::fromData(stored);
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), b.image);
        QCOMPARE(BadgeImages::storedForm(back), stored);
    }
};

QTEST_GUILESS_MAIN(TstBadgeFile)
#include "tst_badgefile.moc"
