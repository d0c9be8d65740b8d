/*
 * Puts the prompter's questions, messages and text prompts in modal QMessageBox and QInputDialog
 * windows, each titled with the application's display name. Each window is parented to the widget
 * given at construction or through setParent, or to the active window when none is set. Answers
 * are translated back and forth between the Answer enum and the standard buttons.
 */
#include "MessageBoxPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace folian {
namespace {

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

QWidget* parentFor(QWidget* preferred)
{
    return preferred ? preferred : QApplication::activeWindow();
}

} // namespace

Answer MessageBoxPrompter::ask(const QString& text, Buttons buttons, Answer defaultAnswer)
{
    QMessageBox::StandardButtons set;
    // Esc or closing the box gives Cancel, except with Ok alone, where it gives Ok, and with
    // Yes/No, where it gives No.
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
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, set, parentFor(parent_));
    box.setDefaultButton(toButton(defaultAnswer));
    // With an escape button set, Esc and the close button act as that button.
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
        // Any other result falls back to the escape answer, so the caller always gets one of the
        // offered answers.
        return escape;
    }
}

void MessageBoxPrompter::message(const QString& text, Severity severity)
{
    // Error maps to Critical and Warning to Warning; every other severity shows as Information.
    const QMessageBox::Icon icon = severity == Severity::Error     ? QMessageBox::Critical
                                   : severity == Severity::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parentFor(parent_));
    box.exec();
}

std::optional<QString> MessageBoxPrompter::askPassword(const QString& text)
{
    bool ok = false;
    const QString value = QInputDialog::getText(parentFor(parent_), QApplication::applicationDisplayName(), text,
                                                QLineEdit::Password, QString(), &ok);
    // Cancel gives nullopt, while OK on an empty field gives an empty string, so callers can tell
    // the two apart.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> MessageBoxPrompter::askText(const QString& caption, const QString& prompt,
                                                  const QString& defaultText)
{
    bool ok = false;
    const QString value =
        QInputDialog::getText(parentFor(parent_), caption, prompt, QLineEdit::Normal, defaultText, &ok);
    // Cancel gives nullopt, and an empty entry confirmed with OK gives an empty string.
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace folian
