/*
 * Turns a table of CommandSpec entries into QActions owned by the registry and added to the
 * window, each starting disabled. Handlers are attached later by name, and a triggered action runs
 * its entry's handler if one is set. A state source supplies the current Facts; update() enables
 * each action, and each bound widget, whose needs those facts contain. A command can be found by
 * its own name, its context-menu name or its button name, and a command with a popup caption gets
 * a second action that triggers it and mirrors its state.
 */
#include "common/widgets/CommandRegistry.h"

#include "common/InterfaceTexts.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace folian {
namespace {

// Matches name exactly (case-sensitive) against each of the three names; names that are null are
// skipped.
bool named(const CommandSpec& s, QAnyStringView name)
{
    for (const char* n : {s.name, s.popupName, s.buttonName})
        if (n && QAnyStringView::compare(name, QLatin1StringView(n)) == 0)
            return true;
    return false;
}

} // namespace

void useDesktopIcons()
{
    // Without a desktop session Qt knows no theme and searches only its own
    // resources: add the system's icon folders and take Breeze.
    QStringList paths = QIcon::themeSearchPaths();
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    // With the default value this adds /usr/local/share/icons and /usr/share/icons, skipping any
    // folder already listed.
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        if (!paths.contains(dir + QStringLiteral("/icons")))
            paths << dir + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    // A theme already chosen is kept unless it is empty or only hicolor.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
        QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
}

// Parented to the window, so the registry and the actions it owns are deleted along with it.
CommandRegistry::CommandRegistry(QWidget* window) : QObject(window), window_(window) {}

CommandRegistry::~CommandRegistry() = default;

void CommandRegistry::add(std::span<const CommandSpec> specs)
{
    entries_.reserve(entries_.size() + specs.size());
    for (const CommandSpec& s : specs) {
        // A name already known under any of a command's three names must not be registered again.
        Q_ASSERT(!action(QLatin1StringView(s.name)));
        auto* a = new QAction(this);
        a->setObjectName(QLatin1StringView(s.name));
        a->setCheckable(s.checkable);
        if (s.shortcut)
            a->setShortcut(QKeySequence(QLatin1StringView(s.shortcut)));
        if (s.icon)
            a->setIcon(QIcon::fromTheme(QLatin1StringView(s.icon)));
        a->setEnabled(false);
        window_->addAction(a);
        // The handler is looked up at every trigger rather than captured, because setHandler() may
        // come later and a later add() can reallocate entries_.
        connect(a, &QAction::triggered, this, [this, a] {
            if (const Entry* e = entry(a); e && e->handler)
                e->handler();
        });
        QAction* popup = nullptr;
        if (s.popupCaption) {
            // The context menu's item only triggers the command and follows
            // its state.
            Q_ASSERT(s.popupName && !s.checkable);
            popup = new QAction(a->icon(), QString(), this);
            popup->setObjectName(QLatin1StringView(s.popupName));
            popup->setEnabled(false);
            // The popup forwards its trigger to the main action, and on each change it copies that
            // action's enabled state, visibility and icon; its text comes from retranslate().
            connect(popup, &QAction::triggered, a, &QAction::trigger);
            connect(a, &QAction::changed, popup, [a, popup] {
                popup->setEnabled(a->isEnabled());
                popup->setVisible(a->isVisible());
                popup->setIcon(a->icon());
            });
        }
        entries_.push_back({s, a, {}, popup});
    }
    // Sets the texts of every entry, including entries from earlier add() calls.
    retranslate();
}

// Linear search by pointer; gives null for an action the registry did not create.
CommandRegistry::Entry* CommandRegistry::entry(const QAction* a)
{
    for (Entry& e : entries_)
        if (e.action == a)
            return &e;
    return nullptr;
}

const CommandRegistry::Entry* CommandRegistry::entry(const QAction* a) const
{
    return const_cast<CommandRegistry*>(this)->entry(a);
}

QAction* CommandRegistry::action(QAnyStringView name) const
{
    for (const Entry& e : entries_)
        if (named(e.spec, name))
            return e.action;
    return nullptr;
}

// Aborts the program on an unknown name, so setHandler, button, popupItem, addToMenu and
// setChecked all stop on a misspelled command.
QAction* CommandRegistry::operator[](const char* name) const
{
    QAction* a = action(QLatin1StringView(name));
    if (!a)
        qFatal("no command %s", name);
    return a;
}

QList<QAction*> CommandRegistry::actions() const
{
    QList<QAction*> out;
    for (const Entry& e : entries_)
        out << e.action;
    return out;
}

const CommandSpec* CommandRegistry::spec(const QAction* a) const
{
    const Entry* e = entry(a);
    return e ? &e->spec : nullptr;
}

