#pragma once
// The list table and list override table of an RTF file: which Qt list
// format (style, first number, number affixes) a paragraph with \lsN\ilvlM
// gets.
//
// Internal header of folian_descriptions.
#include "descriptions/RtfParser.h"

#include <QString>
#include <QTextListFormat>

#include <map>
#include <unordered_map>
#include <vector>

namespace folian::rtf {

class ListTable {
public:
    // Control words inside \listtable and inside \listoverridetable.
    void listControl(Kw kw, int param);
    void overrideControl(Kw kw, int param);
    // The text of a level's \leveltext group, and the end of that group.
    void levelText(QStringView text) { levelText_ += text; }
    void levelTextDone();

    // True when \ls names a list the file defines.
    bool defines(int ls) const { return find(ls) != nullptr; }
    // The format of level `ilvl` of list `ls` (bullets when undefined).
    QTextListFormat format(int ls, int ilvl) const;

private:
    struct Level {
        int nfc = 0;
        int start = 1;
        QString text;   // \leveltext: the first character is the length
    };
    struct Definition {
        int id = 0;
        std::vector<Level> levels;
    };

    const Definition* find(int ls) const;

    std::vector<Definition> lists_;
    std::unordered_map<int, std::size_t> byId_;   // \listid -> index in lists_
    std::map<int, int> overrides_;                // \ls -> \listid
    bool inLevel_ = false;
    QString levelText_;
    int overrideListId_ = 0;
};

} // namespace folian::rtf
