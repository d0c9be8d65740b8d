/*
 * Carries out the file layer's disk steps: atomic writes through a ".part~" file that is flushed
 * and renamed over its target, copies and hard links built on that, folder flushes, private
 * folders, and queries for a file's identity, link count and digest. Every step that changes the
 * disk first goes through step(), which calls the process-wide fault hook, so a test can throw
 * InjectedFault exactly there. Those faults are rethrown untouched and leave the temporary file
 * behind as a crash would; other failures remove it. The hook and the flush switch are
 * function-local statics that every call shares.
 */
#include "FileLayer.h"

#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folian {

// Gives the word used in InjectedFault's message; a value outside the enumerators falls through
// the switch to "?".
const char* fileStepName(FileStep step)
{
    switch (step) {
    case FileStep::Create: return "create";
    case FileStep::Write: return "write";
    case FileStep::Sync: return "sync";
    case FileStep::Rename: return "rename";
    case FileStep::Remove: return "remove";
    case FileStep::SyncDir: return "syncdir";
    case FileStep::Commit: return "commit";
    }
    return "?";
}

InjectedFault::InjectedFault(FileStep s, const QString& p)
    : std::runtime_error(std::string("injected fault at ") + fileStepName(s) + " " + p.toStdString()),
      step(s), path(p)
{
}

namespace fileops {
namespace {

// A function-local static, so it exists on first use; setFaultHook replaces it and step() reads
// it.
FaultHook& hook()
{
    static FaultHook h;
    return h;
}

// An empty hook does nothing; a hook that throws stops the caller before it touches the disk.
void step(FileStep s, const QString& path)
{
    if (hook())
        hook()(s, path);
}

// On by default; with it off, syncFile and syncDir skip only the fsync calls.
bool& diskFlushes()
{
    static bool on = true;
    return on;
}

QString sysError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Qt's buffer is flushed to the descriptor first, so that fsync covers everything written through
// the QFileDevice.
void syncFile(QFileDevice& f, const QString& path)
{
    if (!f.flush())
        throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(path, f.errorString()));
    if (diskFlushes() && ::fsync(f.handle()) != 0)
        throw StoreError(QStringLiteral("Cannot flush \"%1\" to disk: %2").arg(path, sysError()));
}

} // namespace

void setDiskFlushes(bool on) { diskFlushes() = on; }

FaultHook setFaultHook(FaultHook h)
{
    // The old hook is moved out before the new one is stored, so the caller gets it back whole.
    FaultHook previous = std::move(hook());
    hook() = std::move(h);
    return previous;
}

void pump(QIODevice& in, QIODevice& out, const QString& what)
{
    auto* inFile = qobject_cast<QFileDevice*>(&in);
    auto* outFile = qobject_cast<QFileDevice*>(&out);
    const QString target = outFile ? outFile->fileName() : what;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    // Files are copied with the system's own calls, so a failure carries the
    // system's reason (a buffered device often has none to give).
    if (inFile && outFile && inFile->handle() >= 0 && outFile->handle() >= 0 && outFile->flush()) {
        // outFile was flushed in the condition above, so raw writes on its descriptor follow
        // whatever Qt had buffered.
        const int from = inFile->handle(), to = outFile->handle();
        // A seekable input's descriptor offset is set to Qt's position, since Qt may have read
        // ahead; a pipe has no position to set.
        if (!inFile->isSequential())
            ::lseek(from, inFile->pos(), SEEK_SET);
        ::lseek(to, outFile->pos(), SEEK_SET);
        for (;;) {
            const ssize_t n = ::read(from, buffer.data(), size_t(buffer.size()));
            // A read interrupted by a signal is retried rather than taken as an error.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(inFile->fileName(), sysError()));
            if (n == 0)
                break;
            // Handles short writes: for example, n = 65536 and a write of 40000 leaves 25536
            // bytes, which are written from offset 40000.
            for (ssize_t done = 0; done < n;) {
                const ssize_t w = ::write(to, buffer.constData() + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                // A write that returns 0 is treated as a failure, so the loop cannot spin forever.
                if (w <= 0)
                    throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(target, w < 0 ? sysError() : QStringLiteral("nothing written")));
                done += w;
            }
        }
        // Brings QFile's position level with the descriptor's, so later writes through Qt go after
        // the copied data.
        outFile->seek(::lseek(to, 0, SEEK_CUR));
        return;
    }
    // Fallback for devices without usable descriptors: any short write is a failure.
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(what, in.errorString()));
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
    }
}

