/*
 * Maps a language tag to a numeric language identifier in two steps. The first is an exact,
 * case-insensitive match in a table of dialects that carry their own full identifier. The second
 * matches the tag's first subtag in a table of primary languages, whose code is combined with
 * 0x0400. Unknown tags, including an empty one, give 0.
 */
#include "LanguageIds.h"

#include <QHash>

namespace folian::speech {

int languageIdForTag(const QString& tag)
{
    // Dialects that have an identifier of their own.
    static const QHash<QString, int> dialects = {
        {QStringLiteral("en-gb"), 0x0809}, {QStringLiteral("en-us"), 0x0409}, {QStringLiteral("pt-br"), 0x0416},
        {QStringLiteral("pt"), 0x0816},    {QStringLiteral("fr-be"), 0x080C}, {QStringLiteral("es-419"), 0x580A},
        {QStringLiteral("de-ch"), 0x0807}, {QStringLiteral("nl-be"), 0x0813}, {QStringLiteral("zh-yue"), 0x0C04},
    };
    // Primary languages, with the default sub-language.
    static const QHash<QString, int> primary = {
        {QStringLiteral("ar"), 0x01}, {QStringLiteral("bg"), 0x02}, {QStringLiteral("ca"), 0x03},
        {QStringLiteral("cmn"), 0x04}, {QStringLiteral("cs"), 0x05}, {QStringLiteral("da"), 0x06},
        {QStringLiteral("de"), 0x07}, {QStringLiteral("el"), 0x08}, {QStringLiteral("en"), 0x09},
        {QStringLiteral("es"), 0x0A}, {QStringLiteral("fi"), 0x0B}, {QStringLiteral("fr"), 0x0C},
        {QStringLiteral("he"), 0x0D}, {QStringLiteral("hu"), 0x0E}, {QStringLiteral("is"), 0x0F},
        {QStringLiteral("it"), 0x10}, {QStringLiteral("ja"), 0x11}, {QStringLiteral("ko"), 0x12},
        {QStringLiteral("nl"), 0x13}, {QStringLiteral("nb"), 0x14}, {QStringLiteral("pl"), 0x15},
        {QStringLiteral("pt"), 0x16}, {QStringLiteral("ro"), 0x18}, {QStringLiteral("ru"), 0x19},
        {QStringLiteral("hr"), 0x1A}, {QStringLiteral("sk"), 0x1B}, {QStringLiteral("sq"), 0x1C},
        {QStringLiteral("sv"), 0x1D}, {QStringLiteral("th"), 0x1E}, {QStringLiteral("tr"), 0x1F},
        {QStringLiteral("ur"), 0x20}, {QStringLiteral("id"), 0x21}, {QStringLiteral("uk"), 0x22},
        {QStringLiteral("be"), 0x23}, {QStringLiteral("sl"), 0x24}, {QStringLiteral("et"), 0x25},
        {QStringLiteral("lv"), 0x26}, {QStringLiteral("lt"), 0x27}, {QStringLiteral("fa"), 0x29},
        {QStringLiteral("vi"), 0x2A}, {QStringLiteral("hy"), 0x2B}, {QStringLiteral("eu"), 0x2D},
        {QStringLiteral("mk"), 0x2F}, {QStringLiteral("af"), 0x36}, {QStringLiteral("ka"), 0x37},
        {QStringLiteral("hi"), 0x39}, {QStringLiteral("ga"), 0x3C}, {QStringLiteral("ms"), 0x3E},
        {QStringLiteral("kk"), 0x3F}, {QStringLiteral("sw"), 0x41}, {QStringLiteral("cy"), 0x52},
    };
    // Both tables hold lower-case keys, so "EN-US" and "en-us" match alike.
    const QString t = tag.toLower();
    // The whole tag is tried first: "pt" sits in both tables and this step gives it 0x0816, while
    // "pt-pt" falls through to the primary entry.
    if (const auto d = dialects.constFind(t); d != dialects.constEnd())
        return *d;
    // section() takes the text before the first hyphen, or the whole tag when there is no hyphen.
    if (const auto p = primary.constFind(t.section(u'-', 0, 0)); p != primary.constEnd())
        return 0x0400 | *p;
    return 0;
}

} // namespace folian::speech
