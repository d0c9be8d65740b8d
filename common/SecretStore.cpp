/*
 * Keeps secrets by key, either in the desktop's secret service or in a file, and chooses between
 * the two. The file store reads and rewrites a whole file of key=value lines, one line per secret,
 * with backslash, CR and LF escaped, and narrows the file to its owner on every read. The desktop
 * store runs each QtKeychain job inside a local event loop that waits up to thirty seconds, and it
 * is only handed out after a probe read gets an answer. PreferredSecretStore writes to the desktop
 * store when it has one, and moves a secret it finds in the file over to it when read.
 */
#include "common/SecretStore.h"

#include "store/FileLayer.h"
#include "store/StoreError.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <sys/stat.h>

namespace folian {
namespace {

// A secret kept on one line: backslash, CR and LF written as escapes.
QByteArray encode(const QString& v)
{
    QByteArray out;
    for (const char c : v.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QString decode(const QByteArray& v)
{
    QByteArray out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // A byte other than a backslash is copied as it is, and so is a backslash that ends the
        // value.
        if (v.at(i) != '\\' || i + 1 == v.size()) {
            out += v.at(i);
            continue;
        }
        const char n = v.at(++i);
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return QString::fromUtf8(out);
}

QList<QPair<QString, QString>> readEntries(const QString& path)
{
    QList<QPair<QString, QString>> entries;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    // After encode a value holds no raw LF, so splitting the file at LF gives one entry per line.
    // A missing or unreadable file gives no entries.
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // eq > 0 skips lines with no '=' and lines with an empty key. The value is everything
        // after the first '='.
        if (eq > 0)
            entries.append({QString::fromUtf8(line.left(eq)), decode(line.mid(eq + 1))});
    }
    return entries;
}

bool writeEntries(const QString& path, const QList<QPair<QString, QString>>& entries)
{
    QByteArray text;
    for (const auto& [k, v] : entries)
        text += k.toUtf8() + '=' + encode(v) + '\n';
    try {
        // The folder is created first, since the secrets file may be the first thing in it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Made readable by the user alone before anything is written into it.
        fileops::writeAtomic(path, [&](QFileDevice& out) {
            if (!out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) || out.write(text) != text.size())
                throw StoreError(out.errorString());
        });
    } catch (const StoreError&) {
        // A failure to set the mode or to write every byte throws StoreError inside the writer,
        // and it ends here as false.
        return false;
    }
    return true;
}

// Runs a keychain job to its end; false when it failed or did not finish in
// time (no secret service answering).
bool runJob(QKeychain::Job& job)
{
    // The job lives on the caller's stack, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // If thirty seconds pass with no finished signal, the loop ends and the job counts as failed.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    job.start();
    // If finished was already emitted during start, exec is skipped, because a quit issued before
    // exec would not end the loop. User input is held back while waiting.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return finished;
}

class DesktopSecretStore final : public SecretStore {
public:
    explicit DesktopSecretStore(QString service) : service_(std::move(service)) {}

    // Whether a secret service answers: a read of a key nobody writes.
    bool answers()
    {
        QKeychain::ReadPasswordJob job(service_);
        // EntryNotFound still counts as an answer, because only a service that replies can report
        // that a key is absent.
        job.setKey(QStringLiteral("probe"));
        // No insecure fallback is allowed, so a failure here means no secret service, and
        // openDesktopSecretStore returns nullptr.
        job.setInsecureFallback(false);
        return runJob(job)
            && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }
    std::optional<QString> read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(service_);
        job.setKey(key);
        job.setInsecureFallback(false);
        if (!runJob(job) || job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }
    bool write(const QString& key, const QString& value) override
    {
        QKeychain::WritePasswordJob job(service_);
        job.setKey(key);
        job.setInsecureFallback(false);
        job.setTextData(value);
        return runJob(job) && job.error() == QKeychain::NoError;
    }
    bool remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(service_);
        job.setKey(key);
        job.setInsecureFallback(false);
        // Removing a key that was never kept succeeds.
        return runJob(job) && (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }

private:
    QString service_;
};

} // namespace

std::optional<QString> FileSecretStore::read(const QString& key)
{
    // A file others may read is narrowed first; its secret was exposed, but
    // is not left so.
    struct stat st {};
    const QByteArray p = QFile::encodeName(path_);
    // The 077 mode bits are the group and other rights. For example, 0644 & 077 is 044, so such a
    // file is set to 0600 before it is read. A missing file fails stat and is left alone.
    if (::stat(p.constData(), &st) == 0 && (st.st_mode & 077))
        ::chmod(p.constData(), 0600);
    for (const auto& [k, v] : readEntries(path_))
        if (k == key)
            return v;
    return std::nullopt;
}

bool FileSecretStore::write(const QString& key, const QString& value)
{
    auto entries = readEntries(path_);
    // Every earlier entry for the key is dropped before the new one is appended, so each key
    // appears once, at the end.
    entries.removeIf([&](const auto& e) { return e.first == key; });
    entries.append({key, value});
    return writeEntries(path_, entries);
}

bool FileSecretStore::remove(const QString& key)
{
    auto entries = readEntries(path_);
    // With no entry for the key there is nothing to write, and the removal succeeds.
    if (entries.removeIf([&](const auto& e) { return e.first == key; }) == 0)
        return true;
    if (entries.isEmpty())
        return !QFileInfo::exists(path_) || QFile::remove(path_);
    return writeEntries(path_, entries);
}

std::unique_ptr<SecretStore> openDesktopSecretStore(const QString& service)
{
    auto store = std::make_unique<DesktopSecretStore>(service);
    // When no service replies, the probe can hold the caller for up to thirty seconds.
    if (!store->answers())
        return nullptr;
    return store;
}

PreferredSecretStore::PreferredSecretStore(std::unique_ptr<SecretStore> desktop, QString fallbackFile)
    : desktop_(std::move(desktop)), file_(std::move(fallbackFile))
{
}

std::optional<QString> PreferredSecretStore::read(const QString& key)
{
    if (desktop_) {
        if (auto v = desktop_->read(key))
            return v;
        // Kept in the file while no secret service answered: it moves.
        if (auto v = file_.read(key)) {
            if (desktop_->write(key, *v))
                file_.remove(key);
            return v;
        }
        return std::nullopt;
    }
    return file_.read(key);
}

bool PreferredSecretStore::write(const QString& key, const QString& value)
{
    // The file copy is dropped only after the desktop store has kept the value. If the desktop
    // write fails, the value goes to the file instead.
    if (desktop_ && desktop_->write(key, value)) {
        file_.remove(key);
        return true;
    }
    return file_.write(key, value);
}

bool PreferredSecretStore::remove(const QString& key)
{
    // Both stores are cleared even when the first fails, and the result is true only if both
    // succeeded. Without a desktop store, only the file counts.
    const bool a = !desktop_ || desktop_->remove(key);
    const bool b = file_.remove(key);
    return a && b;
}

} // namespace folian
