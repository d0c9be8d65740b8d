#pragma once
// Every question and message the programs show goes through one Prompter.
// The windows install a message-box implementation; tests install a
// scripted one, so no code path needs a real modal window to be exercised.
#include <QString>
#include <optional>

namespace folian {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Severity { Information, Warning, Error };

class Prompter {
public:
    virtual ~Prompter() = default;
    // A question; returns the button the user chose.
    virtual Answer ask(const QString& text, Buttons buttons, Answer defaultAnswer) = 0;
    // A message with only an OK button.
    virtual void message(const QString& text, Severity severity) = 0;
    // A password or other masked text; nullopt when the user cancels.
    virtual std::optional<QString> askPassword(const QString& text) = 0;
    // A line of plain text, preset with defaultText; nullopt when the user
    // cancels.  Without a window the default text is the answer.
    virtual std::optional<QString> askText(const QString& caption, const QString& prompt,
                                           const QString& defaultText);
};

// The process-wide prompter.  Never null: until one is installed, questions
// take their default answer and messages go to stderr.
Prompter& prompter();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Prompter* setPrompter(Prompter* p);

// Question text about a catalogue: full path, LF CR LF CR, then the question.
QString catalogueQuestion(const QString& path, const QString& question);

} // namespace folian
