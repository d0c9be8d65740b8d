/*
 * Carries out each Prompter request with a modal Qt dialog parented to parent(), either the window
 * that was set or else the active one. Every chooser returns nullopt when the user cancels, so a
 * cancel is kept apart from an accepted empty value. The progress window is the one object that
 * outlives its call: the caller holds it and calls step() often, and step() keeps the window's
 * events flowing and reports a cancel.
 */
#include "common/widgets/DialogPrompter.h"

#include "common/widgets/TfrmParol.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

namespace folian {
namespace {

// Maps an Answer to its message-box button; a value outside the enum gets NoButton.
QMessageBox::StandardButton toButton(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::NoButton;
}

// The progress window appears only when the work lasts longer than a
// moment, and then keeps every other window from input until it closes, so
// no command can start while the work runs.  Before it appears, user input
// waits in the queue.
class DialogProgressWindow final : public ProgressWindow {
public:
    // Range 0..0 starts the window as a busy indicator with no percentage. With auto-close and
    // auto-reset off, reaching the maximum neither hides nor resets the window, so only its
    // destruction closes it.
    DialogProgressWindow(const QString& text, QWidget* parent) : dialog_(parent)
    {
        dialog_.setObjectName(QStringLiteral("dlgProgress"));
        dialog_.setWindowTitle(QApplication::applicationDisplayName());
        dialog_.setLabelText(text);
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setMinimumDuration(kShowAfterMs);
        dialog_.setMinimumWidth(360);
        dialog_.setRange(0, 0);
        // Starts the timer that shows the window.
        dialog_.setValue(0);
        sinceEvents_.start();
    }

    // Updates and event processing run at most once every 30 ms, so calling this for every item
    // stays cheap. A negative total is treated as 0, which keeps the busy indicator. done is
    // clamped into range: with total 200 and done 250 the bar shows 200. Returns false once Cancel
    // has been pressed.
    bool step(int done, int total) override
    {
        if (sinceEvents_.elapsed() >= kEventsEveryMs) {
            const int maximum = std::max(total, 0);
            if (dialog_.maximum() != maximum)
                dialog_.setRange(0, maximum);
            if (maximum > 0 && done != dialog_.value())
                dialog_.setValue(std::clamp(done, 0, maximum));
            // Runs all events once the window is visible, because its Cancel button must respond;
            // before that, user input is left in the queue.
            QCoreApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents
                                                                : QEventLoop::ExcludeUserInputEvents);
            sinceEvents_.restart();
        }
        return !dialog_.wasCanceled();
    }

private:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kEventsEveryMs = 30;
    QProgressDialog dialog_;
    QElapsedTimer sinceEvents_;
};

} // namespace

// The window's parent is fixed here, from parent() at the time of the call.
std::unique_ptr<ProgressWindow> DialogPrompter::startProgress(const QString& text)
{
    return std::make_unique<DialogProgressWindow>(text, parent());
}

// May be null when no parent was set and no window is active.
QWidget* DialogPrompter::parent() const { return parent_ ? parent_ : QApplication::activeWindow(); }

// The answer given on Escape depends on the buttons: Ok alone gives Ok, Yes/No gives No, and the
// sets that include Cancel give Cancel.
Answer DialogPrompter::ask(const QString& text, Buttons buttons, Answer defaultAnswer)
{
    QMessageBox::StandardButtons set;
    Answer escape = Answer::Cancel;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        escape = Answer::Ok;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        escape = Answer::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, set, parent());
    box.setDefaultButton(toButton(defaultAnswer));
    box.setEscapeButton(toButton(escape));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Any other result from exec() is treated like Escape.
        return escape;
    }
}

// Severities other than Error and Warning are shown as information.
void DialogPrompter::message(const QString& text, Severity severity)
{
    const QMessageBox::Icon icon = severity == Severity::Error     ? QMessageBox::Critical
                                   : severity == Severity::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent());
    box.exec();
}

std::optional<QString> DialogPrompter::askPassword(const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent(), QApplication::applicationDisplayName(), text,
                                                QLineEdit::Password, QString(), &ok);
    // Cancel gives nullopt, while an accepted empty field gives an empty string.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> DialogPrompter::askText(const QString& caption, const QString& prompt,
                                               const QString& defaultText)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parent(), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<ProtectionChoice> DialogPrompter::askProtection(const ProtectionChoice& preset)
{
    TfrmParol d(preset, parent());
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.choice();
}

std::optional<FileChoice> DialogPrompter::chooseFile(const FileRequest& r)
{
    QFileDialog d(parent(), r.title);
    switch (r.kind) {
    case FileRequest::Kind::Open:
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
        d.setDirectory(r.start);
        break;
    case FileRequest::Kind::Save:
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        // The callers ask about overwriting themselves, in their own words.
        d.setOption(QFileDialog::DontConfirmOverwrite);
        // A folder alone (ending in '/') opens with the name box empty; Qt
        // would put the folder's own name there.
        if (r.start.endsWith(QLatin1Char('/')) || QFileInfo(r.start).isDir())
            d.setDirectory(r.start);
        else
            d.selectFile(r.start);
        if (!r.defaultSuffix.isEmpty())
            d.setDefaultSuffix(r.defaultSuffix);
        break;
    case FileRequest::Kind::Folder:
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        d.setDirectory(r.start);
        break;
    }
    // A selectedFilter outside the list is ignored, and the dialog keeps its first filter.
    if (!r.filters.isEmpty()) {
        d.setNameFilters(r.filters);
        if (r.selectedFilter >= 0 && r.selectedFilter < r.filters.size())
            d.selectNameFilter(r.filters.at(r.selectedFilter));
    }
    // Rejected or empty selections both count as cancelled.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf returns -1 when there are no filters or the chosen filter is not in the list;
    // std::max turns that into 0.
    return FileChoice{d.selectedFiles().first(), std::max(0, int(r.filters.indexOf(d.selectedNameFilter())))};
}

std::optional<QFont> DialogPrompter::chooseFont(const QString& title, const QFont& initial)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, parent(), title);
    if (!ok)
        return std::nullopt;
    return f;
}

std::optional<QColor> DialogPrompter::chooseColour(const QString& title, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent(), title);
    // The colour dialog returns an invalid colour on cancel.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace folian
