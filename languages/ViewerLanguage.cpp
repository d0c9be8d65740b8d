/*
 * Applies a language file to the viewer's interface texts, whose keys differ from the texts they
 * set: a table maps each "Main Window" key to up to four Commands, Hints or Viewer texts, each
 * with a prefix, a suffix or a removed '&'. applyLanguage first copies the Commands, Hints and
 * Viewer sections through, then applies the table, then the other sections, so the table's keys
 * override texts of the same name. It also tells whether the file was made for another major.minor
 * version and builds the language menu from the file's "All languages" list, while
 * buildLanguageMenu builds one from the files on disk.
 */
#include "languages/ViewerLanguage.h"

#include "common/InterfaceTexts.h"

#include <QFileInfo>
#include <QVersionNumber>

namespace folian::lang {
namespace {

// What a missing key does to its targets.
enum class Missing { Empty, Kept, Default };

// One interface text a key sets: prefix + value (without its first "&"
// when stripAmp) + suffix.
struct Target {
    // A null section ends a rule's target list, since unused elements of targets[4] keep this
    // default.
    const char* section = nullptr;
    const char* key = nullptr;
    // Appended after the value, such as the shortcut a hint names.
    const char* suffix = "";
    // Removes only the first '&': "&Previous branch" with suffix " (Ctrl+G)" gives "Previous
    // branch (Ctrl+G)".
    bool stripAmp = false;
    // Put before the value: the "&" prefix on optBack turns "Back" into "&Back".
    const char* prefix = "";
};

// One key of "Main Window" and every text it sets; missing decides what happens to those texts
// when the file lacks the key.
struct KeyRule {
    const char* key;
    Missing missing;
    Target targets[4];
    // Read only for Missing::Default; Kept leaves the targets as they were and Empty clears them.
    const char* fallback = nullptr; // the text of Missing::Default
};

// Short names for the target sections and the two common Missing modes, used only in the table
// below.
constexpr const char* C = "Commands";
constexpr const char* H = "Hints";
constexpr const char* V = "Viewer";
constexpr Missing E = Missing::Empty;
constexpr Missing K = Missing::Kept;

// The section "Main Window", in the order the keys apply (later keys may
// set what earlier ones did: a tool button shows its command's hint).
// clang-format off
const KeyRule kMainWindow[] = {
    {"mma1", E, {{V, "optCatalog"}}},
    {"mma2", E, {{C, "optOpen"}}},
    {"mma3", E, {{H, "optOpen"}}},
    {"mma4", E, {{V, "optReopen"}}},
    {"mma5", E, {{C, "optSetup"}}},
    {"mma6", E, {{C, "optExit"}}},
    {"mmb1", E, {{V, "optContents"}, {V, "tsCont"}}},
    {"mmb2", E, {{V, "optExpand"}}},
    {"mmb3", E, {{H, "optExpand"}}},
    {"mmb4", E, {{C, "optExpandAll"}, {C, "optCollapseAll"}, {V, "cbColExpAll"}}},
    {"mmb5", E, {{C, "optExpandNode"}, {C, "optCollapseNode"}}},
    {"mmb6", E, {{V, "optCollapse"}}},
    {"mmb7", E, {{C, "optFindCont"}, {C, "optFindDescr"}, {C, "poptFindCont", "", true}}},
    {"mmb8", E, {{H, "optFindCont"}}},
    {"cpm5", E, {{C, "optContentsFont", "..."}, {C, "poptContentsFont", "..."}}},
    {"mmc1", E, {{V, "optDescriptions"}}},
    {"mmc2", E, {{C, "optBM"}}},
    {"mmd1", E, {{V, "optView"}}},
    {"mmd2", K, {{C, "optViewMainPanel"}, {C, "poptViewMainPanel"}, {V, "cbMainPanel", "", true}}},
    {"mmd18", K, {{C, "optViewMainMenu"}, {C, "poptViewMainMenu"}}},
    {"mmd19", K, {{C, "optViewScrollBar"}, {C, "poptViewScrollBar"}}},
    {"mmd3", K, {{C, "optViewStatusBar"}, {C, "poptViewStatusBar"}}},
    {"mmd17", K, {{C, "optReadMode"}, {C, "poptReadMode"}}},
    {"mmd4", E, {{C, "optTreeView"}, {C, "poptTreeView"}, {C, "optHelpCont", "..."}}},
    {"mmc24", K, {{C, "optBackColor"}, {C, "poptBackColor"}}},
    {"mmc25", K, {{C, "optNotZoom"}, {C, "poptNotZoom"}}},
    {"mmc25a", K, {{H, "optNotZoom"}}},
    {"mmc26", K, {{C, "optZoomIn"}, {C, "poptZoomIn"}}},
    {"mmc26a", K, {{H, "optZoomIn"}}},
    {"mmc27", K, {{C, "optZoomOut"}, {C, "poptZoomOut"}}},
    {"mmc27a", K, {{H, "optZoomOut"}}},
    {"mmc28", K, {{C, "optAutoScroll"}, {C, "poptAutoScroll"}}},
    {"mmc28a", K, {{H, "optAutoScroll"}}},
    {"mmc21", K, {{C, "optPrevBranch"}, {C, "poptPrevBranch"}, {H, "optPrevBranch", " (Ctrl+G)", true}}},
    {"mme1", E, {{V, "optLang"}}},
    {"mme2", E, {{C, "optDownloadlang"}}},
    {"mmf2", E, {{V, "optHelp"}}},
    {"mmf3", K, {{C, "optKeybHelp"}}},
    {"mmf1", E, {{C, "optAbout", "..."}}},
    {"mw1", E, {{V, "pnlOp"}, {V, "pnlOpContents"}}},
    {"mw3", Missing::Default, {{V, "pnlOpSelected"}}, "The parent of this branch is protected by password"},
    {"pd1", E, {{V, "gbPswrd"}}},
    {"pd2", E, {{V, "lblPrompt"}}},
    {"tb1", E, {{H, "optOpen"}}},
    {"tb2", E, {{H, "optExpandNode"}}},
    {"tb3", E, {{H, "optCollapseNode"}}},
    {"cc1", E, {{V, "cbColExpBranch"}}},
    {"tb4a", K, {{H, "optFindCont", " Ctrl+Alt+F"}}},
    {"tb4b", K, {{H, "optFindDescr", " Ctrl+F"}}},
    {"tb5", E, {{H, "optSetup"}}},
    {"tb6", E, {{H, "optBM"}}},
    {"tb7", E, {{H, "optTreeView"}}},
    // The menus show a command's keys beside its caption, so the menu item
    // takes the text without the keys the tool button's hint names.
    {"tb8", E, {{H, "optBack", " (Alt+Left)"}, {C, "poptHRefBack"}, {C, "optBack", "", false, "&"}}},
    {"tb9", E, {{H, "optForw", " (Alt+Right)"}, {C, "poptHRefForw"}, {C, "optForw", "", false, "&"}}},
    {"tb21", E, {{H, "optRestPswrd"}}},
    {"tb22", E, {{H, "optRestAllPswrd"}}},
    {"mmb19", E, {{C, "optRestPswrd"}, {C, "poptRestPswrd"}}},
    {"mmb19h", E, {{H, "optRestPswrd"}}},
    {"mmb20", E, {{C, "optRestAllPswrd"}, {C, "poptRestAllPswrd"}}},
    {"mmb20h", E, {{H, "optRestAllPswrd"}}},
    {"dpm1", E, {{C, "poptFindOpis"}}},
    {"dpm2", E, {{C, "poptBM"}}},
    {"cpm1", E, {{C, "poptExpandAll"}}},
    {"cpm2", E, {{C, "poptExpandNode"}}},
    {"cpm3", E, {{C, "poptCollapseAll"}}},
    {"cpm4", E, {{C, "poptCollapseNode"}}},
    {"mmb23", K, {{V, "bbToSel"}}},
    {"mmb22", K, {{V, "tsSel"}, {C, "optViewSelected"}}},
    {"mmb14", K, {{V, "bbDel"}}},
    {"orp1", K, {{V, "bbClear"}}},
    {"tm1", E, {{C, "poptMainWindow"}}},
    {"tm2", E, {{C, "poptExit"}}},
    {"od1", E, {{V, "od1"}}},
};
// clang-format on

// The other sections: every key goes to the text of the same section and
// key; these are kept when missing, the rest of their sections empty.
const char* const kKeptOthers[] = {"sw43", "sw44", "sw49", "sw38"};
// Parallel to kOtherEmptyKeys: row s of it holds the keys of section s.
const char* const kOtherEmptySections[] = {"Translator", "About window", "Setup window"};
// Shorter rows are padded to 12 with null pointers, which the loops skip.
const char* const kOtherEmptyKeys[][12] = {
    {"TranslatorName", "TranslatorCountry", "TranslatorEMail"},
    {"aw1", "aw2", "aw3", "aw4", "aw5"},
    {"sw1", "sw2", "sw7", "sw10", "sw3", "sw4", "sw5", "sw6", "sw8", "sw9", "sw13", "sw12"},
};
// Further "Setup window" keys cleared when missing.
const char* const kSetupMore[] = {"sw14", "sw11"};
// Sections whose keys are all kept when missing.
const char* const kKeptSections[] = {"TextToSpeech", "Messages"};
// Read before the fixed keys, which then win: the texts of commands and the
// viewer's own texts (window title, ...) that no fixed key names.
const char* const kFirstSections[] = {"Commands", "Hints", "Viewer"};

// Example: value "&Open" with stripAmp and suffix "..." gives "Open...".
QString targetText(const Target& t, const QString& value)
{
    QString v = value;
    if (t.stripAmp) {
        const qsizetype amp = v.indexOf(u'&');
        if (amp >= 0)
            v.remove(amp, 1);
    }
    return QString::fromUtf8(t.prefix) + v + QString::fromUtf8(t.suffix);
}

void setTarget(const Target& t, const QString& text)
{
    InterfaceTexts::set(QString::fromLatin1(t.section), QString::fromLatin1(t.key), text);
}

// Rules run in table order, so a later rule that sets the same text wins; tb1 sets the hint
// optOpen after mma3 did.
void applyMainWindow(const LanguageFile& file)
{
    const QString section = QStringLiteral("Main Window");
    for (const KeyRule& rule : kMainWindow) {
        const std::optional<QString> value = file.value(section, QString::fromLatin1(rule.key));
        for (const Target& t : rule.targets) {
            if (!t.section)
                break;
            // Kept leaves the target as set earlier, by the Commands, Hints and Viewer pass or an
            // earlier rule.
            if (value)
                setTarget(t, targetText(t, *value));
            else if (rule.missing == Missing::Empty)
                setTarget(t, QString());
            else if (rule.missing == Missing::Default)
                setTarget(t, QString::fromUtf8(rule.fallback));
        }
    }
}

// The first part of the missing-files message is followed by the file's
// name, which the file's text (its blanks trimmed) must not touch.
QString messageText(const QString& key, const QString& value)
{
    // Example: "Cannot find file" becomes "Cannot find file " so the file name that follows is not
    // joined to it; other keys pass unchanged.
    if (key.compare(QLatin1String("m1"), Qt::CaseInsensitive) == 0 && !value.endsWith(u' '))
        return value + u' ';
    return value;
}

void passThrough(const LanguageFile& file, const QString& section)
{
    for (const auto& [key, value] : file.entries(section))
        InterfaceTexts::set(section, key, messageText(key, value));
}

// Only clears; a key present in the file was already set by passThrough.
void emptyWhenMissing(const LanguageFile& file, const QString& section, const QString& key)
{
    if (!file.value(section, key))
        InterfaceTexts::set(section, key, QString());
}

void applyOtherSections(const LanguageFile& file)
{
    // Each section is copied in full, then its listed keys are cleared when the file lacks them;
    // unlisted keys the file lacks keep their earlier text.
    for (size_t s = 0; s < std::size(kOtherEmptySections); ++s) {
        const QString section = QString::fromLatin1(kOtherEmptySections[s]);
        passThrough(file, section);
        for (const char* key : kOtherEmptyKeys[s])
            if (key)
                emptyWhenMissing(file, section, QString::fromLatin1(key));
    }
    for (const char* key : kSetupMore)
        emptyWhenMissing(file, QStringLiteral("Setup window"), QString::fromLatin1(key));
    // TextToSpeech and Messages are only copied, so each key the file lacks keeps its earlier
    // text.
    for (const char* section : kKeptSections)
        passThrough(file, QString::fromLatin1(section));
}

} // namespace

QString majorMinorLabel(const QString& version)
{
    // Example: "2.5.1" gives "v2.5"; a string that does not parse gives "v0.0".
    const QVersionNumber v = QVersionNumber::fromString(version.trimmed());
    return QStringLiteral("v%1.%2").arg(v.majorVersion()).arg(v.minorVersion());
}

QString languageFileNameOf(const QString& baseOrName)
{
    const QString n = baseOrName.trimmed();
    // "FolianSWE" gains ".lng"; "FolianSWE.LNG" stays as it is.
    return n.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive) ? n : n + QStringLiteral(".lng");
}

