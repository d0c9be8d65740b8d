/*
 * Loads a description through the RTF reader with the long-table limits applied.
 */
#include "descriptions/LongTables.h"

#include "descriptions/RtfReader.h"

namespace folian::descr {

int loadDescriptionShowingPart(QTextDocument& doc, const QByteArray& stored)
{
    return readRtfShowingPart(stored, &doc, kLongTableRows, kShownTableRows);
}

} // namespace folian::descr
