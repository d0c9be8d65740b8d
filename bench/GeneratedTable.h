#pragma once
// A description holding one large table (three cells a row, a border and a
// gap), the case that showed row-by-row table building.
#include <QByteArray>

namespace folian::bench {

inline QByteArray tableDescription(int rows)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n\\pard Inventory\\par\n";
    rtf.reserve(rows * 150 + 200);
    for (int r = 0; r < rows; ++r) {
        rtf += "\\trowd\\trgaph108\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx2000\\cellx5000\\cellx9000\n";
        rtf += "\\pard\\intbl Item " + QByteArray::number(r) + "\\cell shelf " + QByteArray::number(r % 40) +
               "\\cell lent\\cell\\row\n";
    }
    rtf += "\\pard After the table.\\par}";
    return rtf;
}

} // namespace folian::bench