AppliedLanguage applyLanguage(const LanguageFile& file, const QString& currentFile, const QString& programVersion,
                              const LanguageFolders& folders)
{
    AppliedLanguage out;
    // Order matters: the table and lists below overwrite what these sections set for the same
    // keys.
    for (const char* section : kFirstSections)
        passThrough(file, QString::fromLatin1(section));
    applyMainWindow(file);
    applyOtherSections(file);

    // The version the file was made for; older files call the section "Version".
    out.oldVersionSection = !file.hasSection(QStringLiteral("Versions"));
    const QString versionSection = out.oldVersionSection ? QStringLiteral("Version") : QStringLiteral("Versions");
    const QString made = file.value(versionSection, QStringLiteral("Folian viewer"), QString()).trimmed();
    // A missing or unparsable version counts as a mismatch; "2.5.3" against a program "2.5.0" does
    // not, since only major and minor are compared.
    out.versionMismatch = made.isEmpty() || majorMinorLabel(made) != majorMinorLabel(programVersion)
                          || !QVersionNumber::fromString(made).segmentCount();

    // The menu, one item per line of "All languages" in file order.
    for (const auto& [key, value] : file.entries(QStringLiteral("All languages"))) {
        (void)key;
        // Each value is "caption,file base": "English (ENG),FolianENG" gives the caption "English
        // (ENG)" and "FolianENG.lng"; without a comma the item has no file and stays disabled.
        const qsizetype comma = value.indexOf(u',');
        LanguageMenuEntry e;
        e.caption = comma < 0 ? value : value.left(comma);
        e.fileName = comma < 0 ? QString() : languageFileNameOf(value.mid(comma + 1));
        // Enabled only when the file is found in one of the folders; checked when it is the file
        // in use, ignoring case.
        e.enabled = !e.fileName.isEmpty() && !folders.locate(e.fileName).isEmpty();
        e.checked = !e.fileName.isEmpty() && e.fileName.compare(currentFile, Qt::CaseInsensitive) == 0;
        out.menu.push_back(e);
    }
    return out;
}

