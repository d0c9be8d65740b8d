/*
 * An X-macro table: nothing here expands by itself, and a user defines X(name, type, guard, first)
 * before expanding FOLIAN_SETTINGS_TABLE and undefines it after. Settings.h expands it once into
 * the Key enum, so each entry becomes one enumerator in table order and Count_ follows the last.
 * FOLIAN_TOOLBAR_PLACE adds three entries for one toolbar: its View Boolean (IfPresent, first-run
 * true), then its Top and Left integers, both with the guard passed in and first-run 0.
 */
#pragma once
// The table of every stored editor setting, in reading order: name, type,
// whether it is read only when present, and its first-run value.
//
// X(Name, Type, Guard, FirstRun)
//   Type:  Bool, Int, String, Colour (an int in 0x00BBGGRR form)
//   Guard: Always   - a Boolean or integer must exist; a missing one ends reading
//                     (first run); a missing string reads as empty
//          IfPresent - read only when the value exists
//          Toolbar   - a toolbar place: read only when its View... value exists
//          ToolbarTop- as Toolbar, but only when its ...Top value exists
//          Never     - written at exit but never read
//
// The editor and the viewer share these names; the viewer ignores what it
// does not use.

#define FOLIAN_TOOLBAR_PLACE(View, Top, Left, Guard)                                               \
    X(View, Bool, IfPresent, true)                                                                 \
    X(Top, Int, Guard, 0)                                                                          \
    X(Left, Int, Guard, 0)

