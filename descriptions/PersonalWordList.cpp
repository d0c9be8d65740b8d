/*
 * Keeps the personal word list as a set in memory, mirrored to a UTF-8 file with one word a line.
 * Reading (readFile) and writing (writeFile) are private steps that load, add and remove combine:
 * add and remove re-read the file just before writing, so words another process saved in the
 * meantime are kept. Every step records its failure text in error_. The words are written back
 * sorted, and the write replaces the file only when it completes.
 */
#include "PersonalWordList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace folian::spelling {

PersonalWordList::PersonalWordList(QString path) : path_(std::move(path)) {}

QString PersonalWordList::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Haldor/FoliAn/personal-words.txt");
}

bool PersonalWordList::acceptable(const QString& word)
{
    // The word must already be trimmed and must not be blank. Its length is counted in UTF-16
    // units, so at most 100.
    return !word.trimmed().isEmpty() && word.size() <= kMaxWordLength && word == word.trimmed()
           && !word.contains(u'\n') && !word.contains(u'\r');
}

bool PersonalWordList::readFile(QSet<QString>& into)
{
    // Cleared first, so a successful read leaves no text from an earlier failure.
    error_.clear();
    QFile f(path_);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = f.errorString();
        return false;
    }
    // One byte past the limit is read, only to tell whether the file is longer than the limit;
    // only the first kMaxFileBytes are decoded.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    const QStringList lines = QString::fromUtf8(bytes.left(kMaxFileBytes)).split(u'\n');
    for (const QString& line : lines) {
        if (into.size() >= kMaxWords)
            break;
        // Trimming also strips the '\r' of lines that end in "\r\n".
        const QString word = line.trimmed();
        if (acceptable(word))
            into.insert(word);
    }
    // What was left unread would be lost by writing the list back.
    if (bytes.size() > kMaxFileBytes || into.size() >= kMaxWords) {
        error_ = QStringLiteral("%1 is too large to be changed here.").arg(path_);
        return false;
    }
    return true;
}

bool PersonalWordList::load()
{
    words_.clear();
    return readFile(words_);
}

QStringList PersonalWordList::words() const
{
    QStringList out(words_.cbegin(), words_.cend());
    // Sorting gives the file a stable order, whatever order the set holds the words in.
    std::sort(out.begin(), out.end());
    return out;
}

bool PersonalWordList::writeFile()
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        error_ = QStringLiteral("The folder of %1 could not be made.").arg(path_);
        return false;
    }
    // QSaveFile writes to a temporary file and renames it over the list only on commit, so a
    // failed write leaves the old file whole.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString& w : words())
        bytes += w.toUtf8() + '\n';
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        error_ = f.errorString();
        return false;
    }
    return true;
}

bool PersonalWordList::add(const QString& word)
{
    if (!acceptable(word)) {
        error_ = QStringLiteral("\"%1\" cannot be added to the personal word list.").arg(word);
        return false;
    }
    // The word goes into memory before the file is read, so it stays for this session even when
    // reading or writing fails.
    words_.insert(word);
    QSet<QString> onDisk;
    if (!readFile(onDisk))
        return false;
    words_.unite(onDisk);
    return writeFile();
}

bool PersonalWordList::remove(const QString& word)
{
    words_.remove(word);
    QSet<QString> onDisk;
    if (!readFile(onDisk))
        return false;
    onDisk.remove(word);
    // The list in memory becomes the file's words without this word, which also takes in words
    // other processes added.
    words_ = std::move(onDisk);
    return writeFile();
}

} // namespace folian::spelling