std::vector<LanguageMenuEntry> buildLanguageMenu(const LanguageFolders& folders)
{
    std::vector<LanguageMenuEntry> out;
    // Files that cannot be read or have no English language name are left out of the menu.
    for (const QString& name : folders.languageFiles()) {
        const auto file = LanguageFile::read(folders.locate(name));
        if (!file)
            continue;
        const QString english = file->value(QStringLiteral("Language"), QStringLiteral("LanguageENG"), QString());
        if (english.trimmed().isEmpty())
            continue;
        LanguageMenuEntry e;
        e.caption = english;
        e.fileName = name;
        // Ticked by name: the item whose English name is "English", not the file in use.
        e.checked = english.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0;
        out.push_back(e);
    }
    return out;
}

void loadEarlyMessages(const LanguageFile& file)
{
    // Only these messages are set, and a key the file lacks keeps its current text, unlike
    // loadProgramTexts, which clears everything first.
    static const char* const kEarly[] = {"m1", "m2", "m3", "m4", "m5", "m6", "m50", "m51", "m52", "m25", "m28", "m39"};
    const QString section = QStringLiteral("Messages");
    for (const char* key : kEarly)
        if (const auto v = file.value(section, QString::fromLatin1(key)))
            InterfaceTexts::set(section, QString::fromLatin1(key), messageText(QString::fromLatin1(key), *v));
}

std::vector<std::pair<QString, QString>> viewerLanguageKeys()
{
    std::vector<std::pair<QString, QString>> out;
    // Main Window keys first, then the listed keys of the other sections and the kept Setup window
    // keys; the sections copied whole are not listed.
    for (const KeyRule& rule : kMainWindow)
        out.emplace_back(QStringLiteral("Main Window"), QString::fromLatin1(rule.key));
    for (size_t s = 0; s < std::size(kOtherEmptySections); ++s)
        for (const char* key : kOtherEmptyKeys[s])
            if (key)
                out.emplace_back(QString::fromLatin1(kOtherEmptySections[s]), QString::fromLatin1(key));
    for (const char* key : kSetupMore)
        out.emplace_back(QStringLiteral("Setup window"), QString::fromLatin1(key));
    for (const char* key : kKeptOthers)
        out.emplace_back(QStringLiteral("Setup window"), QString::fromLatin1(key));
    return out;
}

} // namespace folian::lang