// Entry order is both the reading order and the numbering of Settings::Key, so inserting an entry
// renumbers every key after it. For example, FOLIAN_TOOLBAR_PLACE(ViewAlignPanel, AlignPanelTop,
// AlignPanelLeft, Toolbar) yields the three keys ViewAlignPanel, AlignPanelTop and AlignPanelLeft,
// in that order. ViewSortPanel has only its View value, and the MB panel's three values are listed
// one by one with the guard Never. Where an entry sits relative to the Always Booleans and
// integers matters: a missing one of those ends reading, so every later entry keeps its first-run
// value.
#define FOLIAN_SETTINGS_TABLE                                                                      \
    X(UEVers, String, IfPresent, "")                                                               \
    X(LangFile, String, IfPresent, "FolianEng.lng")                                                \
    X(FindWindowLeft, Int, IfPresent, 100)                                                         \
    X(FindWindowTop, Int, IfPresent, 100)                                                          \
    X(MainWindowTop, Int, IfPresent, 40)                                                           \
    X(MainWindowLeft, Int, IfPresent, 40)                                                          \
    X(MainWindowWidth, Int, IfPresent, 1000)                                                       \
    X(MainWindowHeight, Int, IfPresent, 700)                                                       \
    FOLIAN_TOOLBAR_PLACE(ViewFontStylesPanel, FontStylesPanelTop, FontStylesPanelLeft, Toolbar)    \
    FOLIAN_TOOLBAR_PLACE(ViewAlignPanel, AlignPanelTop, AlignPanelLeft, Toolbar)                   \
    FOLIAN_TOOLBAR_PLACE(ViewListPanel, ListPanelTop, ListPanelLeft, Toolbar)                      \
    FOLIAN_TOOLBAR_PLACE(ViewClipBrdPanel, ClipBrdPanelTop, ClipBrdPanelLeft, Toolbar)             \
    FOLIAN_TOOLBAR_PLACE(ViewInsertPanel, InsertPanelTop, InsertPanelLeft, Toolbar)                \
    FOLIAN_TOOLBAR_PLACE(ViewImpExpPanel, ImpExpPanelTop, ImpExpPanelLeft, Toolbar)                \
    FOLIAN_TOOLBAR_PLACE(ViewBMPanel, BMPanelTop, BMPanelLeft, Toolbar)                            \
    FOLIAN_TOOLBAR_PLACE(ViewFontPanel, FontPanelTop, FontPanelLeft, Toolbar)                      \
    FOLIAN_TOOLBAR_PLACE(ViewColorPanel, ColorPanelTop, ColorPanelLeft, Toolbar)                   \
    FOLIAN_TOOLBAR_PLACE(ViewRtfTxt, RtfTxtPanelTop, RtfTxtPanelLeft, Toolbar)                     \
    FOLIAN_TOOLBAR_PLACE(ViewUndoRedo, UndoRedoTop, UndoRedoLeft, Toolbar)                         \
    FOLIAN_TOOLBAR_PLACE(ViewLinesPanel, LinesPanelTop, LinesPanelLeft, Toolbar)                   \
    FOLIAN_TOOLBAR_PLACE(ViewIndPanel, IndPanelTop, IndPanelLeft, Toolbar)                         \
    FOLIAN_TOOLBAR_PLACE(ViewFilesPanel, FilesPanelTop, FilesPanelLeft, Toolbar)                   \
    FOLIAN_TOOLBAR_PLACE(ViewNodePanel, NodePanelTop, NodePanelLeft, ToolbarTop)                   \
    X(ViewSortPanel, Bool, IfPresent, true)                                                        \
    FOLIAN_TOOLBAR_PLACE(ViewFindPanel, FindPanelTop, FindPanelLeft, ToolbarTop)                   \
    FOLIAN_TOOLBAR_PLACE(ViewServisPanel, ServisPanelTop, ServisPanelLeft, ToolbarTop)             \
    FOLIAN_TOOLBAR_PLACE(ViewLinesOpPanel, LinesOpPanelTop, LinesOpPanelLeft, Toolbar)             \
    FOLIAN_TOOLBAR_PLACE(ViewCalcPanel, CalcPanelTop, CalcPanelLeft, Toolbar)                      \
    FOLIAN_TOOLBAR_PLACE(ViewMatchBrPanel, MatchBrPanelTop, MatchBrPanelLeft, Toolbar)             \
    FOLIAN_TOOLBAR_PLACE(ViewTTSPanel, TTSPanelTop, TTSPanelLeft, ToolbarTop)                      \
    X(ViewMBPanel, Bool, Never, true)                                                              \
    X(MBPanelTop, Int, Never, 0)                                                                   \
    X(MBPanelLeft, Int, Never, 0)                                                                  \
    X(ViewMainPanel, Bool, IfPresent, true)                                                        \
    X(ViewZnakPanel, Bool, IfPresent, true)                                                        \
    X(ViewBackPanel, Bool, IfPresent, true)                                                        \
    X(ViewFormattingPanel, Bool, IfPresent, true)                                                  \
    X(ViewStatusBar, Bool, IfPresent, true)                                                        \
    X(NewBranchSymbol, String, IfPresent, "#")                                                     \
    X(ActiveImagesSet, Int, Always, 0)                                                             \
    X(ColorCatWin, Colour, Always, 0x00EAFFFF)                                                     \
    X(ColorOpWin, Colour, Always, 0x00E6F2FF)                                                      \
    X(ColorBackFields, Colour, Always, 0x00B3B3FF)                                                 \
    X(ColorIntHLinks, Colour, Always, 0x00008000)                                                  \
    X(ColorIntPopupHLinks, Colour, Always, 0x00808000)                                             \
    X(ColorFileLinks, Colour, Always, 0x00800000)                                                  \
    X(ColorHttpLinks, Colour, Always, 0x00FF0000)                                                  \
    X(ColorEmailLinks, Colour, Always, 0x000000FF)                                                 \
    X(ColorPhoneLinks, Colour, Always, 0x00000080)                                                 \
    X(LastOpenPath, String, Always, "")                                                            \
    X(LastOpenName, String, Always, "")                                                            \
    X(SplitterLeft, Int, Always, 260)                                                              \
    X(OpenLastCatalog, Bool, Always, true)                                                         \
    X(ViewDOpPanel, Bool, Always, true)                                                            \
    X(DropNodeMode, Int, Always, 0)                                                                \
    X(PrsrvCopy, Bool, Always, true)                                                               \
    X(ChkColorClosedNodes, Bool, Always, true)                                                     \
    X(ColorClosedNodes, Colour, Always, 0x00C0C0C0)                                                \
    X(ColorProtFromEdit, Colour, IfPresent, 0x00FFAC59)                                            \
    X(ColorProtFromDelete, Colour, IfPresent, 0x009B9BFF)                                          \
    X(Bookmarks, Bool, Always, false)                                                              \
    X(AutoSave, Bool, Always, false)                                                               \
    X(AutosaveEvery, Int, Always, 10)                                                              \
    X(AutoOptimize, Bool, Always, false)                                                           \
    X(MinimizeAtStart, Bool, Always, false)                                                        \
    X(MinimizeToTray, Bool, Always, true)                                                          \
    X(TrayByOnceClick, Bool, Always, true)                                                         \
    X(TempDir, String, Always, "")                                                                 \
    X(AutoKeyboard, Bool, Always, true)                                                            \
    X(TreeView, Bool, Always, true)                                                                \
    X(ContFontName, String, Always, "")                                                            \
    X(ContFontStyle, String, Always, "")                                                           \
    X(ContFontSize, Int, Always, 10)                                                               \
    X(ContFontCharset, Int, Always, 1)                                                             \
    X(ContFontColor, Colour, Always, 0)                                                            \
    X(CompressionLevel, Int, Always, 2)                                                            \
    X(FLNAssoc, Bool, Always, false)                                                               \
    X(FLNAssocAppl, Int, Always, 0)                                                                \
    X(FLZAssoc, Bool, Always, false)                                                               \
    X(FLZAssocAppl, Int, Always, 1)                                                                \
    X(RememberPos, Bool, Always, true)                                                             \
    X(PlaceConfigFile, String, Always, "")                                                         \
    X(DefaultFontColor, Colour, Always, 0)                                                         \
    X(DefaultFontSize, Int, Always, 10)                                                            \
    X(DefaultFontCharset, Int, Always, 1)                                                          \
    X(DefaultFontName, String, Always, "Arial")                                                    \
    X(DefaultFontStyle, String, Always, "")                                                        \
    X(FullDuplicate, Bool, Always, true)                                                           \
    X(EnableTTS, Bool, IfPresent, true)                                                            \
    X(MainPanelPicture, String, Always, "")                                                        \
    X(DOpPanelPict, String, Always, "")                                                            \
    X(RulerPanelTop, Int, Always, 0)                                                               \
    X(RulerPanelAlign, Int, Always, 0)                                                             \
    X(RulerPanelPict, String, Always, "")                                                          \
    X(COpPanelPict, String, Always, "")                                                            \
    X(ZnakPanelPict, String, Always, "")                                                           \
    X(AllZnakPanelPict, String, Always, "")                                                        \
    X(TransparentPercent, Int, IfPresent, 0)                                                       \
    X(MouseFocus, Bool, IfPresent, false)                                                          \
    X(Open2Cat, Bool, IfPresent, true)                                                             \
    X(CatalogPassword, String, IfPresent, "")                                                      \
    X(SpellAsYouType, Bool, IfPresent, true)                                                       \
    X(SpellLanguage, String, IfPresent, "")                                                        \
    /* The viewer's own views: the tabs, the main menu, the description's scroll bars. */        \
    X(ViewSelected, Bool, IfPresent, true)                                                         \
    X(ViewMainMenu, Bool, IfPresent, true)                                                         \
    X(ViewScrollBar, Bool, IfPresent, true)
