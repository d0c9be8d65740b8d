/*
 * Gives the process one Prompter at all times: a default that writes each question and message to
 * stderr and takes the default answer, base-class answers for text, choices and progress that need
 * no window, and the switch that installs another prompter and reports the one it replaced.
 */
#include "common/Prompter.h"

#include <cstdio>

namespace folian {
namespace {

class DefaultPrompter final : public Prompter {
public:
    Answer ask(const QString& text, Buttons, Answer defaultAnswer) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return defaultAnswer;
    }
    void message(const QString& text, Severity) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    // With no window there is no way to ask, so a password request counts as cancelled.
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
};

DefaultPrompter defaultPrompter;
Prompter* current = &defaultPrompter;

} // namespace

std::optional<QString> Prompter::askText(const QString&, const QString&, const QString& defaultText)
{
    return defaultText;
}

std::optional<ProtectionChoice> Prompter::askProtection(const ProtectionChoice&) { return std::nullopt; }

std::optional<FileChoice> Prompter::chooseFile(const FileRequest&) { return std::nullopt; }

std::optional<QFont> Prompter::chooseFont(const QString&, const QFont&) { return std::nullopt; }

std::optional<QColor> Prompter::chooseColour(const QString&, const QColor&) { return std::nullopt; }

namespace {

class NoProgressWindow final : public ProgressWindow {
public:
    bool step(int, int) override { return true; }
};

} // namespace

std::unique_ptr<ProgressWindow> Prompter::startProgress(const QString&)
{
    return std::make_unique<NoProgressWindow>();
}

Prompter& prompter() { return *current; }

Prompter* setPrompter(Prompter* p)
{
    // The default is reported as nullptr, so a ScopedPrompter that saved it passes nullptr back,
    // and the default is installed again.
    Prompter* previous = current == &defaultPrompter ? nullptr : current;
    current = p ? p : &defaultPrompter;
    return previous;
}

QString catalogueQuestion(const QString& path, const QString& question)
{
    // For example, "/x/c" and "Save?" give "/x/c\n\r\n\rSave?", which puts the path on its own
    // line with a blank line before the question.
    return path + QStringLiteral("\n\r\n\r") + question;
}

} // namespace folian