void CommandRegistry::setHandler(const char* name, std::function<void()> handler)
{
    Entry* e = entry((*this)[name]);
    // Replaces any handler set before.
    e->handler = std::move(handler);
}

bool CommandRegistry::hasHandler(const QAction* a) const
{
    const Entry* e = entry(a);
    return e && e->handler;
}

QToolButton* CommandRegistry::addButton(QToolBar* bar, const char* name)
{
    QToolButton* b = button(name, bar);
    b->setIconSize(bar->iconSize());
    bar->addWidget(b);
    return b;
}

QToolButton* CommandRegistry::button(const char* name, QWidget* parent)
{
    QAction* a = (*this)[name];
    const CommandSpec& s = *spec(a);
    auto* b = new QToolButton(parent);
    b->setDefaultAction(a);
    // The button's object name is the command's buttonName when it has one, else its name.
    b->setObjectName(QLatin1StringView(s.buttonName ? s.buttonName : s.name));
    b->setAutoRaise(true);
    // Pictures, with the caption only where the command shows text (or the
    // theme has no picture for it).
    b->setToolButtonStyle(s.textButton || a->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    // A command that carries a menu opens that menu on a single click.
    if (a->menu())
        b->setPopupMode(QToolButton::InstantPopup);
    return b;
}

QAction* CommandRegistry::popupItem(const char* name) const
{
    const Entry* e = entry((*this)[name]);
    // The popup twin when the command has one, else the main action itself.
    return e->popup ? e->popup : e->action;
}

void CommandRegistry::addToMenu(QMenu* menu, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        // A null name adds a separator.
        if (!n) {
            menu->addSeparator();
            continue;
        }
        const CommandSpec& s = *spec((*this)[n]);
        // Only a name equal to the command's popupName adds the popup twin; its ordinary name or
        // its button name adds the main action.
        const bool popupName = s.popupName && qstrcmp(n, s.popupName) == 0;
        menu->addAction(popupName ? popupItem(n) : (*this)[n]);
    }
}

void CommandRegistry::bindWidget(QWidget* widget, Facts needs)
{
    widgets_.emplace_back(widget, needs);
    // Takes its state from the facts of the last update() at once, without calling the source.
    widget->setEnabled(facts_.contains(needs));
}

void CommandRegistry::setStateSource(std::function<Facts()> source)
{
    source_ = std::move(source);
    // Applies the new source immediately.
    update();
}

bool CommandRegistry::enabledWith(const QAction* a, Facts facts) const
{
    const Entry* e = entry(a);
    // Tests against the given facts without changing anything; false for an action the registry
    // did not create.
    return e && facts.contains(e->spec.needs);
}

void CommandRegistry::update()
{
    // Enabling can move the focus, which asks for another update.
    if (updating_ || !source_)
        return;
    updating_ = true;
    facts_ = source_();
    for (const Entry& e : entries_)
        e.action->setEnabled(facts_.contains(e.spec.needs));
    for (const auto& [w, needs] : widgets_)
        if (w)
            w->setEnabled(facts_.contains(needs));
    updating_ = false;
    // Emitted only after a pass that actually ran.
    Q_EMIT updated();
}

void CommandRegistry::setChecked(const char* name, bool on)
{
    QAction* a = (*this)[name];
    // Blocks the action's signals, so toggled handlers do not run when the program itself sets the
    // state.
    const QSignalBlocker block(a);
    a->setChecked(on);
}

void CommandRegistry::retranslate()
{
    for (const Entry& e : entries_) {
        if (e.spec.caption)
            e.action->setText(tx("Commands", e.spec.name, e.spec.caption));
        if (e.spec.hint) {
            // tx() is given the group, the command's name as key and the spec's text as the
            // default.
            const QString hint = tx("Hints", e.spec.name, e.spec.hint);
            e.action->setToolTip(hint);
            e.action->setStatusTip(hint);
        }
        if (e.popup) {
            e.popup->setText(tx("Commands", e.spec.popupName, e.spec.popupCaption));
            // The popup has a caption of its own but copies the main action's tips, which are set
            // just above.
            e.popup->setToolTip(e.action->toolTip());
            e.popup->setStatusTip(e.action->statusTip());
        }
    }
}

// Groups command names by the portable text of each shortcut and lists every key held by two or
// more commands as one line, sorted. For example, two commands both bound to Ctrl+S give "Ctrl+S:
// A, B", with the names in registration order.
QStringList CommandRegistry::shortcutConflicts() const
{
    QHash<QString, QStringList> byKey;
    for (const Entry& e : entries_)
        for (const QKeySequence& k : e.action->shortcuts())
            byKey[k.toString(QKeySequence::PortableText)] << QLatin1StringView(e.spec.name);
    QStringList out;
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        if (it.value().size() > 1)
            out << it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
    out.sort();
    return out;
}

} // namespace folian
