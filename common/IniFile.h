#pragma once
// A plain INI file kept as written: sections and keys in their order, keys
// matched without regard to case, values taken verbatim after the last '='
// (keys may hold any character but '=' at their end and line breaks).  Saving
// replaces the file atomically.  Used for Folian.cfg, whose keys are file
// paths and would be mangled by QSettings' key escaping.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace folian {

class IniFile {
public:
    explicit IniFile(QString path) : path_(std::move(path)) {}

    // A missing file loads as empty; an unreadable one returns false.
    bool load();
    bool save() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);
    QStringList keys(const QString& section) const;
    QStringList sections() const;
    const QString& path() const { return path_; }

private:
    struct Entry {
        QString key, value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;

    QString path_;
    std::vector<Section> sections_;
};

} // namespace folian