void writeAtomic(const QString& path, const std::function<void(QFileDevice& out)>& producer, Sync sync)
{
    // For example, "cat.idx" is written as "cat.idx.part~".
    const QString part = path + QLatin1String(kPartSuffix);
    step(FileStep::Create, part);
    // Truncate overwrites a ".part~" left by an earlier interrupted run.
    QFile out(part);
    // Unbuffered, so a failed write reports the system's reason at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("Cannot create \"%1\": %2").arg(part, out.errorString()));
    try {
        step(FileStep::Write, part);
        producer(out);
        step(FileStep::Sync, part);
        // With Sync::None the data reaches the system but is not forced to the disk before the
        // rename.
        if (sync == Sync::Durable)
            syncFile(out, part);
        else if (!out.flush())
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(part, out.errorString()));
        out.close();
    } catch (const InjectedFault&) {
        throw; // a simulated crash leaves the temporary file behind, as a real one would
    } catch (...) {
        out.close();
        QFile::remove(part);
        throw;
    }
    // A failed rename removes the temporary file; path keeps its old contents.
    try {
        renameReplace(part, path, sync);
    } catch (const InjectedFault&) {
        throw;
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

void writeAtomic(const QString& path, const QByteArray& data, Sync sync)
{
    // A short write counts as a failure.
    writeAtomic(path, [&](QFileDevice& out) {
        if (out.write(data) != data.size())
            throw StoreError(QStringLiteral("Cannot write \"%1\": %2").arg(path, out.errorString()));
    }, sync);
}

void copyAtomic(const QString& src, const QString& dst, Sync sync)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, in.errorString()));
    writeAtomic(dst, [&](QFileDevice& out) {
        // The kernel copies (or shares) the data itself where it can.
        bool kernelCopy = true;
        for (;;) {
            // Null offsets make each call advance both descriptors, up to 1 GiB at a time, until
            // the call returns 0 at the end of src.
            const ssize_t n = ::copy_file_range(in.handle(), nullptr, out.handle(), nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between these two files, so the copy falls
            // back to reading and writing.
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF) {
                kernelCopy = false;
                break;
            }
            throw StoreError(QStringLiteral("Cannot copy \"%1\" to \"%2\": %3").arg(src, out.fileName(), sysError()));
        }
        // The kernel may have written part of the file before failing, so both files are rewound
        // and out is emptied before pump copies everything.
        if (!kernelCopy) {
            in.seek(0);
            out.seek(0);
            out.resize(0);
            pump(in, out, src);
        }
    }, sync);
}

void linkOrCopy(const QString& src, const QString& dst, Sync sync)
{
    const QString part = dst + QLatin1String(kPartSuffix);
    // A leftover ".part~" would make link() fail with EEXIST.
    QFile::remove(part);
    step(FileStep::Create, part);
    // The ".part~" name shares src's inode, so after the rename src has one more name; any link
    // failure, such as across devices, takes the copying path.
    if (::link(QFile::encodeName(src).constData(), QFile::encodeName(part).constData()) == 0) {
        try {
            renameReplace(part, dst, sync);
        } catch (const InjectedFault&) {
            throw;
        } catch (...) {
            QFile::remove(part);
            throw;
        }
        return;
    }
    copyAtomic(src, dst, sync);
}

void linkOrCopyFlushed(const QString& src, const QString& dst)
{
    // Opening read-only is enough for fsync, which flushes data that another writer left in the
    // system's cache.
    QFile f(src);
    if (!f.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("Cannot read \"%1\": %2").arg(src, f.errorString()));
    step(FileStep::Sync, src);
    syncFile(f, src);
    f.close();
    linkOrCopy(src, dst, Sync::Durable);
}

