/*
 * Shows Qt file and folder dialogs, unless answers have been queued, in which case each call takes
 * the next queued answer in FIFO order and no dialog appears. A queued entry is either a
 * FileChoice or nullopt, which stands for Cancel. Every call is counted whether it is answered
 * from the queue or by a dialog, and clearQueuedAnswers empties the queue and resets the count
 * together.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace folian {
namespace {

QQueue<std::optional<FileChoice>>& queued()
{
    static QQueue<std::optional<FileChoice>> q;
    return q;
}
int asked = 0;

// The outer optional says whether a queued answer existed; the inner one is that answer, where
// nullopt means Cancel.
std::optional<std::optional<FileChoice>> takeQueued()
{
    ++asked;
    if (queued().isEmpty())
        return std::nullopt;
    return queued().dequeue();
}

std::optional<FileChoice> run(QFileDialog& d, const QStringList& filters, int selectedFilter)
{
    d.setNameFilters(filters);
    // An index outside the filter list leaves Qt's default filter selected.
    if (selectedFilter >= 0 && selectedFilter < filters.size())
        d.selectNameFilter(filters.at(selectedFilter));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    // filterIndex becomes -1 if the selected filter text is not found in the list.
    return FileChoice{d.selectedFiles().first(), int(filters.indexOf(d.selectedNameFilter()))};
}

} // namespace

std::optional<FileChoice> FileDialogs::open(QWidget* parent, const QString& title, const QString& folder,
                                            const QStringList& filters, int selectedFilter)
{
    if (auto q = takeQueued())
        return *q;
    QFileDialog d(parent, title, folder);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    return run(d, filters, selectedFilter);
}

std::optional<FileChoice> FileDialogs::save(QWidget* parent, const QString& title, const QString& startPath,
                                            const QStringList& filters, int selectedFilter,
                                            const QString& defaultSuffix)
{
    if (auto q = takeQueued())
        return *q;
    QFileDialog d(parent, title);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The callers ask about overwriting themselves, in their own words.
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.selectFile(startPath);
    if (!defaultSuffix.isEmpty())
        d.setDefaultSuffix(defaultSuffix);
    return run(d, filters, selectedFilter);
}

std::optional<QString> FileDialogs::folder(QWidget* parent, const QString& title, const QString& start)
{
    if (auto q = takeQueued())
        return *q ? std::optional<QString>((*q)->path) : std::nullopt;
    const QString d = QFileDialog::getExistingDirectory(parent, title, start);
    // getExistingDirectory returns an empty string on cancel, which is mapped to nullopt.
    if (d.isEmpty())
        return std::nullopt;
    return d;
}

void FileDialogs::setNextFileName(const QString& path, int filterIndex)
{
    queued().enqueue(FileChoice{path, filterIndex});
}

void FileDialogs::setNextCancel() { queued().enqueue(std::nullopt); }
bool FileDialogs::hasQueuedAnswers() { return !queued().isEmpty(); }
void FileDialogs::clearQueuedAnswers()
{
    queued().clear();
    asked = 0;
}
int FileDialogs::askedCount() { return asked; }

} // namespace folian
