#pragma once
// Shared by the RTF codec tests: the committed fixtures and a dump of
// everything the codec carries (text, paragraph, character, list, table and
// picture formats), so that two documents can be compared in one line.
#include <QFile>
#include <QString>
#include <QTextDocument>

namespace folian::test {

inline QByteArray rtfFixture(const QString& name)
{
    QFile f(QStringLiteral(FOLIAN_SOURCE_DIR "/tests/descriptions/rtf/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

inline QStringList rtfFixtureNames()
{
    return {"destinations.rtf", "unicode.rtf", "charsets.rtf", "underline.rtf", "charformats.rtf",
            "extraformats.rtf", "paragraphs.rtf", "lists-new.rtf", "lists-old.rtf", "tables.rtf",
            "table-unterminated.rtf", "table-nested.rtf", "pictures.rtf", "hyperlink.rtf",
            "background.rtf", "table-grid.rtf", "table-hidden.rtf", "object.rtf", "keptwords.rtf",
            "field-nested.rtf", "textbox.rtf", "table-row-grids.rtf"};
}

// One line per paragraph (with its nesting in tables) and per run.
QString dumpDocument(const QTextDocument& doc);

// The first line where two dumps differ, both versions, for failure messages.
QString firstDifferentLine(const QString& actual, const QString& expected);

} // namespace folian::test

// Compares two dumps and shows the first line that differs.
#define FOLIAN_COMPARE_DUMPS(actual, expected) \
    do { \
        const QString a_ = (actual), e_ = (expected); \
        QVERIFY2(a_ == e_, qPrintable(folian::test::firstDifferentLine(a_, e_))); \
    } while (false)

namespace folian::test {

} // namespace folian::test
