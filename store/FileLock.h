#pragma once
// An advisory lock on a lock file (flock), released by the system when the
// process ends, however it ends.
//
// A holder of the exclusive lock may delete the lock file before it lets go
// (removeFile); whoever waited on the deleted file notices that the name now
// belongs to another file and locks that one instead, so two processes never
// both believe they hold the lock.  An exclusive holder writes its process
// id into the file, for whoever looks at a lock left in place.
#include <QString>

#include <chrono>

namespace folian {

class FileLock {
public:
    enum class Kind { Shared, Exclusive };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting; false when another process holds it in
    // a conflicting way, or the lock file cannot be made (errorString()).
    bool tryLock(const QString& path, Kind kind);
    // Takes the lock, waiting up to `wait` for another holder to let go.
    bool lock(const QString& path, Kind kind, std::chrono::milliseconds wait);

    bool isLocked() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Why the last attempt failed: empty when another process holds the lock,
    // else the system's reason.
    const QString& errorString() const { return error_; }

    // Deletes the lock file while the lock is still held (exclusive holders
    // only), then lets go.
    void removeFile();
    void unlock();

private:
    int fd_ = -1;
    QString path_;
    QString error_;
};

// Whether a process holds a lock on path (tried without waiting, and let go
// at once).  A file that cannot be opened counts as not held.
bool isLockHeld(const QString& path);

} // namespace folian
