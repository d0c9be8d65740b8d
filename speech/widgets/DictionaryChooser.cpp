/*
 * Wraps the Qt file dialogs for .dic files and maps a cancelled dialog's empty path to nullopt.
 * Both choosers first take the oldest answer queued through queueAnswer, from one queue they
 * share. They show a dialog only when that queue is empty.
 */
#include "DictionaryChooser.h"

#include <QFileDialog>

namespace folian::speech {
namespace {

QQueue<std::optional<QString>>& answers()
{
    // The queue is a function-local static, so it lasts for the whole program until clearAnswers
    // empties it.
    static QQueue<std::optional<QString>> q;
    return q;
}

const QString kFilter = QStringLiteral("Dictionaries (*.dic)");

std::optional<QString> fromDialog(const QString& path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

std::optional<QString> DictionaryChooser::forWriting(QWidget* parent, const QString& title, const QString& start)
{
    if (!answers().isEmpty())
        return answers().dequeue();
    return fromDialog(QFileDialog::getSaveFileName(parent, title, start, kFilter, nullptr,
                                                   QFileDialog::DontConfirmOverwrite));
}

std::optional<QString> DictionaryChooser::forReading(QWidget* parent, const QString& title, const QString& start)
{
    if (!answers().isEmpty())
        return answers().dequeue();
    return fromDialog(QFileDialog::getOpenFileName(parent, title, start, kFilter));
}

void DictionaryChooser::queueAnswer(const std::optional<QString>& answer) { answers().enqueue(answer); }
void DictionaryChooser::clearAnswers() { answers().clear(); }

} // namespace folian::speech
