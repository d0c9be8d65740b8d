/*
 * Reads and rewrites the "TTS" settings group, with one subgroup per engine keyed by mode
 * identifier. Every method opens a fresh QSettings through open_, so each call sees the store as
 * it is then and nothing is held between calls. Group, subgroup and key names are matched ignoring
 * case, so values written under another spelling are still found. replace() writes the group back
 * under the spelling "TTS".
 */
#include "QSettingsSpeechStore.h"

#include <QSettings>

namespace folian::speech {
namespace {

const QString kGroup = QStringLiteral("TTS");

// The stored spelling of name among names, ignoring case.
std::optional<QString> find(const QStringList& names, const QString& name)
{
    // When several spellings differ only in case, the first one the store lists wins.
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

// Enters the "TTS" group (whatever its stored case) and then sub; false when missing.
bool enter(QSettings& s, const QString& sub = {})
{
    const auto group = find(s.childGroups(), kGroup);
    if (!group)
        return false;
    s.beginGroup(*group);
    // With no sub the caller stays in the TTS group, so hasEngine() with an empty mode identifier
    // only checks that the group exists.
    if (sub.isEmpty())
        return true;
    const auto engine = find(s.childGroups(), sub);
    if (!engine)
        return false;
    s.beginGroup(*engine);
    return true;
}

std::optional<QVariant> read(QSettings& s, const QString& name)
{
    // Only keys directly in the current group are searched, not those of its subgroups.
    const auto key = find(s.childKeys(), name);
    if (!key)
        return std::nullopt;
    return s.value(*key);
}

} // namespace

QSettingsSpeechStore::QSettingsSpeechStore(std::function<std::unique_ptr<QSettings>()> open)
    : open_(std::move(open))
{
}

QSettingsSpeechStore QSettingsSpeechStore::atPath(const QString& path)
{
    return QSettingsSpeechStore([path] {
        // An empty path selects the program's native user-scope store.
        if (path.isEmpty())
            return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                               QStringLiteral("Haldor"), QStringLiteral("FoliAn"));
        return std::make_unique<QSettings>(path, QSettings::NativeFormat);
    });
}

bool QSettingsSpeechStore::exists() const
{
    auto s = open_();
    return enter(*s);
}

std::optional<QVariant> QSettingsSpeechStore::value(const QString& name) const
{
    auto s = open_();
    return enter(*s) ? read(*s, name) : std::nullopt;
}

bool QSettingsSpeechStore::hasEngine(const QString& modeId) const
{
    auto s = open_();
    return enter(*s, modeId);
}

std::optional<QVariant> QSettingsSpeechStore::engineValue(const QString& modeId, const QString& name) const
{
    auto s = open_();
    return enter(*s, modeId) ? read(*s, name) : std::nullopt;
}

bool QSettingsSpeechStore::replace(const QVariantMap& values, const QList<QPair<QString, QVariantMap>>& engines)
{
    auto s = open_();
    // A read-only store is left untouched.
    if (!s->isWritable())
        return false;
    // Every case variant of the group is removed, so after the rewrite there is one TTS group and
    // the old values and engines are gone.
    for (const QString& g : s->childGroups())
        if (g.compare(kGroup, Qt::CaseInsensitive) == 0)
            s->remove(g);
    s->beginGroup(kGroup);
    for (auto it = values.begin(); it != values.end(); ++it)
        s->setValue(it.key(), it.value());
    for (const auto& [modeId, engineValues] : engines) {
        s->beginGroup(modeId);
        for (auto it = engineValues.begin(); it != engineValues.end(); ++it)
            s->setValue(it.key(), it.value());
        s->endGroup();
    }
    s->endGroup();
    // sync() writes the store now, so that status() reports any write or format error.
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace folian::speech
