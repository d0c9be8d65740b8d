#pragma once
// The "Keyboard commands" topic lists the keys the program's commands
// really carry, taken from its actions when the page is shown, so the page
// cannot fall behind the menus.
#include <QList>
#include <QString>

class QAction;

namespace folian::help {

struct KeyGroup {
    QString title;            // a menu's name, without "&"
    QList<QAction*> actions;  // those without a key are left out
};

// Tables of command and key(s), one per group with at least one key, in
// the platform's key names.  Texts are escaped for HTML.
QString keyboardTablesHtml(const QList<KeyGroup>& groups);

// A page with its generated parts filled in: the marker
// "<!--keyboard-commands-->" becomes the tables.
QString fillPage(const QString& html, const QString& keyboardTables);

} // namespace folian::help
