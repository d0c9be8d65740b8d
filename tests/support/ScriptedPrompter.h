#pragma once
// A Prompter for tests: answers questions from a queue and records every
// text it was shown, so a test can assert on both.
#include "store/Prompter.h"

#include <QQueue>
#include <QStringList>

namespace folian::test {

class ScriptedPrompter final : public Prompter {
public:
    ScriptedPrompter() { previous_ = setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(previous_); }

    QQueue<Answer> answers;             // next answers to questions
    QQueue<std::optional<QString>> passwords; // next answers to password prompts
    QQueue<std::optional<QString>> texts;     // next answers to text prompts
    QStringList questions, messages, passwordPrompts, textPrompts;

    Answer ask(const QString& text, Buttons, Answer defaultAnswer) override
    {
        questions << text;
        return answers.isEmpty() ? defaultAnswer : answers.dequeue();
    }
    void message(const QString& text, Severity) override { messages << text; }
    std::optional<QString> askPassword(const QString& text) override
    {
        passwordPrompts << text;
        return passwords.isEmpty() ? std::nullopt : passwords.dequeue();
    }
    std::optional<QString> askText(const QString& caption, const QString& prompt, const QString& def) override
    {
        textPrompts << caption + QLatin1Char('\n') + prompt;
        return texts.isEmpty() ? std::optional<QString>(def) : texts.dequeue();
    }

private:
    Prompter* previous_ = nullptr;
};

} // namespace folian::test
