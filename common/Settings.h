#pragma once
// The one place the editor's (and the viewer's) settings live.
//
// Values are kept in memory: read once at start-up (read()) and written once
// at exit (write()).  The persistent store is QSettings in the native format
// under organisation "Haldor", application "FoliAn"; the recent-files list and
// the speech values are its groups "PrevOpen" and "TTS".  The last selected
// branch of every catalogue lives in the INI file Folian.cfg (section
// "LastBranches") in the folder of PlaceConfigFile.
//
// Tests construct a Settings on Locations::inFolder(tempDir) so nothing of the
// user's is read or written.
#include "common/SettingsTable.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace folian {
class SecretStore;
}

namespace folian {

class Settings : public QObject {
    Q_OBJECT
public:
    enum class Key {
#define X(name, type, guard, first) name,
        FOLIAN_SETTINGS_TABLE
#undef X
        Count_
    };
    enum class Type { Bool, Int, String, Colour };
    enum class Guard { Always, IfPresent, Toolbar, ToolbarTop, Never };

    struct Definition {
        Key key;
        const char* name;
        Type type;
        Guard guard;
        QVariant firstRun;
    };

    // Where the stores are.  Empty registryFile means the native QSettings
    // location of "Haldor"/"FoliAn".
    struct Locations {
        QString registryFile;
        QString programFolder;       // the executable's folder (tutorial, language files)
        QString defaultTempDir;      // working folder when TempDir is empty
        QString defaultConfigFolder; // folder of Folian.cfg when PlaceConfigFile is empty
        // Where the catalogue password the user chose is kept: the desktop's
        // secret store when desktopSecrets is set and one answers, else this
        // file (mode 0600).  Never in the settings file.
        QString secretsFile;
        bool desktopSecrets = false;

        static Locations native();
        static Locations inFolder(const QString& root);
    };

    explicit Settings(Locations where = Locations::native(), QObject* parent = nullptr);
    ~Settings() override;

    static const Definition& definition(Key k);
    static std::optional<Key> keyByName(const QString& name); // case-insensitive
    static constexpr int count() { return int(Key::Count_); }

    const Locations& locations() const { return where_; }

    // Start-up reading.  Returns false (and sets firstRun()) when a value that
    // must exist was missing; values not read keep their first-run values.
    bool read();
    bool firstRun() const { return firstRun_; }
    // Exit writing of every value; the running version is passed so that
    // UEVers is written only when it changed.  Returns false when the store
    // could not be written (the caller must then not discard anything).
    bool write(const QString& runningVersion = {});

    // Typed access.  Setting a value of the wrong type is a programming error
    // (asserted); numbers are clamped into their valid ranges.
    bool boolean(Key k) const;
    int integer(Key k) const;
    QString string(Key k) const;
    QColor colour(Key k) const;
    QVariant value(Key k) const { return values_[size_t(k)]; }
    void setBoolean(Key k, bool v);
    void setInteger(Key k, int v);
    void setString(Key k, const QString& v);
    void setColour(Key k, const QColor& c);
    void setValue(Key k, const QVariant& v);
    void resetToFirstRun();

    // Convenience for values used in several places.
    QString tempDir() const;          // the working folder, never empty
    QString configFolder() const;     // folder of Folian.cfg, never empty
    QString configFile() const;       // full path of Folian.cfg
    QFont contentsFont() const;       // font of both tree views
    void setContentsFont(const QFont& f);
    QColor contentsFontColour() const { return colour(Key::ContFontColor); }
    // The password every encrypted catalogue is created with: the stored
    // CatalogPassword, else the built-in catalogue password.  The stored one
    // lives in the secret store (SecretStore), not in the settings file; one
    // found there from an earlier version moves at the next write().
    QString catalogPassword() const;
    // Tests replace the built-in password (an empty one restores it).
    static void setBuiltInCatalogPassword(const QString& password);

    // Colours are stored as integers 0x00BBGGRR.
    static QColor fromBgr(int bgr);
    static int toBgr(const QColor& c);
    // Font style letters "B", "I", "U", "S".
    static QString styleLetters(const QFont& f);
    static void applyStyleLetters(QFont& f, const QString& letters);

    // Recent-files list (group "PrevOpen", "PO0".."PO8"); empty entries are hidden.
    static constexpr int RecentCount = 9;
    QStringList recentFiles() const { return recent_; }
    void setRecentFiles(const QStringList& files); // padded/cut to nine
    // A closed catalogue goes to the top; the last entry falls off.
    void addRecentFile(const QString& path);
    // An opened catalogue leaves the list; later entries move up.
    void removeRecentFile(const QString& path);
    void clearRecentFiles();
    // Keeps, in their order, the entries whose file still exists.
    void deleteObsoleteRecentFiles();
    bool hasRecentFiles() const;
    bool writeRecentFiles();

    // Any value of a sub-group ("TTS").  Read and written straight through.
    QVariant groupValue(const QString& group, const QString& name, const QVariant& def = {}) const;
    void setGroupValue(const QString& group, const QString& name, const QVariant& v);

    // Last branch of a catalogue in Folian.cfg, section "LastBranches".  The
    // key is the catalogue's full path in lower case.  A missing or malformed
    // entry gives nothing.
    struct LastBranch {
        int cID = 0;
        int caret = 0;
    };
    std::optional<LastBranch> lastBranch(const QString& cataloguePath) const;
    bool setLastBranch(const QString& cataloguePath, LastBranch b);

Q_SIGNALS:
    void changed(folian::Settings::Key key);
    void recentFilesChanged();

private:
    std::unique_ptr<QSettings> openStore() const;
    SecretStore& secrets() const;
    void readRecentFiles(QSettings& s);

    Locations where_;
    mutable std::unique_ptr<SecretStore> secrets_;
    std::vector<QVariant> values_;
    QStringList recent_;
    bool firstRun_ = false;
};

} // namespace folian