void renameReplace(const QString& from, const QString& to, Sync sync)
{
    // The hook sees the destination path, not the temporary one.
    step(FileStep::Rename, to);
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::rename(a.constData(), b.constData()) != 0)
        throw StoreError(QStringLiteral("Cannot rename \"%1\" to \"%2\": %3").arg(from, to, sysError()));
    // Flushing the folder makes the rename itself survive a crash.
    if (sync == Sync::Durable)
        syncDir(QFileInfo(to).absolutePath());
}

bool removeFile(const QString& path)
{
    QFileInfo info(path);
    // A dangling symbolic link does not "exist" but is still removed; nothing at path counts as
    // success.
    if (!info.exists() && !info.isSymLink())
        return true;
    step(FileStep::Remove, path);
    return QFile::remove(path);
}

void syncDir(const QString& folder)
{
    step(FileStep::SyncDir, folder);
    // The hook has already run, so tests with flushes off see the same steps.
    if (!diskFlushes())
        return;
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // nothing to flush (or a file system without folder handles)
    ::fsync(fd);
    ::close(fd);
}

void makePrivateFolder(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    // lstat does not follow links, so a symbolic link at folder fails the S_ISDIR check below.
    if (::lstat(path.constData(), &st) != 0) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (!QDir().mkpath(parent))
            throw StoreError(QStringLiteral("Cannot create the folder \"%1\".").arg(parent));
        // EEXIST is accepted when another process created the folder after the lstat; the second
        // lstat then checks whatever is there.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            throw StoreError(QStringLiteral("Cannot create the folder \"%1\": %2").arg(folder, sysError()));
        if (::lstat(path.constData(), &st) != 0)
            throw StoreError(QStringLiteral("Cannot create the folder \"%1\": %2").arg(folder, sysError()));
    }
    if (!S_ISDIR(st.st_mode))
        throw StoreError(QStringLiteral("\"%1\" is not a folder.").arg(folder));
    // The owner must be the effective user, so that the 0700 mode keeps the folder to that user.
    if (st.st_uid != ::geteuid())
        throw StoreError(QStringLiteral("The folder \"%1\" belongs to another user; the working copies need a "
                                        "folder of your own.").arg(folder));
    // The mask includes the setuid, setgid and sticky bits: for example, 0755 or 02700 are
    // narrowed to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        throw StoreError(QStringLiteral("Cannot make the folder \"%1\" private: %2").arg(folder, sysError()));
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    // The modification time is in nanoseconds: 10 s and 5 ns give 10000000005.
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                        qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

int linkCount(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return int(st.st_nlink);
}

void faultPoint(FileStep s, const QString& path) { step(s, path); }

bool diskFlushesOn() { return diskFlushes(); }

std::optional<FileDigest> digestFile(const QString& path)
{
    // The static makes sodium_init run once per process; its result is not checked.
    static const int sodium = sodium_init();
    Q_UNUSED(sodium);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    crypto_generichash_state st;
    // No key and a 32-byte output, matching the hash size in FileDigest.
    crypto_generichash_init(&st, nullptr, 0, 32);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    FileDigest d;
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        // A read error gives nullopt rather than a digest of part of the file.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        // size counts only the bytes that went into the hash.
        d.size += n;
        crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(buffer.constData()),
                                  static_cast<unsigned long long>(n));
    }
    d.hash.resize(32);
    crypto_generichash_final(&st, reinterpret_cast<unsigned char*>(d.hash.data()), 32);
    return d;
}

bool copyModeAndGroup(const QString& reference, const QString& target)
{
    struct stat ref {};
    if (::stat(QFile::encodeName(reference).constData(), &ref) != 0)
        return false;
    const QByteArray t = QFile::encodeName(target);
    struct stat cur {};
    if (::stat(t.constData(), &cur) != 0)
        return false;
    // The group first: changing it may clear the set-group bit.
    if (cur.st_gid != ref.st_gid && ::chown(t.constData(), uid_t(-1), ref.st_gid) != 0) {
        // Only a member of the group may give it; the mode is kept anyway.
    }
    // The mode is set after the group change; the result reports only whether chmod succeeded.
    return ::chmod(t.constData(), ref.st_mode & 07777) == 0;
}

} // namespace fileops
} // namespace folian
