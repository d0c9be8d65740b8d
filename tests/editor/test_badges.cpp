// Badges in the editor: the quick badge bar (given to the selected branch
// and to new branches while pressed), the all-badges panel with its sets, a
// badge from a picture file (refused when too large), the badge for a
// whole level, and a file badge surviving save, copy and paste.
#include "EditorWindow.h"
#include "editor/widgets/BadgeCommands.h"
#include "tree/CatalogueDocument.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace folian;
using K = Settings::Key;

namespace {

enum { Books, Novels, WarAndPeace, Ulysses, Poetry, Sonnets, Diary, Y2026, Records, Vinyl, Overdue };

} // namespace

class TestBadges : public QObject, public test::EditorWindow {
    Q_OBJECT

    CatalogueDocument& doc() const { return win_->document(1); }
    TreeNode* node(int i) const { return doc().tree().nodeAt(i); }
    BranchRecord record(const TreeNode* n) const { return *doc().catalog().Table->findByItemId(n->itemId); }
    QString bitmap(int width, int height)
    {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor(0, 0, 255));
        const QString path = dir_.filePath(QStringLiteral("b%1x%2.bmp").arg(width).arg(height));
        img.save(path, "BMP");
        return path;
    }

private Q_SLOTS:
    void initTestCase() { setUpCase(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void quickBadgeGoesToTheBranchAndToNewOnes()
    {
        open(fresh());
        trCat()->setCurrentNode(node(Sonnets));
        act("spbI2")->trigger(); // down
        QCOMPARE(node(Sonnets)->imageIndex, 3);
        QCOMPARE(record(node(Sonnets)).ImageInd, qint16(3));
        act("optInsAfter")->trigger();
        endRename();
        QCOMPARE(doc().current()->imageIndex, 3);
        act("spbI2")->trigger(); // released: nothing given, new branches get none
        QCOMPARE(doc().current()->imageIndex, 3);
        act("optInsAfter")->trigger();
        endRename();
        QCOMPARE(doc().current()->imageIndex, -1);
        act("spbIBlank")->trigger();
        QCOMPARE(record(doc().current()).ImageInd, qint16(-1));
    }

    void setsChangeTheQuickBarOnly()
    {
        open(fresh());
        trCat()->setCurrentNode(node(Books));
        act("spbNextZnak")->trigger();
        QWidget* all = win_->findChild<QWidget*>("pnlAllZnak");
        QVERIFY(all->isVisible());
        win_->findChild<QRadioButton*>("rbGZ3")->click();
        QVERIFY(!all->isVisible());
        QCOMPARE(settings_->integer(K::ActiveImagesSet), 20);
        QCOMPARE(node(Books)->imageIndex, 1); // badges given stay
        act("spbI0")->trigger();
        QCOMPARE(node(Books)->imageIndex, 21);
        act("spbNextZnak")->trigger();
        win_->findChild<QToolButton*>("spbZ77")->click();
        QCOMPARE(node(Books)->imageIndex, 77);
        QVERIFY(!all->isVisible());
    }

    void badgeFromFile()
    {
        open(fresh());
        trCat()->setCurrentNode(node(WarAndPeace));
        prompts_->queueFile(bitmap(17, 16));
        act("btnBadgeFromFile")->trigger();
        QCOMPARE(prompts_->messages.size(), 1);
        QVERIFY2(prompts_->messages[0].startsWith("16x17: "), qPrintable(prompts_->messages[0]));
        QCOMPARE(prompts_->fileRequests[0].title, QString("Select badge 16x16"));
        QVERIFY(!record(node(WarAndPeace)).hasBadge);

        prompts_->queueFile(bitmap(10, 12));
        act("btnBadgeFromFile")->trigger();
        const BranchRecord r = record(node(WarAndPeace));
        QVERIFY(r.hasBadge);
        QCOMPARE(r.ImageInd, qint16(-1));
        QVERIFY(node(WarAndPeace)->imageIndex > 80);
        const QImage stored = QImage::fromData(doc().catalog().Table->badge(r.cID));
        QCOMPARE(stored.size(), QSize(16, 16));

        // The level gets it: each sibling its own copy, the same picture.
        act("optSetLevelBadge")->trigger();
        const BranchRecord ulysses = record(node(Ulysses));
        QVERIFY(ulysses.hasBadge);
        QCOMPARE(ulysses.ImageInd, qint16(-1));
        QCOMPARE(node(Ulysses)->imageIndex, node(WarAndPeace)->imageIndex);
        QVERIFY(!record(node(Novels)).hasBadge); // another level

        // Copy and paste carry it; a save and reopening keep it.
        settings_->setInteger(K::DropNodeMode, 4);
        act("optCopyNode")->trigger();
        trCat()->setCurrentNode(node(Vinyl));
        act("optPasteNode")->trigger();
        QVERIFY(record(node(Vinyl)->child(0)).hasBadge);
        const QString path = doc().path();
        act("optSave")->trigger();
        act("optCloseCatalog")->trigger();
        open(path);
        const BranchRecord pasted = record(node(Vinyl)->child(0));
        QVERIFY(pasted.hasBadge);
        QCOMPARE(QImage::fromData(doc().catalog().Table->badge(pasted.cID)), stored);
        QVERIFY(node(Vinyl)->child(0)->imageIndex > 80);

        // A built-in badge removes the stored bitmap.
        trCat()->setCurrentNode(node(WarAndPeace));
        act("spbI4")->trigger();
        QVERIFY(!record(node(WarAndPeace)).hasBadge);
        QCOMPARE(node(WarAndPeace)->imageIndex, 5);
    }
};

QTEST_MAIN(TestBadges)
#include "test_badges.moc"
