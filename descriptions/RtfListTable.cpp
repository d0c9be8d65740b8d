/*
 * Collects an RTF list table and list override table as they are read, and answers which
 * QTextListFormat a paragraph's \ls and \ilvl give. listControl builds the definitions and their
 * levels from keywords in the order they arrive, and levelTextDone stores the text gathered for
 * the current level. overrideControl maps each \ls number to a list id. format follows \ls, then
 * the list id, then the definition, then the level, and falls back to a bullet when any step is
 * missing.
 */
#include "descriptions/RtfListTable.h"

#include "descriptions/RtfFormat.h"
#include "descriptions/RtfReaderParts.h"

#include <algorithm>

namespace folian::rtf {

void ListTable::listControl(Kw kw, int param)
{
    switch (kw) {
    case Kw::list:
        lists_.emplace_back();
        // Level keywords met before the first \listlevel of this list are ignored.
        inLevel_ = false;
        break;
    case Kw::listid:
        if (!lists_.empty()) {
            lists_.back().id = param;
            // emplace keeps an existing key, so a later list with the same id is never found
            // through byId_.
            byId_.emplace(param, lists_.size() - 1);   // the first definition counts
        }
        break;
    case Kw::listlevel:
        // At most 9 levels are kept. The words of a tenth or later level are dropped, because
        // inLevel_ is false while it lasts.
        inLevel_ = !lists_.empty() && lists_.back().levels.size() < 9;
        if (inLevel_)
            lists_.back().levels.emplace_back();
        break;
    case Kw::levelnfc: case Kw::levelnfcn:
        if (inLevel_)
            lists_.back().levels.back().nfc = param;
        break;
    case Kw::levelstartat:
        if (inLevel_)
            lists_.back().levels.back().start = param;
        break;
    default:
        break;
    }
}

void ListTable::levelTextDone()
{
    if (inLevel_) {
        // The first character is the length; the ';' after the text ends it.
        QString t = levelText_;
        // The length is limited to the characters present. Example: a length character of 2 in a
        // 4-character text keeps 3 characters; a length of 9 keeps all 4.
        if (!t.isEmpty())
            t.truncate(1 + std::min<qsizetype>(t.at(0).unicode(), t.size() - 1));
        lists_.back().levels.back().text = t;
    }
    // Cleared in every case, so each level starts with empty text.
    levelText_.clear();
}

void ListTable::overrideControl(Kw kw, int param)
{
    // Reset, so an override without its own \listid maps to list id 0.
    if (kw == Kw::listoverride)
        overrideListId_ = 0;
    else if (kw == Kw::listid)
        overrideListId_ = param;
    else if (kw == Kw::ls)
        overrides_[param] = overrideListId_;
}

const ListTable::Definition* ListTable::find(int ls) const
{
    auto ov = overrides_.find(ls);
    if (ov == overrides_.end())
        return nullptr;
    auto def = byId_.find(ov->second);
    return def == byId_.end() ? nullptr : &lists_[def->second];
}

QTextListFormat ListTable::format(int ls, int ilvl) const
{
    QTextListFormat lf;
    // Qt indents a list by its indent, and \ilvl counts from 0.
    lf.setIndent(ilvl + 1);
    lf.setStyle(QTextListFormat::ListDisc);
    const Definition* d = find(ls);
    if (!d || ilvl >= int(d->levels.size()))
        return lf;
    const Level& lv = d->levels[std::size_t(ilvl)];
    lf.setStyle(styleForNfc(lv.nfc, lv.text));
    // Only nfc values 0 to 4 get a start number and affixes; any other nfc keeps just the style.
    if (lv.nfc < 0 || lv.nfc > 4)
        return lf;
    lf.setProperty(RtfProperty::ListStart, lv.start);
    // \leveltext is "<len>prefix<\'0N>suffix"; keep what follows this
    // level's number as the suffix and what precedes the first placeholder
    // as the prefix.
    const QString t = lv.text.mid(1);
    qsizetype firstPh = -1, lastPh = -1;
    for (qsizetype k = 0; k < t.size(); ++k) {
        // Characters below 9 are the level-number placeholders. Example: "\x02\x00." gives t =
        // "\x00.", so the first and last placeholder are both 0, the prefix is empty and the
        // suffix is ".".
        if (t[k].unicode() < 9) {
            if (firstPh < 0)
                firstPh = k;
            lastPh = k;
        }
    }
    // Without a placeholder the prefix and suffix are left unset, so Qt's defaults apply.
    if (lastPh >= 0) {
        lf.setNumberPrefix(listAffix(t.left(firstPh)));
        lf.setNumberSuffix(listAffix(t.mid(lastPh + 1)));
    }
    return lf;
}

} // namespace folian::rtf
