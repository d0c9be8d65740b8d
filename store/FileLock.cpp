#include "FileLock.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folian {
namespace {

// The lock file still carries the name it was opened by: no holder deleted
// it between our open and our lock.
bool stillNamed(int fd, const QByteArray& path)
{
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileLock::~FileLock() { unlock(); }

FileLock::FileLock(FileLock&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)), error_(std::move(o.error_))
{
    o.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& o) noexcept
{
    if (this != &o) {
        unlock();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        error_ = std::move(o.error_);
        o.fd_ = -1;
    }
    return *this;
}

bool FileLock::tryLock(const QString& path, Kind kind)
{
    unlock();
    error_.clear();
    const QByteArray name = QFile::encodeName(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Readable by others, so whoever shares the folder can wait on it
        // (a lock needs no write access; the process id is only a note).
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0 && errno == EACCES)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            error_ = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::flock(fd, (kind == Kind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                error_ = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (!stillNamed(fd, name)) {
            ::close(fd); // its holder deleted it: the name is another file now
            continue;
        }
        fd_ = fd;
        path_ = path;
        if (kind == Kind::Exclusive) {
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(fd_, 0) == 0 && ::write(fd_, pid.constData(), size_t(pid.size())) < 0) {
                // The process id is only a note for people; the lock holds without it.
            }
        }
        return true;
    }
    error_ = QStringLiteral("the lock file keeps being replaced");
    return false;
}

bool FileLock::lock(const QString& path, Kind kind, std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (tryLock(path, kind))
            return true;
        if (!error_.isEmpty() || std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(20);
    }
}

void FileLock::removeFile()
{
    if (fd_ >= 0 && stillNamed(fd_, QFile::encodeName(path_)))
        ::unlink(QFile::encodeName(path_).constData());
    unlock();
}

void FileLock::unlock()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool isLockHeld(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace folian
