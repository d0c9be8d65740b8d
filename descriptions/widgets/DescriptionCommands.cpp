/*
 * Lists each description command as one constant CommandSpec row. The rows are grouped as
 * characters, colours, paragraphs, view, clipboard and editing, and the record's own fields. A row
 * gives the action's names, its menu text and tool tip, an optional shortcut and theme icon, then
 * the Fact flags it depends on, combined with |, where {} means none. Trailing true values mark
 * toggling commands such as Bold, alignment, word wrap and bookmarks, and RTF and TXT are the only
 * rows with a second true flag. The table holds no handlers, and being const, it never changes.
 */
#include "descriptions/widgets/DescriptionCommands.h"

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kCommands[] = {
    // Characters
    {"optBold", nullptr, "spbBold", "Bold", "Bold", "Ctrl+B", "format-text-bold", F::CanFormat, true},
    {"optItalic", nullptr, "spbItalic", "Italic", "Italic", "Ctrl+I", "format-text-italic", F::CanFormat, true},
    {"optUnderline", nullptr, "spbUnderline", "Underline", "Underline", "Ctrl+U", "format-text-underline", F::CanFormat, true},
    {"spbUlStylesNew", nullptr, nullptr, "Underline styles", "Underline styles", nullptr, "format-text-underline-squiggle", F::CanFormat},
    {"poptShortDotted", nullptr, nullptr, "Short dotted", nullptr, nullptr, nullptr, F::CanFormat},
    {"poptLongDotted", nullptr, nullptr, "Long dotted", nullptr, nullptr, nullptr, F::CanFormat},
    {"poptDashDotted", nullptr, nullptr, "Dash-dotted", nullptr, nullptr, nullptr, F::CanFormat},
    {"poptDashDotDotted", nullptr, nullptr, "Dash-dot-dotted", nullptr, nullptr, nullptr, F::CanFormat},
    {"poptWave", nullptr, nullptr, "Wave", nullptr, nullptr, nullptr, F::CanFormat},
    {"poptBoldsolid", nullptr, nullptr, "Bold solid", nullptr, nullptr, nullptr, F::CanFormat},
    {"optFontName", nullptr, nullptr, "Font name", "Font name (Alt+F1)", "Alt+F1", nullptr, F::CanFormat},
    {"optChangeFont", nullptr, nullptr, "Change...", "Font, style, size and colour", nullptr, "preferences-desktop-font", F::CanFormat},
    {"spbSuperScript", nullptr, nullptr, "Superscript", "Superscript", nullptr, "format-text-superscript", F::CanFormat, true},
    {"spbSubScript", nullptr, nullptr, "Subscript", "Subscript", nullptr, "format-text-subscript", F::CanFormat, true},
    {"optHidden", nullptr, nullptr, "Hidden", "Hidden text", "Ctrl+Alt+H", nullptr, F::CanFormat},
    {"spbCopyColor", nullptr, nullptr, "Format transfer", "Format transfer", nullptr, "edit-paste-style", F::CanFormat, true},

    // Colours
    {"optFontColor", nullptr, nullptr, "Text colour", "Text colour", nullptr, nullptr, F::CanFormat},
    {"optBackColor", nullptr, nullptr, "Background colour", "Background colour", nullptr, nullptr, F::CanFormat},
    {"spbChoiseFontColor", nullptr, nullptr, "Choose text colour...", "Choose text colour (Alt+F2)", "Alt+F2", "format-text-color", F::CanFormat},
    {"spbChoiseBackColor", nullptr, nullptr, "Choose background colour...", "Choose background colour (Alt+F3)", "Alt+F3", "format-fill-color", F::CanFormat},

    // Paragraphs
    {"spbLeftAlign", nullptr, nullptr, "Align left", "Align left", nullptr, "format-justify-left", F::CanFormat, true},
    {"spbCenterAlign", nullptr, nullptr, "Centre", "Centre", nullptr, "format-justify-center", F::CanFormat, true},
    {"spbRightAlign", nullptr, nullptr, "Align right", "Align right", nullptr, "format-justify-right", F::CanFormat, true},
    {"spbBullets", nullptr, nullptr, "Bullets", "Bullets", nullptr, "format-list-unordered", F::CanFormat, true},
    {"spbNumering", nullptr, nullptr, "Numbering", "Numbering", nullptr, "format-list-ordered", F::CanFormat, true},

    // View
    {"optNotZoom", nullptr, nullptr, "Real size", "Real size", "Alt+Q", "zoom-original", {}},
    {"optZoomIn", nullptr, nullptr, "Zoom in", "Zoom in", "Alt+W", "zoom-in", {}},
    {"optZoomOut", nullptr, nullptr, "Zoom out", "Zoom out", "Alt+E", "zoom-out", {}},
    {"optWordWrap", "poptWordWrap", nullptr, "Word wrap", "Word wrap", "Ctrl+Shift+W", "text-wrap", {}, true},
    {"spbRTF", nullptr, nullptr, "RTF", "View as formatted text", nullptr, nullptr, {}, true, true},
    {"spbTXT", nullptr, nullptr, "TXT", "View as RTF source", nullptr, nullptr, {}, true, true},
    {"optHideTBNote", nullptr, nullptr, "Formatting bar and ruler", "Show or hide the formatting bar and the ruler", "Ctrl+Shift+D", nullptr, {}, true},

    // Clipboard and editing
    {"poptUndo", nullptr, "spbUndo", "Undo", "Undo", "Ctrl+Z", "edit-undo", F::CanEditText | F::CanUndo},
    {"poptRedo", nullptr, "spbRedo", "Redo", "Redo", "Ctrl+Y", "edit-redo", F::CanEditText | F::CanRedo},
    {"optCut", nullptr, "spbCut", "Cut", "Cut", "Ctrl+X", "edit-cut", F::CanEditText | F::TextSelected},
    // Copying needs a description that could be edited, as its handler does.
    {"optCopy", nullptr, "spbCopy", "Copy", "Copy", "Ctrl+C", "edit-copy", F::CanEditText | F::TextSelected},
    {"optPaste", nullptr, "spbPaste", "Paste", "Paste", "Ctrl+V", "edit-paste", F::CanEditText},
    {"poptSelectAll", nullptr, nullptr, "Select all", "Select all", "Ctrl+A", "edit-select-all", F::RecordShown},
    {"optCopyAll", nullptr, nullptr, "Copy all", "Copy the whole description", "Ctrl+Shift+C", nullptr, F::RecordShown},
    {"optInsImage", nullptr, "spbInsImage", "Insert picture...", "Insert picture", "Ctrl+Alt+I", "insert-image", F::CanFormat},
    {"optInsObj", nullptr, "spbInsObj", "Insert object...", "Insert a file as an object", nullptr, "mail-attachment", F::CanFormat},
    {"poptSaveObj", nullptr, nullptr, "Save attached file as...", "Save the file embedded here", nullptr, "document-save-as", F::AttachmentAtCaret},

    // The record's own fields
    {"optBackDescrColor", nullptr, nullptr, "Individual background colour...", "Individual background colour of this description", "F3", "format-fill-color", F::CanEditText},
    {"optDelIndBackColor", "poptDelIndBackColor", nullptr, "Delete individual background colour", "Delete the individual background colour", "Ctrl+F3", "edit-clear", F::CanEditText | F::HasBackground},
    {"optBMOnOff", "poptBMOnOff", "spbBM", "Bookmarks", "Bookmarks on/off", nullptr, "bookmarks", {}, true},
    {"optClearBM", nullptr, nullptr, "Clear bookmarks", "Clear the bookmarks of every branch", nullptr, nullptr, F::DescriptionsEditable},
    {"poptDelCurrZuk", nullptr, nullptr, "Fix the current garbled characters", "For the current branch", nullptr, nullptr, F::CanEditText},
    {"poptDelZuk", nullptr, nullptr, "Fix all garbled characters", "For the whole catalogue", nullptr, nullptr, F::DescriptionsEditable},
};
// clang-format on

} // namespace

// Returns a view of the whole table in its written order; the span stays valid for the program's
// life because the array has static storage. The view commands (zoom, word wrap, RTF and TXT, the
// formatting bar) and bookmarks on/off carry no facts. Undo and Redo need CanEditText plus their
// own undo or redo fact, and Cut and Copy need CanEditText with a selection. Clearing bookmarks
// and fixing all garbled characters depend on DescriptionsEditable. Saving an attached file
// depends only on AttachmentAtCaret.
std::span<const CommandSpec> descriptionCommands() { return kCommands; }

} // namespace folian
