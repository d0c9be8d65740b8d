#include "ReadingRules.h"

#include <QDir>

namespace folian::reading {

std::optional<QString> fileTarget(const QString& text, const QString& folder, RelativeTarget rule)
{
    static const QString kFile = QStringLiteral("file:");
    const qsizetype at = text.indexOf(kFile, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + kFile.size();
    // A link ends at a double quote, as a hyperlink field writes it; a link
    // written as plain text ends with its line.
    qsizetype end = from;
    while (end < text.size() && text[end] != u'"' && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    QString target = text.mid(from, end - from).trimmed();
    if (target.isEmpty())
        return std::nullopt;
    const bool dotSeparator = target.startsWith(QLatin1String(".\\")) || target.startsWith(QLatin1String("./"));
    const bool relative = rule == RelativeTarget::AnyDot ? target.startsWith(u'.') : dotSeparator;
    if (!relative || folder.isEmpty())
        return target;
    // Written on either system: both separators are taken.
    target.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(folder).filePath(target));
}

QByteArray playlistText(const QStringList& targets)
{
    QByteArray out;
    for (const QString& t : targets)
        out += t.toUtf8() + '\n';
    return out;
}

} // namespace folian::reading
