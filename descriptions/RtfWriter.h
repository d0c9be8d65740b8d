#pragma once
// QTextDocument -> RTF bytes.
//
// writeRtf() writes plain RTF that word processors read: a header with
// \ansicpg1252, font and colour tables (in order of first use), every
// character and paragraph format the reader knows (RtfFormat.h), lists as
// \listtable/\ls with \listtext fallbacks, tables (nested ones with
// \itap/\nestcell/\nestrow), pictures as \pngblip/\jpegblip (original bytes
// when read from RTF, metafiles unchanged), hyperlinks as
// {\field{\*\fldinst{HYPERLINK "target"}}{\fldrslt ...}} and the individual
// background colour as the background group just before the final brace:
//   {\*\background{\shp{\*\shpinst{\sp{\sn fillType}{\sv 0}}{\sp{\sn fillColor}{\sv N}}
//   {\sp{\sn fillFocus}{\sv 0}}{\sp{\sn fillBlip}{\sv {\pict\wmetafile0}}}}}}
// (one line in the output). Characters outside ASCII are written as \uN?.
// The output is deterministic: the same document always gives the same bytes,
// and reading it back gives the same text and formats.

#include <QByteArray>

class QTextDocument;

namespace folian {

QByteArray writeRtf(const QTextDocument& doc);

} // namespace folian
