// folian-cli spell: the misspelled words of one branch's description or of
// every readable branch, by the same dictionaries and personal word list as
// the editor.
#include "CliSupport.h"
#include "Command.h"

#include "descriptions/PersonalWordList.h"
#include "descriptions/RtfPlainText.h"
#include "descriptions/SpellChecker.h"
#include "descriptions/SpellingWords.h"
#include "store/StoreError.h"
#include "store/TextLimits.h"

namespace folian::cli {
namespace {

using namespace folian::spelling;

// Prints one tab-separated line per installed dictionary: its language, that language's display
// name and the .dic path.
void listLanguages(const QList<Dictionary>& installed)
{
    QString text;
    for (const Dictionary& d : installed)
        text += QStringLiteral("%1\t%2\t%3\n").arg(d.language, languageDisplayName(d.language), d.dicPath);
    out(text);
}

// Builds the report for one description. Positions come from wordsToCheck and count within the
// plain text; a correct word adds nothing, so a clean description gives an empty string.
QString misspellings(const QString& path, const QString& plain, const SpellChecker& checker, bool suggest)
{
    QString text;
    for (const Word& w : wordsToCheck(plain)) {
        if (checker.isCorrect(w.text))
            continue;
        text += QStringLiteral("%1\t%2\t%3").arg(escapeControls(path)).arg(w.position).arg(w.text);
        if (suggest)
            text += u'\t' + checker.suggestions(w.text, 5).join(u',');
        text += u'\n';
    }
    return text;
}

int runSpell(const QStringList& argv)
{
    const Args args = parseArgs(argv, {QStringLiteral("language"), QStringLiteral("password"),
                                       QStringLiteral("password-file")},
                                {QStringLiteral("suggest"), QStringLiteral("languages")});
    // Dictionaries are found first, because both --languages and the language check below need
    // them.
    const QList<Dictionary> installed = findDictionaries();
    if (args.has(QStringLiteral("languages"))) {
        // --languages lists dictionaries only and refuses a catalogue argument.
        if (!args.positional.isEmpty())
            throw UsageError(QStringLiteral("--languages takes no catalogue."));
        listLanguages(installed);
        return ExitOk;
    }
    if (args.positional.isEmpty() || args.positional.size() > 2)
        throw UsageError(QStringLiteral("Give a catalogue file and, if wanted, a branch path."));
    const QString language = args.value(QStringLiteral("language"));
    // An explicit language must have an installed dictionary. An empty value is passed on to
    // setLanguage, which by the help means the system's language.
    if (!language.isEmpty() && !dictionaryFor(installed, language))
        throw UsageError(QStringLiteral("No spelling dictionary for \"%1\" is installed (see --languages).").arg(language));

    PersonalWordList personal;
    // The personal list is loaded before the checker is built, so the user's own words count as
    // correct.
    personal.load();
    SpellChecker checker(installed, &personal);
    // Because an explicit language was checked above, this failure means no usable dictionary at
    // all.
    if (!checker.setLanguage(language))
        throw StoreError(QStringLiteral("No spelling dictionary is installed (Debian: hunspell-en-us, hunspell-ru, "
                                        "hunspell-de-de, ...)."));

    OpenedCatalogue c(args.positional[0], cataloguePassword(args));
    const bool suggest = args.has(QStringLiteral("suggest"));
    std::vector<const TreeNode*> branches;
    if (args.positional.size() == 2) {
        const TreeNode* node = findByPath(c.tree, args.positional[1]);
        if (!node)
            throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(args.positional[1]));
        // When one branch is named, a closed branch is an error; when the whole tree is checked,
        // closed branches are silently skipped.
        if (c.tree.IsInsideClosedBranch(c.tree.absoluteIndex(node)))
            throw StoreError(QStringLiteral("The branch \"%1\" is closed; its description is not read.")
                                 .arg(args.positional[1]));
        branches.push_back(node);
    } else {
        // Closed branches keep their descriptions to themselves.
        for (const TreeNode* node : c.tree.nodes())
            if (!c.tree.IsInsideClosedBranch(c.tree.absoluteIndex(node)))
                branches.push_back(node);
    }
    for (const TreeNode* node : branches) {
        const auto rec = c.catalog.Table->findByItemId(node->itemId);
        // A node without a record has no description, so it is skipped.
        if (!rec)
            continue;
        // Output is written branch by branch, in tree order.
        out(misspellings(pathOf(node), rtfToPlainText(c.catalog.Table->opis(rec->cID)), checker, suggest));
    }
    return ExitOk;
}

} // namespace

extern const Command cmdSpell = {
    "spell", "FILE [PATH] [--language L] [--suggest] [--password PW | --password-file F] | --languages",
    "Prints the misspelled words of a branch's description, or of every branch.",
    "One line per misspelled word: the branch's path, the word's position in the\n"
    "description's plain text (from 0), the word, and with --suggest up to five\n"
    "suggestions separated by commas; TAB-separated.  PATH is the captions from the\n"
    "top level down, separated by '/'; without it every branch outside closed ones is\n"
    "checked.  The language is a dictionary's name (en_US, ru_RU, de_DE) or a\n"
    "language (de); by default the system's.  Words of another script than the\n"
    "language's are checked by a dictionary of their script when one is installed.\n"
    "The personal word list of the editor is honoured.  --languages lists the\n"
    "installed dictionaries: name, language, file.",
    runSpell,
};

} // namespace folian::cli
