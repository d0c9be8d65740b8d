// The registration table: one line per verb.
#include "Command.h"

namespace folian::cli {

// extern is needed on these const objects because const at namespace scope would otherwise have
// internal linkage. Each cmd_*.cpp defines its object the same way.
extern const Command cmdNew;
extern const Command cmdTree;
extern const Command cmdShow;
extern const Command cmdCheck;
extern const Command cmdAdd;
extern const Command cmdRename;
extern const Command cmdDelete;
extern const Command cmdSetDescription;
extern const Command cmdPack;
extern const Command cmdUnpack;
extern const Command cmdArchive;
extern const Command cmdRepair;
extern const Command cmdConvert;
extern const Command cmdSpeak;
extern const Command cmdCalc;
extern const Command cmdText;
extern const Command cmdLinks;
extern const Command cmdSpell;
extern const Command cmdProtect;
extern const Command cmdUnprotect;
extern const Command cmdMove;
extern const Command cmdCopy;
extern const Command cmdSort;
extern const Command cmdSetBadge;
extern const Command cmdLend;
extern const Command cmdOverdue;
extern const Command cmdListing;
extern const Command cmdExportContents;
extern const Command cmdSearch;
extern const Command cmdExportHtml;
extern const Command cmdImportNote;
extern const Command cmdExportNote;
extern const Command cmdLangCheck;

const std::vector<Command>& commands()
{
    // Built once, on the first call, with thread-safe static initialization. This order is the
    // --help order and differs from the declarations above. Every declared verb appears here
    // exactly once, and a verb left out of this list cannot be reached through commands().
    static const std::vector<Command> all = {
        cmdNew,
        cmdTree,
        cmdShow,
        cmdSearch,
        cmdCheck,
        cmdAdd,
        cmdRename,
        cmdDelete,
        cmdMove,
        cmdCopy,
        cmdSort,
        cmdProtect,
        cmdUnprotect,
        cmdSetBadge,
        cmdSetDescription,
        cmdImportNote,
        cmdExportNote,
        cmdPack,
        cmdUnpack,
        cmdArchive,
        cmdRepair,
        cmdConvert,
        cmdSpeak,
        cmdCalc,
        cmdText,
        cmdLinks,
        cmdSpell,
        cmdLend,
        cmdOverdue,
        cmdListing,
        cmdExportContents,
        cmdExportHtml,
        cmdLangCheck,
    };
    return all;
}

} // namespace folian::cli
