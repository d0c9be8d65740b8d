#pragma once
// The tests' Prompter: answers every question, file, font and colour choice
// from a queue and records what it was asked, so a test drives a command
// without modal windows and asserts on both.  Installed while it lives.
#include "common/Prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace folian::test {

class ScriptedPrompter final : public Prompter {
public:
    ScriptedPrompter() { previous_ = setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(previous_); }

    QQueue<Answer> answers;                   // next answers to questions
    QQueue<std::optional<QString>> passwords; // next answers to password prompts
    QQueue<std::optional<QString>> texts;     // next answers to text prompts
    QQueue<std::optional<ProtectionChoice>> protections; // next password dialogs; empty: cancelled
    QQueue<std::optional<FileChoice>> files;  // next file choices; empty: cancelled
    QQueue<std::optional<QFont>> fonts;       // next font choices; empty: cancelled
    QQueue<std::optional<QColor>> colours;    // next colour choices; empty: cancelled
    QStringList questions, messages, passwordPrompts, textPrompts;
    QList<FileRequest> fileRequests;
    QList<ProtectionChoice> protectionPresets;
    QList<QFont> fontPresets;
    QList<QColor> colourPresets;
    // Runs whenever anything is shown or asked (tests look at the windows
    // at that moment).
    std::function<void()> onPrompt;
    // Progress windows started, and the steps reported to them (all windows).
    QStringList progressTexts;
    int progressSteps = 0;
    // The user clicks Cancel at this step (counted over all windows, from 1):
    // that step and every later one answer false.  0: never.
    int cancelAtProgressStep = 0;
    // Runs at every step, with the step's count (tests look at files and
    // processes in the middle of the work).
    std::function<void(int step)> onProgressStep;

    void queueFile(const QString& path, int filterIndex = 0) { files.enqueue(FileChoice{path, filterIndex}); }
    void queueCancel() { files.enqueue(std::nullopt); }
    int prompts() const
    {
        return int(questions.size() + messages.size() + passwordPrompts.size() + textPrompts.size()
                   + fileRequests.size() + protectionPresets.size() + fontPresets.size() + colourPresets.size());
    }

    Answer ask(const QString& text, Buttons, Answer defaultAnswer) override
    {
        shown();
        questions << text;
        return answers.isEmpty() ? defaultAnswer : answers.dequeue();
    }
    void message(const QString& text, Severity) override
    {
        shown();
        messages << text;
    }
    std::optional<QString> askPassword(const QString& text) override
    {
        shown();
        passwordPrompts << text;
        return passwords.isEmpty() ? std::nullopt : passwords.dequeue();
    }
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& def) override
    {
        shown();
        textPrompts << caption + QLatin1Char('\n') + prompt;
        return texts.isEmpty() ? std::optional<QString>(def) : texts.dequeue();
    }
    std::optional<ProtectionChoice> askProtection(const ProtectionChoice& preset) override
    {
        shown();
        protectionPresets << preset;
        return protections.isEmpty() ? std::nullopt : protections.dequeue();
    }
    std::optional<FileChoice> chooseFile(const FileRequest& request) override
    {
        shown();
        fileRequests << request;
        return files.isEmpty() ? std::nullopt : files.dequeue();
    }
    std::optional<QFont> chooseFont(const QString&, const QFont& initial) override
    {
        shown();
        fontPresets << initial;
        return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
    }
    std::optional<QColor> chooseColour(const QString&, const QColor& initial) override
    {
        shown();
        colourPresets << initial;
        return colours.isEmpty() ? std::nullopt : colours.dequeue();
    }

    std::unique_ptr<ProgressWindow> startProgress(const QString& text) override
    {
        progressTexts << text;
        return std::make_unique<Window>(*this);
    }

private:
    class Window final : public ProgressWindow {
    public:
        explicit Window(ScriptedPrompter& owner) : owner_(owner) {}
        bool step(int, int) override
        {
            const int n = ++owner_.progressSteps;
            if (owner_.onProgressStep)
                owner_.onProgressStep(n);
            return owner_.cancelAtProgressStep <= 0 || n < owner_.cancelAtProgressStep;
        }

    private:
        ScriptedPrompter& owner_;
    };

    void shown()
    {
        if (onPrompt)
            onPrompt();
    }
    Prompter* previous_ = nullptr;
};

} // namespace folian::test
