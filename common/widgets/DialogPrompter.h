#pragma once
// The Prompter of the windowed programs: questions and messages as message
// boxes, passwords and lines of text through input dialogs, and the file,
// font and colour dialogs, and a progress window with a Cancel button.
#include "common/Prompter.h"

class QWidget;

namespace folian {

class DialogPrompter final : public Prompter {
public:
    explicit DialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer ask(const QString& text, Buttons buttons, Answer defaultAnswer) override;
    void message(const QString& text, Severity severity) override;
    std::optional<QString> askPassword(const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& defaultText) override;
    std::optional<ProtectionChoice> askProtection(const ProtectionChoice& preset) override;
    std::optional<FileChoice> chooseFile(const FileRequest& request) override;
    std::optional<QFont> chooseFont(const QString& title, const QFont& initial) override;
    std::optional<QColor> chooseColour(const QString& title, const QColor& initial) override;
    std::unique_ptr<ProgressWindow> startProgress(const QString& text) override;

private:
    QWidget* parent() const;
    QWidget* parent_ = nullptr;
};

} // namespace folian
