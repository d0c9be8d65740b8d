#pragma once
// Pieces of the RTF reader that need no document: field instructions,
// picture bytes, list styles and the character control words.
//
// Internal header of folian_descriptions.
#include "descriptions/RtfParser.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <optional>
#include <vector>

namespace folian::rtf {

// The Qt list style for a list level's number format (\levelnfc) and, for
// bullets, the bullet character (the second character of \leveltext).
QTextListFormat::Style styleForNfc(int nfc, const QString& levelText);

// The target of HYPERLINK "target" [\l "anchor"] (as "target#anchor"), or
// nullopt when the instruction is another field.
std::optional<QString> hyperlinkTarget(const QString& instruction);

// Control characters other than the tab carry no text (they would show as
// boxes): true for them.
inline bool isTextControl(QChar c) { return c.unicode() < 0x20 && c != u'\t'; }
// `text` without them.
inline QString withoutControls(QString text)
{
    text.removeIf(isTextControl);
    return text;
}

// Text before or after a list number as a list level can hold it: no
// control characters or line breaks, at most 100 characters (a level's
// text is at most 255 long).
inline QString listAffix(const QString& text)
{
    QString t = withoutControls(text);
    t.removeIf([](QChar c) { return c == QChar::LineSeparator || c == QChar::ParagraphSeparator; });
    t.truncate(100);
    return t;
}

// Hex digits (anything else ignored) to bytes.
QByteArray hexToBytes(const QByteArray& hex);

// A device-independent bitmap as RTF carries it lacks the file header that
// QImage needs; this adds one. Empty when the bitmap is too short.
QByteArray dibToBmp(const QByteArray& dib);

// What character control words need from the document being read.
struct CharContext {
    const std::vector<std::optional<QColor>>* colours = nullptr;   // colour table
    const QHash<int, FontInfo>* fonts = nullptr;
    const QTextCharFormat* plain = nullptr;   // the format \plain restores
};

// Applies one character control word to `f`. False when `kw` is no
// character property.
bool applyCharControl(QTextCharFormat& f, Kw kw, bool hasParam, int param, const CharContext& ctx);

// Sets or removes one control word in a property holding control words
// ("\outl\expndtw20"); `on` false removes it.
void setExtraWord(QTextFormat& f, int property, Kw kw, bool on, bool hasParam, int param);

} // namespace folian::rtf
