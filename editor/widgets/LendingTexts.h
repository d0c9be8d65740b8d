/*
 * Declares the interface texts used by the lending fields, the events window, disk scanning and
 * text import and export. Each Text holds three strings: a section, a key and an English default.
 * The keys of widget texts mostly match the object names of the widgets they label, such as
 * lblKomuUKogo or bbClearEvent, while prompts and messages are grouped under Messages.
 */
#pragma once
// The texts of the lending fields, the events window, disk scanning and the
// text imports and exports of the contents, as keyed interface texts.
#include "common/InterfaceTexts.h"

namespace folian::texts {

// These three serve both as the field labels in LendingPanel and as the date column headers in the
// events window.
inline constexpr Text LendingNote{"Lending", "lblKomuUKogo", "Note"};
inline constexpr Text LendingDate{"Lending", "lblKogda", "Source date"};
inline constexpr Text LendingControl{"Lending", "lblZabrOtd", "Control date"};
// The caption, column headers, clear button and synchronous-moving box of the events window.
inline constexpr Text EventsCaption{"Lending", "frmCtrlEvents", "Events"};
inline constexpr Text EventsObject{"Lending", "colObject", "Object"};
inline constexpr Text EventsComment{"Lending", "colComment", "Comment"};
inline constexpr Text ClearEvent{"Lending", "bbClearEvent", "Clear event"};
inline constexpr Text SynchMoving{"Lending", "cbSynchMoving", "Synchronous moving"};
// Asked with No as the default before the clear of one event goes ahead.
inline constexpr Text ClearEventQuestion{"Messages", "ClearEventQuestion", "Clear the lending fields of this branch?"};
// Shown both when moving to an entry inside a closed branch and when refusing to clear one.
inline constexpr Text InsideClosedBranch{"Messages", "InsideClosedBranch",
                                         "This branch lies inside a closed branch and cannot be shown."};
inline constexpr Text BranchEditProtected{"Messages", "BranchEditProtected", "This branch is protected from editing."};

// Disk-scanning texts share the Scan section, except for their two messages, which sit under
// Messages.
inline constexpr Text ScanCaption{"Scan", "frmImportFolders", "Disk scanning"};
inline constexpr Text ScanFoldersOnly{"Scan", "rbFoldersOnly", "Folders only"};
inline constexpr Text ScanFoldersFiles{"Scan", "rbFoldersFiles", "Folders and files"};
inline constexpr Text ScanNested{"Scan", "cbNestedFolders", "Nested folders"};
inline constexpr Text ScanFilter{"Scan", "Label1", "Extensions filter"};
inline constexpr Text ScanExclude{"Scan", "cbExclude", "Exclude"};
inline constexpr Text ScanFileLinks{"Scan", "cbFileLinks", "File links"};
inline constexpr Text ScanHideExt{"Scan", "cbHideExt", "Hide extension"};
inline constexpr Text ScanRelPath{"Scan", "cbRelPath", "Relative path"};
inline constexpr Text ScanWhatReplace{"Scan", "lblWhatReplace", "What to replace ?"};
inline constexpr Text ScanFolder{"Scan", "lblFolder", "Folder"};
inline constexpr Text ScanBrowse{"Scan", "bbBrowse", "Browse..."};
inline constexpr Text ScanChooseFolder{"Scan", "ChooseFolder", "Folder to scan"};
// %1 takes the number of entries.
inline constexpr Text ScanEntries{"Scan", "Entries", "%1 entries"};
inline constexpr Text ScanStopped{"Messages", "ScanStopped", "The scan was stopped; what was listed so far is written."};
inline constexpr Text ScanTruncated{"Messages", "ScanTruncated",
                                    "The folder is too deep or holds too many entries; the listing stops there."};

// The titles and file filters of text import and export, all kept under Messages.
inline constexpr Text NewFromFileTitle{"Messages", "NewFromFileTitle", "New catalogue from a text file"};
inline constexpr Text SimpleTextFilter{"Messages", "SimpleTextFilter", "Simple text (*.txt)"};
inline constexpr Text TextFileFilter{"Messages", "TextFileFilter", "Text file (*.txt)"};
inline constexpr Text ContentsExportTitle{"Messages", "ContentsExportTitle", "Export the contents"};
inline constexpr Text ExportOntoCatalogue{"Messages", "ExportOntoCatalogue",
                                          "This is a file of an open catalogue; choose another name."};
// %1 takes the line number and %2 the message for that line.
inline constexpr Text ImportBadName{"Messages", "ImportBadName", "Line %1 of the text: %2"};

} // namespace folian::texts
