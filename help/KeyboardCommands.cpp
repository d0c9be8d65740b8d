/*
 * Builds HTML tables of the keys the given actions carry, one per menu group, and splices them
 * into a help page at its marker.
 */
#include "KeyboardCommands.h"

#include <QAction>
#include <QKeySequence>

namespace folian::help {
namespace {

// A menu caption as the page shows it: no accelerator marks, no dots.
QString plainCaption(QString text)
{
    // A doubled "&&" is a literal ampersand: it is parked in a placeholder while single
    // accelerator marks are removed, then put back.
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    // "&Keyboard commands..." becomes "Keyboard commands".
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text.trimmed();
}

} // namespace

QString keyboardTablesHtml(const QList<KeyGroup>& groups)
{
    QString html;
    for (const KeyGroup& g : groups) {
        QString rows;
        for (const QAction* a : g.actions) {
            QStringList keys;
            // Every non-empty shortcut is listed in the platform's key names, several joined with
            // a comma.
            for (const QKeySequence& k : a->shortcuts())
                if (!k.isEmpty())
                    keys << k.toString(QKeySequence::NativeText).toHtmlEscaped();
            if (keys.isEmpty())
                continue;
            rows += QStringLiteral("<tr><td width=\"65%\">%1</td><td class=\"key\">%2</td></tr>\n")
                        .arg(plainCaption(a->text()).toHtmlEscaped(), keys.join(QLatin1String(", ")));
        }
        if (rows.isEmpty())
            continue;
        html += QStringLiteral("<h3>%1</h3>\n<table class=\"keys\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\">\n%2</table>\n")
                    .arg(plainCaption(g.title).toHtmlEscaped(), rows);
    }
    return html;
}

QString fillPage(const QString& html, const QString& keyboardTables)
{
    QString out = html;
    // Each occurrence of the marker is replaced; a page without it comes back unchanged.
    out.replace(QLatin1String("<!--keyboard-commands-->"), keyboardTables);
    return out;
}

} // namespace folian::help
