#include "descriptions/LongTables.h"

#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <vector>

namespace folian::descr {
namespace {

void collectLongTables(QTextFrame* frame, std::vector<QTextTable*>& out)
{
    for (QTextFrame* child : frame->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(child);
        if (table && table->rows() > kLongTableRows)
            out.push_back(table); // its nested tables go with its removed rows or stay short
        else
            collectLongTables(child, out);
    }
}

} // namespace

int shortenLongTables(QTextDocument& doc)
{
    std::vector<QTextTable*> tables;
    collectLongTables(doc.rootFrame(), tables);
    int removed = 0;
    for (QTextTable* table : tables) {
        // Qt's row removal takes time quadratic in the cells removed at
        // once: small batches from the end.
        const int batch = std::max(1, 256 / std::max(1, table->columns()));
        while (table->rows() > kShownTableRows) {
            const int n = std::min(batch, table->rows() - kShownTableRows);
            table->removeRows(table->rows() - n, n);
            removed += n;
        }
    }
    return removed;
}

} // namespace folian::descr
