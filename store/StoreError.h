#pragma once
// The exception the store and the tree model throw for every failure that
// the command boundary turns into a message: missing or damaged files, a
// wrong password, a field value that does not fit, an SQL error.
#include <QString>
#include <stdexcept>

namespace folian {

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

// Thrown when the user declines to give a password the catalogue needs.
class PasswordCancelled : public StoreError {
public:
    using StoreError::StoreError;
};

// Thrown when the user stops long work with Cancel: the work has undone
// what it did, and the command ends without a message.
class WorkCancelled : public StoreError {
public:
    WorkCancelled() : StoreError(QStringLiteral("Cancelled.")) {}
};

} // namespace folian
