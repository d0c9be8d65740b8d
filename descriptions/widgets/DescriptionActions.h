/*
 * Builds a QAction that is owned by its parent and carries an object name. An empty key sequence
 * leaves the shortcut unset, and the checkable flag is set either way.
 */
#pragma once
// Small helpers for building the description commands.
#include <QAction>
#include <QKeySequence>
#include <QString>

namespace folian::descr {

inline QAction* makeAction(QObject* parent, const QString& name, const QString& text,
                           const QKeySequence& shortcut = {}, bool checkable = false)
{
    auto* a = new QAction(text, parent);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    a->setCheckable(checkable);
    return a;
}

} // namespace folian::descr
