/*
 * Holds the program's settings as one value per key, in the order of a table built from
 * FOLIAN_SETTINGS_TABLE. Each entry gives a type, a guard saying when the value must be stored,
 * and a first-run value. The constructor fills in the first-run values. read() then loads a
 * QSettings store (the native one, or a file named in Locations), parsing, clamping and skipping
 * values by their guard, and write() puts every value back. Recent files live in their own group
 * of that store, the catalogue password only in a secret store, and each catalogue's last branch
 * in the config file. Setters normalise each value and emit changed only when the value differs.
 */
#include "common/Settings.h"

#include "common/IniFile.h"
#include "common/SecretStore.h"
#include "common/TextScrambler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <array>

namespace folian {
namespace {

using Key = Settings::Key;
using Type = Settings::Type;
using Guard = Settings::Guard;

// definition() and guardOf() index this array by Key, so entry i must be the one for Key(i), in
// the order the X list gives.
const std::array<Settings::Definition, size_t(Key::Count_)>& table()
{
    static const std::array<Settings::Definition, size_t(Key::Count_)> t = {{
#define X(name, type, guard, first) {Key::name, #name, Type::type, Guard::guard, QVariant(first)},
        FOLIAN_SETTINGS_TABLE
#undef X
    }};
    return t;
}

const char* const kOrganisation = "Haldor";
const char* const kApplication = "FoliAn";
const char* const kRecentGroup = "PrevOpen";
const char* const kLastBranches = "LastBranches";
const char* const kCatalogPasswordSecret = "CatalogPassword";

// This is set by setBuiltInCatalogPassword. While it is empty, catalogPassword() falls back to
// defaultCataloguePassword().
QString& builtInPasswordOverride()
{
    static QString p;
    return p;
}

// Values the registry once held and that are removed when met.
const char* const kObsoleteAtStart[] = {"WantTabsDown", "ViewText1Panel", "ViewText2Panel"};
const char* const kObsoleteAtExit[] = {"ViewTextAttrPanel", "ViewTextAttrPanel2"};
const char* const kObsoleteText1[] = {"Text1PanelTop", "Text1PanelAlign", "Text1PanelPict",
                                      "Text2PanelTop", "Text2PanelAlign", "Text2PanelPict"};

// Registry value names ignore case; the INI store does not, so lookups go
// through a map of the stored names in lower case.
class CaseFreeStore {
public:
    // The name map is built from the keys of the group that is current at construction, so it must
    // be made after beginGroup. Names added to the store later are seen only if they go through
    // set.
    explicit CaseFreeStore(QSettings& s) : s_(s)
    {
        for (const QString& k : s.childKeys())
            names_.insert(k.toLower(), k);
    }
    std::optional<QVariant> get(const QString& name) const
    {
        const auto it = names_.constFind(name.toLower());
        if (it == names_.constEnd())
            return std::nullopt;
        return s_.value(*it);
    }
    bool has(const QString& name) const { return names_.contains(name.toLower()); }
    void remove(const QString& name)
    {
        const auto it = names_.constFind(name.toLower());
        if (it != names_.constEnd()) {
            s_.remove(*it);
            names_.remove(name.toLower());
        }
    }
    void set(const QString& name, const QVariant& v)
    {
        const auto it = names_.constFind(name.toLower());
        // A stored name that differs only in case is removed first, so the store never holds two
        // spellings of one value. For example, setting AutosaveEvery while autosaveevery is stored
        // replaces it.
        if (it != names_.constEnd() && *it != name)
            s_.remove(*it);
        s_.setValue(name, v);
        names_.insert(name.toLower(), name);
    }

private:
    QSettings& s_;
    QHash<QString, QString> names_;
};

// Parses a stored value as its type; nullopt when it cannot be one.
std::optional<QVariant> parse(Type type, const QVariant& raw)
{
    switch (type) {
    case Type::String:
        return QVariant(raw.toString());
    case Type::Bool: {
        // This accepts 1, 0, true and false, in any case and with spaces around. Anything else,
        // such as "yes", leaves the first-run value.
        const QString t = raw.toString().trimmed().toLower();
        if (t == u"1" || t == u"true")
            return QVariant(true);
        if (t == u"0" || t == u"false")
            return QVariant(false);
        return std::nullopt;
    }
    case Type::Int:
    case Type::Colour: {
        bool ok = false;
        const QString t = raw.toString().trimmed();
        // The text is read as hex with a 0x prefix, or as decimal. Values up to UINT_MAX keep
        // their low 32 bits, so 0xFFFFFFFF reads as -1 and -5 stays -5. Anything outside
        // INT_MIN..UINT_MAX is refused.
        const qlonglong n = t.startsWith(u"0x", Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                      : t.toLongLong(&ok);
        if (!ok || n < INT_MIN || n > qlonglong(UINT_MAX))
            return std::nullopt;
        return QVariant(int(qint64(n) & 0xFFFFFFFF));
    }
    }
    return std::nullopt;
}

int clampFor(Key k, int v)
{
    switch (k) {
    case Key::ActiveImagesSet:
        // The value is rounded toward zero to a multiple of ten, then kept within 0..70. For
        // example, 37 gives 30, 85 gives 80 and then 70, and -5 gives 0.
        return std::clamp(v / 10 * 10, 0, 70);
    case Key::DropNodeMode:
        return std::clamp(v, 0, 4);
    case Key::AutosaveEvery:
        return std::clamp(v, 1, 60);
    case Key::CompressionLevel:
        return std::clamp(v, 0, 3);
    case Key::TransparentPercent:
        return std::clamp(v, 0, 100);
    case Key::SplitterLeft:
        return std::max(v, 1);
    case Key::FLNAssocAppl:
    case Key::FLZAssocAppl:
        return std::clamp(v, 0, 1);
    default:
        return v;
    }
}

// The View... value that guards a toolbar place (the entry two or one before it).
Key guardOf(Key k)
{
    // This walks back from k to the nearest Bool entry, and stops at entry 0 if none comes first.
    // An entry that is itself Bool is its own guard.
    int i = int(k);
    while (i > 0 && table()[size_t(i)].type != Type::Bool)
        --i;
    return Key(i);
}

} // namespace

Settings::Locations Settings::Locations::native()
{
    Locations l;
    // Without a QCoreApplication there is no application folder, so the working folder stands in.
    l.programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // The program folder of an installed program is not writable here, so the
    // working folder and Folian.cfg live in the user's data and config places.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    l.defaultTempDir = data + QStringLiteral("/Haldor/FoliAn/Temp");
    l.defaultConfigFolder = config + QStringLiteral("/Haldor");
    l.secretsFile = config + QStringLiteral("/Haldor/FoliAn-secrets");
    // Only native locations ask for the desktop secret store; inFolder does not set this.
    l.desktopSecrets = true;
    return l;
}

Settings::Locations Settings::Locations::inFolder(const QString& root)
{
    Locations l;
    // Every path is under root. Setting registryFile makes openStore use that file instead of the
    // native store.
    l.registryFile = root + QStringLiteral("/registry/FoliAn.conf");
    l.programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : root;
    l.defaultTempDir = root + QStringLiteral("/Temp");
    l.defaultConfigFolder = root + QStringLiteral("/config");
    l.secretsFile = root + QStringLiteral("/secrets/FoliAn-secrets");
    return l;
}

Settings::Settings(Locations where, QObject* parent) : QObject(parent), where_(std::move(where))
{
    resetToFirstRun();
}

Settings::~Settings() = default;

SecretStore& Settings::secrets() const
{
    // The store is made at first use, so the desktop store's probe, which may wait, runs only once
    // a secret is needed, and only once per Settings.
    if (!secrets_) {
        std::unique_ptr<SecretStore> desktop;
        if (where_.desktopSecrets)
            desktop = openDesktopSecretStore(QString::fromLatin1(kApplication));
        secrets_ = std::make_unique<PreferredSecretStore>(std::move(desktop), where_.secretsFile);
    }
    return *secrets_;
}

const Settings::Definition& Settings::definition(Key k) { return table()[size_t(k)]; }

std::optional<Settings::Key> Settings::keyByName(const QString& name)
{
    for (const Definition& s : table())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.key;
    return std::nullopt;
}

void Settings::resetToFirstRun()
{
    values_.clear();
    for (const Definition& s : table())
        values_.push_back(s.type == Type::String ? QVariant(s.firstRun.toString()) : s.firstRun);
    // recent_ always holds exactly RecentCount entries, with empty strings for unused places.
    recent_ = QStringList(RecentCount, QString());
}

std::unique_ptr<QSettings> Settings::openStore() const
{
    if (where_.registryFile.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    // The store file's folder is created first so that sync has somewhere to write.
    QDir().mkpath(QFileInfo(where_.registryFile).absolutePath());
    return std::make_unique<QSettings>(where_.registryFile, QSettings::NativeFormat);
}

bool Settings::read()
{
    // Every read starts again from the first-run values, so a value the store lacks never keeps
    // one set earlier in the session.
    resetToFirstRun();
    firstRun_ = false;
    auto store = openStore();
    CaseFreeStore s(*store);

    for (const char* name : kObsoleteAtStart)
        s.remove(QString::fromLatin1(name));

    for (const Definition& sp : table()) {
        const QString name = QString::fromLatin1(sp.name);
        // Never-guarded values are not read and keep their first-run values.
        if (sp.guard == Guard::Never)
            continue;
        // A toolbar place is read only when its View value is stored. A ToolbarTop place also
        // needs the entry right after that View value.
        if (sp.guard == Guard::Toolbar || sp.guard == Guard::ToolbarTop) {
            const Key view = guardOf(sp.key);
            if (!s.has(QString::fromLatin1(definition(view).name)))
                continue;
            if (sp.guard == Guard::ToolbarTop) {
                const Key top = Key(int(view) + 1);
                if (!s.has(QString::fromLatin1(definition(top).name)))
                    continue;
            }
        }
        const std::optional<QVariant> raw = s.get(name);
        // Only a missing Always value ends the reading. Other missing values are skipped and keep
        // their first-run values, and a missing Always string becomes empty.
        if (!raw) {
            if (sp.guard != Guard::Always)
                continue;
            if (sp.type == Type::String) {
                values_[size_t(sp.key)] = QString();
                continue;
            }
            // A value that every written store holds is missing: an older or
            // fresh store.  The rest keeps its first-run values.
            firstRun_ = true;
            break;
        }
        // A value that cannot be read as its type keeps its first-run value.
        if (const auto v = parse(sp.type, *raw))
            values_[size_t(sp.key)] = sp.type == Type::Int ? QVariant(clampFor(sp.key, v->toInt())) : *v;
    }

    // Recent files are read even when a missing value ended the loop early.
    readRecentFiles(*store);

    // The catalogue password comes from the secret store; one an earlier
    // version kept in the settings file is used (and moved at the next write).
    if (string(Key::CatalogPassword).isEmpty())
        values_[size_t(Key::CatalogPassword)] = secrets().read(QString::fromLatin1(kCatalogPasswordSecret)).value_or(QString());

    // Fill the places the rest of the program relies on.
    if (string(Key::TempDir).isEmpty())
        values_[size_t(Key::TempDir)] = where_.defaultTempDir;
    // The config folder is filled with its default here so that configFile() and lastBranch() have
    // a place to use.
    if (string(Key::PlaceConfigFile).isEmpty())
        values_[size_t(Key::PlaceConfigFile)] = where_.defaultConfigFolder;
    // True means the store held every Always value that the loop reached.
    return !firstRun_;
}

void Settings::readRecentFiles(QSettings& s)
{
    s.beginGroup(QString::fromLatin1(kRecentGroup));
    CaseFreeStore g(s);
    QStringList list;
    for (int i = 0; i < RecentCount; ++i)
        list << g.get(QStringLiteral("PO%1").arg(i)).value_or(QVariant()).toString();
    s.endGroup();
    recent_ = list;
}

bool Settings::write(const QString& runningVersion)
{
    auto store = openStore();
    // A store that cannot be written is left alone, and nothing is written, not even the secret.
    if (!store->isWritable())
        return false;
    CaseFreeStore s(*store);
    // The running version replaces the stored one when it is given and differs. An empty
    // runningVersion leaves UEVers out of the write entirely.
    if (!runningVersion.isEmpty() && runningVersion != string(Key::UEVers)) {
        values_[size_t(Key::UEVers)] = runningVersion;
    }
    for (const Definition& sp : table()) {
        const QString name = QString::fromLatin1(sp.name);
        if (sp.key == Key::UEVers && runningVersion.isEmpty())
            continue;
        const QVariant& v = values_[size_t(sp.key)];
        if (sp.key == Key::CatalogPassword) {
            // Only a password the user chose is kept, and in the secret
            // store: the settings file never holds one.
            const QString secret = QString::fromLatin1(kCatalogPasswordSecret);
            // An empty password removes the secret, and a chosen one is written. If the secret
            // store fails, write stops with false, and the values after this one are not written.
            const bool kept = v.toString().isEmpty() ? secrets().remove(secret) : secrets().write(secret, v.toString());
            if (!kept)
                return false;
            // A password that an earlier version left in the settings file is deleted only once
            // the secret store has succeeded.
            s.remove(name);
            continue;
        }
        switch (sp.type) {
        case Type::Bool:
            s.set(name, v.toBool());
            break;
        case Type::Int:
        case Type::Colour:
            s.set(name, v.toInt());
            break;
        case Type::String:
            s.set(name, v.toString());
            break;
        }
    }
    for (const char* name : kObsoleteAtExit)
        s.remove(QString::fromLatin1(name));
    // The Text1 and Text2 panel values are dropped together, and only while Text1PanelTop is still
    // stored.
    if (s.has(QStringLiteral("Text1PanelTop")))
        for (const char* name : kObsoleteText1)
            s.remove(QString::fromLatin1(name));
    // sync writes the store before its status is checked. The recent files are written through a
    // store opened anew.
    store->sync();
    const bool ok = store->status() == QSettings::NoError;
    // writeRecentFiles runs even when the main store failed, and the result is true only if both
    // succeeded.
    return writeRecentFiles() && ok;
}

bool Settings::boolean(Key k) const
{
    Q_ASSERT(definition(k).type == Type::Bool);
    return values_[size_t(k)].toBool();
}

int Settings::integer(Key k) const
{
    Q_ASSERT(definition(k).type == Type::Int || definition(k).type == Type::Colour);
    return values_[size_t(k)].toInt();
}

QString Settings::string(Key k) const
{
    Q_ASSERT(definition(k).type == Type::String);
    return values_[size_t(k)].toString();
}

QColor Settings::colour(Key k) const
{
    Q_ASSERT(definition(k).type == Type::Colour);
    // Colours are kept as integers with red in the low byte and blue in bits 16..23.
    return fromBgr(values_[size_t(k)].toInt());
}

void Settings::setValue(Key k, const QVariant& v)
{
    QVariant stored;
    switch (definition(k).type) {
    case Type::Bool:
        stored = v.toBool();
        break;
    case Type::Int:
        stored = clampFor(k, v.toInt());
        break;
    case Type::Colour:
        // Only the low 24 bits are kept. For example, 0x02FF0000 is stored as 0x00FF0000.
        stored = v.toInt() & 0x00FFFFFF;
        break;
    case Type::String:
        stored = v.toString();
        break;
    }
    // No signal is sent when the normalised value equals the stored one. For example, setting
    // AutosaveEvery to 90 when it is already 60 clamps to 60 and changes nothing.
    if (values_[size_t(k)] == stored)
        return;
    values_[size_t(k)] = stored;
    Q_EMIT changed(k);
}

void Settings::setBoolean(Key k, bool v)
{
    Q_ASSERT(definition(k).type == Type::Bool);
    setValue(k, v);
}

void Settings::setInteger(Key k, int v)
{
    Q_ASSERT(definition(k).type == Type::Int || definition(k).type == Type::Colour);
    setValue(k, v);
}

void Settings::setString(Key k, const QString& v)
{
    Q_ASSERT(definition(k).type == Type::String);
    setValue(k, v);
}

void Settings::setColour(Key k, const QColor& c)
{
    Q_ASSERT(definition(k).type == Type::Colour);
    setValue(k, toBgr(c));
}

QString Settings::tempDir() const
{
    const QString t = string(Key::TempDir);
    // read() has already filled this value, but a value set empty afterwards still yields the
    // default here.
    return t.isEmpty() ? where_.defaultTempDir : t;
}

QString Settings::configFolder() const
{
    const QString t = string(Key::PlaceConfigFile);
    return t.isEmpty() ? where_.defaultConfigFolder : t;
}

QString Settings::configFile() const { return QDir(configFolder()).filePath(QStringLiteral("Folian.cfg")); }

QFont Settings::contentsFont() const
{
    QFont f;
    if (!string(Key::ContFontName).isEmpty())
        f.setFamily(string(Key::ContFontName));
    // A size of 0 or less keeps the QFont default size.
    if (integer(Key::ContFontSize) > 0)
        f.setPointSize(integer(Key::ContFontSize));
    applyStyleLetters(f, string(Key::ContFontStyle));
    return f;
}

void Settings::setContentsFont(const QFont& f)
{
    setString(Key::ContFontName, f.family());
    // A font sized in pixels reports pointSize -1, so the stored size is kept.
    if (f.pointSize() > 0)
        setInteger(Key::ContFontSize, f.pointSize());
    setString(Key::ContFontStyle, styleLetters(f));
}

QString Settings::catalogPassword() const
{
    const QString stored = string(Key::CatalogPassword);
    if (!stored.isEmpty())
        return stored;
    // A stored password comes first, then one set by setBuiltInCatalogPassword, then
    // defaultCataloguePassword().
    return builtInPasswordOverride().isEmpty() ? defaultCataloguePassword() : builtInPasswordOverride();
}

void Settings::setBuiltInCatalogPassword(const QString& password) { builtInPasswordOverride() = password; }

QColor Settings::fromBgr(int bgr)
{
    // For example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int Settings::toBgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QString Settings::styleLetters(const QFont& f)
{
    QString s;
    if (f.bold())
        s += u'B';
    if (f.italic())
        s += u'I';
    if (f.underline())
        s += u'U';
    if (f.strikeOut())
        s += u'S';
    return s;
}

void Settings::applyStyleLetters(QFont& f, const QString& letters)
{
    // The letters may come in any case and order. Each missing letter turns its style off, so an
    // empty string gives a plain font.
    const QString l = letters.toUpper();
    f.setBold(l.contains(u'B'));
    f.setItalic(l.contains(u'I'));
    f.setUnderline(l.contains(u'U'));
    f.setStrikeOut(l.contains(u'S'));
}

void Settings::setRecentFiles(const QStringList& files)
{
    // Longer lists are cut to RecentCount and shorter ones padded with empty strings, so the
    // comparison below matches the stored form.
    QStringList list = files.mid(0, RecentCount);
    while (list.size() < RecentCount)
        list << QString();
    if (list == recent_)
        return;
    recent_ = list;
    Q_EMIT recentFilesChanged();
}

void Settings::addRecentFile(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList list = recent_;
    // The path is prepended without looking for it elsewhere in the list, and the last entry falls
    // off at RecentCount.
    list.prepend(path);
    setRecentFiles(list);
}

void Settings::removeRecentFile(const QString& path)
{
    // The entry that names exactly this file (paths compared as the file
    // system does: case matters here).
    QStringList list = recent_;
    const QString wanted = QDir::cleanPath(path);
    // Only the first matching entry is removed, and setRecentFiles pads the list back to full
    // length.
    for (int i = 0; i < list.size(); ++i)
        if (!list[i].isEmpty() && QDir::cleanPath(list[i]) == wanted) {
            list.removeAt(i);
            break;
        }
    setRecentFiles(list);
}

void Settings::clearRecentFiles() { setRecentFiles({}); }

void Settings::deleteObsoleteRecentFiles()
{
    QStringList kept;
    for (const QString& p : recent_)
        if (!p.isEmpty() && QFileInfo::exists(p))
            kept << p;
    setRecentFiles(kept);
}

bool Settings::hasRecentFiles() const
{
    return std::any_of(recent_.begin(), recent_.end(), [](const QString& p) { return !p.isEmpty(); });
}

bool Settings::writeRecentFiles()
{
    auto store = openStore();
    store->beginGroup(QString::fromLatin1(kRecentGroup));
    CaseFreeStore g(*store);
    for (int i = 0; i < RecentCount; ++i)
        g.set(QStringLiteral("PO%1").arg(i), recent_.value(i));
    store->endGroup();
    store->sync();
    return store->status() == QSettings::NoError;
}

QVariant Settings::groupValue(const QString& group, const QString& name, const QVariant& def) const
{
    auto store = openStore();
    store->beginGroup(group);
    CaseFreeStore g(*store);
    // This reads straight from the store each time, not from the values read() loaded, and gives
    // def when the name is absent.
    return g.get(name).value_or(def);
}

void Settings::setGroupValue(const QString& group, const QString& name, const QVariant& v)
{
    auto store = openStore();
    store->beginGroup(group);
    CaseFreeStore g(*store);
    g.set(name, v);
    store->endGroup();
    store->sync();
}

std::optional<Settings::LastBranch> Settings::lastBranch(const QString& cataloguePath) const
{
    IniFile ini(configFile());
    if (!ini.load())
        return std::nullopt;
    // Catalogue paths are keyed in lower case, so paths that differ only in case share one entry.
    const auto v = ini.value(QString::fromLatin1(kLastBranches), cataloguePath.toLower());
    if (!v)
        return std::nullopt;
    const qsizetype semi = v->indexOf(u';');
    bool ok1 = false, ok2 = false;
    LastBranch b;
    // The value has the form cID;caret. For example, "42;17" gives cID 42 and caret 17, while "42"
    // alone gives caret 0.
    b.cID = v->left(semi < 0 ? v->size() : semi).trimmed().toInt(&ok1);
    b.caret = semi < 0 ? 0 : v->mid(semi + 1).trimmed().toInt(&ok2);
    // If either part is not a number, there is no last branch.
    if (!ok1 || (semi >= 0 && !ok2))
        return std::nullopt;
    return b;
}

bool Settings::setLastBranch(const QString& cataloguePath, LastBranch b)
{
    // The config folder is created first so the config file can live there. If load fails, the
    // result is false and nothing is written.
    QDir().mkpath(configFolder());
    IniFile ini(configFile());
    if (!ini.load())
        return false;
    ini.setValue(QString::fromLatin1(kLastBranches), cataloguePath.toLower(),
                 QStringLiteral("%1;%2").arg(b.cID).arg(b.caret));
    return ini.save();
}

} // namespace folian
