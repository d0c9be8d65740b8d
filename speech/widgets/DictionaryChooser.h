#pragma once
// Choosing a dictionary file (".dic"), behind a seam: tests queue the
// answers so that no modal file dialog is shown.
#include <QQueue>
#include <QString>

#include <optional>

class QWidget;

namespace folian::speech {

class DictionaryChooser {
public:
    // A file to write to (a new name allowed, no overwrite question);
    // nothing when cancelled.
    static std::optional<QString> forWriting(QWidget* parent, const QString& title, const QString& start);
    // An existing file to read.
    static std::optional<QString> forReading(QWidget* parent, const QString& title, const QString& start);

    // Test seam: the next choices take these answers in order (nullopt: cancel).
    static void queueAnswer(const std::optional<QString>& answer);
    static void clearAnswers();
};

} // namespace folian::speech
