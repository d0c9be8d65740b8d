#pragma once
// Where a secret of the settings (the catalogue password the user chose) is
// kept instead of the settings file: the desktop's secret store (through
// QtKeychain) where one answers, else a file that only the user may read
// (mode 0600).
#include <QString>

#include <memory>
#include <optional>

namespace folian {

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // nullopt when nothing is kept under key.
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when the secret could not be kept.
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual bool remove(const QString& key) = 0;
};

// A file of "key=value" lines, created with mode 0600 (and narrowed to it
// when found wider), written atomically.
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString path) : path_(std::move(path)) {}
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;
    const QString& path() const { return path_; }

private:
    QString path_;
};

// The desktop's secret store under a service name; nullptr when none answers
// (no session bus, no secret service), so the caller falls back to a file.
std::unique_ptr<SecretStore> openDesktopSecretStore(const QString& service);

// The desktop's store when one answers, the file otherwise; a secret found in
// the file while the desktop's store answers moves there.
class PreferredSecretStore final : public SecretStore {
public:
    PreferredSecretStore(std::unique_ptr<SecretStore> desktop, QString fallbackFile);
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& value) override;
    bool remove(const QString& key) override;
    bool usesDesktopStore() const { return desktop_ != nullptr; }

private:
    std::unique_ptr<SecretStore> desktop_;
    FileSecretStore file_;
};

} // namespace folian
