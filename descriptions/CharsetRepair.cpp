/*
 * Repairs text whose bytes were Cyrillic (windows-1251) but were read as Western (windows-1252).
 * westernAsCyrillic turns each non-ASCII character back into its 1252 byte and decodes that byte
 * as 1251. repairGarbledText applies this to every document fragment that is not a picture and has
 * no non-western charset. It writes the changed fragments back with the Cyrillic charset property
 * and returns how many characters changed.
 */
#include "descriptions/CharsetRepair.h"

#include "descriptions/RtfFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace folian::descr {
namespace {

constexpr int kWesternCharset = 0;
constexpr int kCyrillicCharset = 204;

} // namespace

QString westernAsCyrillic(const QString& text)
{
    QStringEncoder western("windows-1252");
    QStringDecoder cyrillic("windows-1251");
    // When either code page is unavailable, the text comes back unchanged.
    if (!western.isValid() || !cyrillic.isValid())
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // ASCII is the same in both code pages, so it is skipped.
        if (c.unicode() < 0x80)
            continue;
        // Fresh stateless converters for each character keep one character's error from affecting
        // the next. A character with no single 1252 byte, or one that encodes to ASCII, is left as
        // it is.
        QStringEncoder one("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray byte = one.encode(QStringView(&c, 1));
        if (one.hasError() || byte.size() != 1 || static_cast<unsigned char>(byte[0]) < 0x80)
            continue;
        QStringDecoder back("windows-1251", QStringConverter::Flag::Stateless);
        const QString again = back.decode(byte);
        // A byte that 1251 cannot decode leaves the character unchanged.
        if (again.size() == 1 && !back.hasError())
            out[i] = again.at(0);
    }
    return out;
}

int repairGarbledText(QTextDocument& doc)
{
    struct Run {
        int start;
        QString text;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            // Fragments without a charset property count as western.
            if (fmt.isImageFormat() || (fmt.hasProperty(RtfProperty::CharFontCharset)
                                        && fmt.intProperty(RtfProperty::CharFontCharset) != kWesternCharset))
                continue;
            const QString text = f.text();
            const QString repaired = westernAsCyrillic(text);
            if (repaired != text)
                runs.push_back({f.position(), repaired, fmt});
        }
    if (runs.empty())
        return 0;
    int changed = 0;
    QTextCursor c(&doc);
    c.beginEditBlock();
    // From the end, so that earlier positions stay where they were.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        c.setPosition(it->start);
        // Each character is replaced one for one, so the repaired text has the fragment's own
        // length and this selection covers exactly that fragment.
        c.setPosition(it->start + int(it->text.size()), QTextCursor::KeepAnchor);
        for (qsizetype i = 0; i < it->text.size(); ++i)
            changed += c.selectedText().at(i) != it->text.at(i);
        QTextCharFormat fmt = it->format;
        fmt.setProperty(RtfProperty::CharFontCharset, kCyrillicCharset);
        // The selection is replaced with the fragment's own format plus charset 204. The single
        // edit block makes the whole repair one undo step.
        c.insertText(it->text, fmt);
    }
    c.endEditBlock();
    return changed;
}

} // namespace folian::descr
