#include <QTest>
class TestDescriptionEditor : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestDescriptionEditor)
#include "tst_description_editor.moc"
