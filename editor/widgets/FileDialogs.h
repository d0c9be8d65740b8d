#pragma once
// File choosers used by the editor's commands.  Tests queue the next answers
// (setNextFileName / setNextCancel) so no modal dialog is ever shown by them.
#include <QQueue>
#include <QString>
#include <optional>

class QWidget;

namespace folian {

struct FileChoice {
    QString path;
    int filterIndex = 0; // 0-based index of the chosen filter entry
};

class FileDialogs {
public:
    // Returns nullopt when the user cancels.
    static std::optional<FileChoice> open(QWidget* parent, const QString& title, const QString& folder,
                                          const QStringList& filters, int selectedFilter = 0);
    static std::optional<FileChoice> save(QWidget* parent, const QString& title, const QString& startPath,
                                          const QStringList& filters, int selectedFilter = 0,
                                          const QString& defaultSuffix = {});
    static std::optional<QString> folder(QWidget* parent, const QString& title, const QString& start);

    // Test seam: the next dialogs take these answers in order instead of showing.
    static void setNextFileName(const QString& path, int filterIndex = 0);
    static void setNextCancel();
    static bool hasQueuedAnswers();
    static void clearQueuedAnswers();
    // How many dialogs were asked for since the last clear (tests assert on it).
    static int askedCount();
};

} // namespace folian
