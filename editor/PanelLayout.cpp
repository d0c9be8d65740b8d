/*
 * Holds a fixed table with one row per check box of the panel dialog. Each row ties the check
 * box's object name to its group, its caption, the Settings key that stores its choice and the
 * object name of the widget it shows or hides. panelLayout hands out the whole table in row order,
 * which follows the groups Main, Contents, Descriptions and Other. panelLayoutEntry finds one row
 * by its check box name. Each row's key and target come only from the table: the "Navigation" row,
 * for example, stores under ViewServisPanel and toggles "tbServis".
 */
#include "PanelLayout.h"

#include <cstring>

namespace folian {
namespace {

using K = Settings::Key;
using G = PanelLayoutEntry::Group;

// clang-format off
const PanelLayoutEntry kEntries[] = {
    {"cbViewMainPnl",      G::Main, "Main panel",                  K::ViewMainPanel,       "cbMainPanel"},
    {"cbViewCatPnl",       G::Main, "Catalogues",                  K::ViewFilesPanel,      "tbFiles"},
    {"cbViewBranchPnl",    G::Main, "Branches",                    K::ViewNodePanel,       "tbNode"},
    {"cbViewProsrFindPnl", G::Main, "Service",                     K::ViewFindPanel,       "tbProsrFind"},
    {"cbViewNavPnl",       G::Main, "Navigation",                  K::ViewServisPanel,     "tbServis"},
    {"cbViewSpeechPnl",    G::Main, "Speech",                      K::ViewTTSPanel,        "tbTxtToSpeech"},
    {"cbViewContPnl",      G::Contents, "Contents panel",          K::TreeView,            "pnlCat"},
    {"cbViewContOpPnl",    G::Contents, "Contents operations",     K::ViewSortPanel,       "pnlContentsOp"},
    {"cbViewCurrZnPnl",    G::Contents, "Current set of the badges", K::ViewZnakPanel,     "pnlZnak"},
    {"cbViewDescrOpPnl",   G::Descriptions, "Descriptions operations panel", K::ViewDOpPanel, "cbarDescr"},
    {"cbViewFStylesPnl",   G::Descriptions, "Font styles",         K::ViewFontStylesPanel, "tbFontStyles"},
    {"cbViewAlignPnl",     G::Descriptions, "Alignment",           K::ViewAlignPanel,      "tbAlign"},
    {"cbViewBulletsPnl",   G::Descriptions, "Lists",               K::ViewListPanel,       "tbBullets"},
    {"cbViewClipBrdPnl",   G::Descriptions, "Clipboard",           K::ViewClipBrdPanel,    "tbClipBrd"},
    {"cbViewInsPnl",       G::Descriptions, "Insert",              K::ViewInsertPanel,     "tbInsert"},
    {"cbViewPrintPnl",     G::Descriptions, "Import, export, print", K::ViewImpExpPanel,   "tbImpExp"},
    {"cbViewBMPnl",        G::Descriptions, "Bookmarks",           K::ViewBMPanel,         "tbBM"},
    {"cbViewFontPnl",      G::Descriptions, "Font",                K::ViewFontPanel,       "tbFont"},
    {"cbViewColorPnl",     G::Descriptions, "Colour",              K::ViewColorPanel,      "tbColor"},
    {"cbViewRtfTxtPnl",    G::Descriptions, "RTF / text",          K::ViewRtfTxt,          "tbRtfTxt"},
    {"cbViewIntervalPnl",  G::Descriptions, "Line spacing",        K::ViewLinesPanel,      "tbSpacing"},
    {"cbViewIndexPnl",     G::Descriptions, "Superscript, subscript", K::ViewIndPanel,     "tbInd"},
    {"cbViewUndoRedo",     G::Descriptions, "Undo, redo",          K::ViewUndoRedo,        "tbUndoRedo"},
    {"cbViewLines",        G::Descriptions, "Lines tools",         K::ViewLinesOpPanel,    "tbLinesOp"},
    {"cbViewCalc",         G::Descriptions, "Calculator",          K::ViewCalcPanel,       "tbCalc"},
    {"cbViewMBPnl",        G::Descriptions, "Checks",              K::ViewMBPanel,         "tbCheck"},
    {"cbViewStatusPnl",    G::Other, "Status panel",               K::ViewStatusBar,       "StatusBar"},
    {"cbViewFormPnl",      G::Other, "Formatting panel",           K::ViewFormattingPanel, "pnlRuler"},
    {"cbViewEventsPnl",    G::Other, "Events panel",               K::ViewBackPanel,       "pnlEvents"},
};
// clang-format on

} // namespace

// The span covers a static array, so it stays valid for the whole run and its size is the row
// count.
std::span<const PanelLayoutEntry> panelLayout() { return kEntries; }

// checkBox must be a NUL-terminated string, because it goes straight to strcmp.
const PanelLayoutEntry* panelLayoutEntry(const char* checkBox)
{
    // The match is exact and case-sensitive, and the search is linear over the rows. The check box
    // names in the table are distinct, so at most one row can match.
    for (const PanelLayoutEntry& e : kEntries)
        if (std::strcmp(e.checkBox, checkBox) == 0)
            return &e;
    // An unknown name gives nullptr, which callers have to check.
    return nullptr;
}

} // namespace folian
