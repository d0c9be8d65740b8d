// The drawn icons load and show something at the sizes desktops use: the
// programs' own (from resources) and every icon that is installed.
#include "desktop/ProgramIcons.h"

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTest>

using namespace folian;

namespace {

// The share of pixels that are not transparent.
double covered(const QIcon& icon, int size)
{
    const QImage img = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (img.isNull())
        return 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
    return double(n) / (img.width() * img.height());
}

} // namespace

class TestProgramIcons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void programIcons_data()
    {
        QTest::addColumn<int>("program");
        QTest::newRow("editor") << int(Program::Editor);
        QTest::newRow("viewer") << int(Program::Viewer);
    }

    void programIcons()
    {
        QFETCH(int, program);
        const QIcon icon = programIcon(Program(program));
        for (int size : {16, 32, 48, 128})
            QVERIFY2(covered(icon, size) > 0.3, qPrintable(QString::number(size)));
    }

    void everyInstalledIconDraws()
    {
        const QDir dir(QStringLiteral(FOLIAN_SOURCE_DIR "/desktop/icons"));
        const QStringList svgs = dir.entryList({QStringLiteral("*.svg")});
        QCOMPARE(svgs.size(), 4);
        for (const QString& svg : svgs)
            QVERIFY2(covered(QIcon(dir.filePath(svg)), 48) > 0.3, qPrintable(svg));
    }
};

QTEST_MAIN(TestProgramIcons)
#include "tst_program_icons.moc"
