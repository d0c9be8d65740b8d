// File associations in a throwaway data folder: what installing writes (the
// type's glob and icon, the desktop file that opens it with the chosen
// program, the default in mimeapps.list), that the desktop's databases are
// rebuilt, and that removing leaves the folder exactly as it was.
#include "common/FileAssociation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace folian;
using Ext = FileAssociation::Extension;

namespace {

// A file that cannot be opened reads as empty bytes, so later contains checks simply fail instead
// of erroring.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and folder under root with the hash of its content.
QStringList snapshot(const QString& root)
{
    QStringList out;
    // Hidden entries are included and subfolders are walked, so dot-files or nested folders left
    // by installing would show up.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Folders get the marker "dir" instead of a hash, so a leftover empty folder still changes
        // the snapshot.
        const QByteArray hash = QFileInfo(p).isDir()
            ? QByteArray("dir")
            : QCryptographicHash::hash(readAll(p), QCryptographicHash::Sha256).toHex();
        out << QDir(root).relativeFilePath(p) + u' ' + QString::fromLatin1(hash);
    }
    // Sorting makes two snapshots comparable whatever order the iterator visits entries in.
    out.sort();
    return out;
}

} // namespace

class TestFileAssociation : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString data() const { return dir_.filePath("data"); }
    // runTools decides whether the desktop database tools are run after writing; rows that set it
    // need update-mime-database installed.
    FileAssociation::Places places(bool tools) const
    {
        FileAssociation::Places p;
        p.dataFolder = data();
        p.programFolder = dir_.filePath("bin");
        p.runTools = tools;
        return p;
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every slot: the data folder is emptied and recreated, while bin and anything
        // put there persist for the whole run.
        QDir(data()).removeRecursively();
        QDir().mkpath(data());
        QDir().mkpath(dir_.filePath("bin"));
    }

    void installWritesTypeDesktopFileAndDefault()
    {
        // A program beside this one is named by its full path.
        QFile exe(dir_.filePath("bin/flviewer"));
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        // An owner-executable file in the program folder is what makes the viewer be written with
        // its full path in Exec.
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        FileAssociation a(places(false));
        QVERIFY(a.associate(Ext::Flz, FileAssociation::Viewer));
        const QByteArray package = readAll(data() + "/mime/packages/folian-flz.xml");
        QVERIFY(package.contains("<mime-type type=\"application/x-folian-compressed-catalogue\">"));
        QVERIFY(package.contains("<glob pattern=\"*.flz\"/>"));
        QVERIFY(package.contains("<icon name=\"application-x-folian-compressed-catalogue\"/>"));
        const QByteArray desktop = readAll(data() + "/applications/folian-open-flz.desktop");
        QVERIFY(desktop.contains(("Exec=\"" + dir_.filePath("bin/flviewer") + "\" %f\n").toUtf8()));
        QVERIFY(desktop.contains("MimeType=application/x-folian-compressed-catalogue;\n"));
        QVERIFY(desktop.contains("NoDisplay=true\n"));
        QCOMPARE(readAll(data() + "/applications/mimeapps.list"),
                 QByteArray("[Default Applications]\n"
                            "application/x-folian-compressed-catalogue=folian-open-flz.desktop;\n"));
        // current gives the chosen program as an int; an extension that was never associated reads
        // as Remove.
        QCOMPARE(a.current(Ext::Flz), int(FileAssociation::Viewer));
        QCOMPARE(a.current(Ext::Fln), int(FileAssociation::Remove));

        // Choosing the editor instead rewrites the same files.
        QVERIFY(a.associate(Ext::Flz, FileAssociation::Editor));
        // The editor is named by its bare name, unlike the viewer's full path above.
        QVERIFY(readAll(data() + "/applications/folian-open-flz.desktop").contains("Exec=\"folian\" %f\n"));
        QCOMPARE(a.current(Ext::Flz), int(FileAssociation::Editor));
    }

    void onThenOffLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<bool>("tools");
        QTest::addColumn<QByteArray>("mimeapps"); // the user's own list before, if any
        QTest::newRow("empty folder") << false << QByteArray();
        QTest::newRow("empty folder, databases rebuilt") << true << QByteArray();
        QTest::newRow("the user's own defaults") << true
            << QByteArray("[Added Associations]\ntext/plain=org.example.Edit.desktop;\n\n"
                          "[Default Applications]\nimage/png=org.example.View.desktop;\n");
    }
    void onThenOffLeavesTheFolderAsItWas()
    {
        QFETCH(bool, tools);
        QFETCH(QByteArray, mimeapps);
        // Only rows that run the tools are skipped when the tool is not on the search path.
        if (tools && QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QSKIP("update-mime-database is not installed");
        if (!mimeapps.isEmpty()) {
            QDir().mkpath(data() + "/applications");
            QFile f(data() + "/applications/mimeapps.list");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(mimeapps);
        }
        const QStringList before = snapshot(data());
        FileAssociation a(places(tools));
        QVERIFY(a.associate(Ext::Fln, FileAssociation::Editor));
        QVERIFY(a.associate(Ext::Flz, FileAssociation::Viewer));
        if (tools) // the rebuilt database knows the type by its glob
            QVERIFY(readAll(data() + "/mime/globs2").contains("application/x-folian-catalogue:*.fln"));
        if (!mimeapps.isEmpty())
            QVERIFY(readAll(data() + "/applications/mimeapps.list").contains("image/png=org.example.View.desktop;\n"));
        QVERIFY(a.associate(Ext::Fln, FileAssociation::Remove));
        QVERIFY(a.associate(Ext::Flz, FileAssociation::Remove));
        // The snapshot compares every path and content hash, so removal must delete its package,
        // desktop file, rebuilt databases and any folders it created, and restore the user's
        // mimeapps.list byte for byte.
        QCOMPARE(snapshot(data()), before);
    }

    void removingLeavesAnotherProgramsDefault()
    {
        FileAssociation a(places(false));
        QVERIFY(a.associate(Ext::Fln, FileAssociation::Editor));
        // The user then chose another program for catalogues.
        const QByteArray theirs("[Default Applications]\napplication/x-folian-catalogue=org.example.Other.desktop;\n");
        QFile f(data() + "/applications/mimeapps.list");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(theirs);
        f.close();
        QVERIFY(a.associate(Ext::Fln, FileAssociation::Remove));
        // Removal leaves a default that no longer names its own desktop file untouched, but still
        // deletes that desktop file.
        QCOMPARE(readAll(data() + "/applications/mimeapps.list"), theirs);
        QVERIFY(!QFileInfo::exists(data() + "/applications/folian-open-fln.desktop"));
    }
};

QTEST_GUILESS_MAIN(TestFileAssociation)
#include "tst_fileassociation.moc"
