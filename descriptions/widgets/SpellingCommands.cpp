/*
 * Registers the spelling commands and wires the spell checker to the description editors. The
 * checker and the personal word list are created together on the first call to checker(). Each
 * watched editor gets a SpellingMarks object, kept in marks_, that is activated or detached by
 * remark() whenever the setting or the shown content changes. The context-menu items are rebuilt
 * on every call to addContextItems, after the previous ones are deleted. optSpellingClick runs the
 * modal SpellingDialog and stores the language the user picks there.
 */
#include "descriptions/widgets/SpellingCommands.h"

#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "descriptions/PersonalWordList.h"
#include "descriptions/SpellChecker.h"
#include "descriptions/SpellingMarks.h"
#include "descriptions/SpellingSession.h"
#include "descriptions/widgets/DescriptionContext.h"
#include "descriptions/widgets/DescriptionEdit.h"
#include "descriptions/widgets/SpellingDialog.h"
#include "descriptions/widgets/SpellingTexts.h"

#include <QAction>
#include <QMenu>

namespace folian {
namespace {

using F = Fact;

// clang-format off
const CommandSpec kSpellingCommands[] = {
    {"optSpelling", nullptr, nullptr, "&Spelling...", "Check the spelling of the description or of its selection",
     "F7", "tools-check-spelling", F::RecordShown},
    {"optSpellAsYouType", nullptr, nullptr, "Check spelling as you &type", "Underline misspelled words while typing",
     nullptr, nullptr, {}, true},
};
// clang-format on

constexpr int kContextSuggestions = 6;

} // namespace

SpellingCommands::SpellingCommands(DescriptionContext* ctx, Settings& settings)
    : QObject(ctx), ctx_(ctx), settings_(settings)
{
    CommandRegistry& c = ctx_->commands();
    c.add(kSpellingCommands);
    c.setHandler("optSpelling", [this] { optSpellingClick(); });
    // The handler reads the action's checked state at the moment it runs and passes it on.
    c.setHandler("optSpellAsYouType", [this, &c] { optSpellAsYouTypeClick(c["optSpellAsYouType"]->isChecked()); });
    // The check mark starts from the stored setting.
    c.setChecked("optSpellAsYouType", settings_.boolean(Settings::Key::SpellAsYouType));
}

SpellingCommands::~SpellingCommands() = default;

spelling::SpellChecker* SpellingCommands::checker()
{
    // Dictionaries are searched and the personal list is read only on the first call. checker_ is
    // declared after personal_, so it is destroyed first, while the list it points to still
    // exists.
    if (!checker_) {
        personal_ = std::make_unique<spelling::PersonalWordList>();
        personal_->load();
        checker_ = std::make_unique<spelling::SpellChecker>(spelling::findDictionaries(), personal_.get());
        checker_->setLanguage(settings_.string(Settings::Key::SpellLanguage));
    }
    return checker_.get();
}

bool SpellingCommands::marking(const DescriptionEdit* e) const
{
    // Marking needs the setting on, a record shown, and the rich view rather than the text view.
    return settings_.boolean(Settings::Key::SpellAsYouType) && e->hasRecord() && !e->isTxtView();
}

void SpellingCommands::watchEditor(DescriptionEdit* e)
{
    // A new document is installed for every description shown.
    connect(e, &DescriptionEdit::contentReplaced, this, [this, e] { remark(e); });
    // Drops the hash entry so a destroyed editor is never passed to remark() again.
    connect(e, &QObject::destroyed, this, [this, e] { marks_.remove(e); });
    remark(e);
}

void SpellingCommands::remark(DescriptionEdit* e)
{
    spelling::SpellingMarks* m = marks_.value(e);
    // When marking does not apply, the marks object is deactivated and detached but kept in the
    // hash for later reuse.
    if (!marking(e)) {
        if (m) {
            m->setActive(false);
            m->setDocument(nullptr);
        }
        return;
    }
    if (!m) {
        m = new spelling::SpellingMarks(checker(), e);
        marks_.insert(e, m);
    }
    m->setActive(true);
    // The document is re-attached only when it changed, for example after contentReplaced
    // installed a new one.
    if (m->document() != e->document())
        m->setDocument(e->document());
}

void SpellingCommands::optSpellAsYouTypeClick(bool on)
{
    settings_.setBoolean(Settings::Key::SpellAsYouType, on);
    // remark() on an existing key does not insert, so the hash is not changed while it is being
    // iterated.
    for (auto it = marks_.cbegin(); it != marks_.cend(); ++it)
        remark(it.key());
    // Editors 1 and 2 that have not been marked yet get their marks now.
    for (DescriptionEdit* e : {ctx_->editor(1), ctx_->editor(2)})
        if (e && !marks_.contains(e))
            remark(e);
}

void SpellingCommands::optSpellingClick()
{
    DescriptionEdit* e = ctx_->activeEditor();
    if (!e || !e->hasRecord() || !ctx_->panelCheck())
        return;
    // Changing words is offered only when editing is allowed and the rich view is shown.
    SpellingDialog dialog(checker(), e, e->editingAllowed() && !e->isTxtView(), e->window());
    connect(&dialog, &SpellingDialog::languageChosen, this,
            [this](const QString& language) { settings_.setString(Settings::Key::SpellLanguage, language); });
    connect(&dialog, &SpellingDialog::personalListNotWritten, this, [](const QString& why) {
        prompter().message(tx(texts::WordListNotWritten).arg(why), Severity::Warning);
    });
    dialog.exec();
}

void SpellingCommands::addContextItems(QMenu* menu, DescriptionEdit* e, const QPoint& pos)
{
    // The items have the menu as parent, so if the menu was destroyed the QPointer is null and
    // deleting it does nothing.
    for (const QPointer<QAction>& a : contextItems_)
        delete a.data();
    contextItems_.clear();
    // checker() may load the dictionaries here on the first right-click.
    if (!e->hasRecord() || e->isTxtView() || !checker()->hasDictionary())
        return;
    const QTextCursor at = e->cursorForPosition(pos);
    const std::optional<spelling::Word> word = spelling::misspelledWordAt(*e->document(), *checker(), at.position());
    if (!word)
        return;
    // first is null for an empty menu, and insertAction then appends, so the items still appear.
    QAction* first = menu->actions().value(0);
    auto add = [&](const QString& text, const QString& name) {
        auto* a = new QAction(text, menu);
        a->setObjectName(name);
        menu->insertAction(first, a);
        contextItems_ << a;
        return a;
    };
    const bool canChange = e->editingAllowed();
    const QStringList suggestions = checker()->suggestions(word->text, kContextSuggestions);
    if (suggestions.isEmpty())
        add(tx(texts::NoSuggestions), QStringLiteral("poptNoSuggestions"))->setEnabled(false);
    for (int i = 0; i < suggestions.size(); ++i) {
        QAction* a = add(suggestions[i], QStringLiteral("poptSuggestion%1").arg(i + 1));
        QFont f = a->font();
        f.setBold(true);
        a->setFont(f);
        // Suggestions are disabled when editing is not allowed, while Ignore and Add stay usable.
        a->setEnabled(canChange);
        // The word's position and length are copied when the menu is built and used as they are
        // when the item is chosen.
        connect(a, &QAction::triggered, this, [this, e, w = *word, s = suggestions[i]] {
            spelling::replaceWord(*e->document(), w.position, w.length, s);
        });
    }
    // The same texts label the dialog's buttons; their & is stripped here so no mnemonic is shown
    // in the menu.
    connect(add(QString(tx(texts::IgnoreAll)).remove(u'&'), QStringLiteral("poptIgnoreWord")), &QAction::triggered,
            this, [this, w = word->text] { checker()->ignore(w); });
    connect(add(QString(tx(texts::AddWord)).remove(u'&'), QStringLiteral("poptAddWord")), &QAction::triggered, this,
            [this, w = word->text] {
                if (!checker()->addToPersonal(w))
                    prompter().message(tx(texts::WordListNotWritten).arg(personal_->errorString()),
                                       Severity::Warning);
            });
    // The separator is tracked too, so the next call removes it together with the items.
    QAction* separator = menu->insertSeparator(first);
    contextItems_ << separator;
}

} // namespace folian
