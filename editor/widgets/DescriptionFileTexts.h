/*
 * Holds the interface texts of the description file commands and of the web-page export. Each is a
 * Text made of a section, a key and its English wording.
 */
#pragma once
// Dialog titles, filters, questions and messages of the description's
// import, export and printing, and of the catalogue's web-page export.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text ImportNoteTitle{"Messages", "ImportNoteTitle", "Import a description"};
inline constexpr Text ExportNoteTitle{"Messages", "ExportNoteTitle", "Export the description"};
inline constexpr Text PrintPdfTitle{"Messages", "PrintPdfTitle", "Print the description to a PDF file"};
inline constexpr Text ExportHtmlTitle{"Messages", "ExportHtmlTitle", "Folder for the web pages"};
inline constexpr Text ImportAllFiles{"Messages", "ImportAllFiles", "All files (*)"};
// Filters use the Qt dialog form "name (*.ext ...)". The export dialog offers RtfFilter, TxtFilter
// and HtmlExportFilter in that order, and their positions pick the export type.
inline constexpr Text RtfFilter{"Messages", "RtfFilter", "Rich Text Format (*.rtf)"};
inline constexpr Text TxtFilter{"Messages", "TxtFilter", "Text file (*.txt)"};
inline constexpr Text DocFilter{"Messages", "DocFilter", "Word processor document (*.doc *.docx *.odt)"};
inline constexpr Text HtmlImportFilter{"Messages", "HtmlImportFilter", "HTML (*.htm *.html)"};
// Export offers only .htm, while import also accepts .html.
inline constexpr Text HtmlExportFilter{"Messages", "HtmlExportFilter", "HTML (*.htm)"};
inline constexpr Text PdfFilter{"Messages", "PdfFilter", "PDF (*.pdf)"};
inline constexpr Text ImportFileMissing{"Messages", "ImportFileMissing", "\"%1\" was not found."};
inline constexpr Text ExportOverwrite{"Messages", "ExportOverwrite", "\"%1\" already exists. Overwrite it?"};
// %1 takes the path and %2 the file's error string, as optPrintPdfClick fills them.
inline constexpr Text CannotWritePdf{"Messages", "CannotWritePdf", "Cannot write \"%1\": %2"};
inline constexpr Text ExportHtmlNotEmpty{"Messages", "ExportHtmlNotEmpty",
                                         "The folder \"%1\" is not empty. Choose an empty or a new folder."};
// %2 comes first in the wording, so the folder is the second argument passed, not the first.
inline constexpr Text ExportHtmlDone{"Messages", "ExportHtmlDone",
                                     "Web pages written to \"%2\": %1; closed branches left out: %3."};
inline constexpr Text ExportHtmlOpened{"Messages", "ExportHtmlOpened",
                                       "Protected branches written, their text in the clear: %1."};
inline constexpr Text ExportHtmlProgress{"Messages", "ExportHtmlProgress", "Writing the web pages..."};
inline constexpr Text ConvertProgress{"Messages", "ConvertProgress",
                                      "The word processor is converting \"%1\"..."};

} // namespace folian::texts
