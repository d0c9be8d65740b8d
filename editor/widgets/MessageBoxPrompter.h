#pragma once
// The Prompter of the windowed programs: questions and messages as message
// boxes, passwords through a masked input dialog.
#include "store/Prompter.h"

class QWidget;

namespace folian {

class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    Answer ask(const QString& text, Buttons buttons, Answer defaultAnswer) override;
    void message(const QString& text, Severity severity) override;
    std::optional<QString> askPassword(const QString& text) override;
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& defaultText) override;

private:
    QWidget* parent_ = nullptr;
};

} // namespace folian
