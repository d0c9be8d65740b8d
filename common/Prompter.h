#pragma once
// Every question the programs put to the user goes through one Prompter:
// messages, Yes/No questions, passwords and lines of text, and the choice of
// a file, a font or a colour.  The windowed programs install DialogPrompter
// (common/widgets); tests install a scripted one, so no code path needs a
// real modal window to be exercised and logic never opens a dialog itself.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace folian {

enum class Answer { Ok, Yes, No, Cancel };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Severity { Information, Warning, Error };

// What a file chooser is asked for.
struct FileRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString start;          // starting folder; for Save the suggested file
    QStringList filters;    // "Name (*.a *.b)", in order
    int selectedFilter = 0; // preselected entry of filters
    QString defaultSuffix;  // Save: appended when the typed name has none
};

// What a branch's password dialog is preset with and answers: the password
// (shown in clear, at most ten characters) and what it guards.
struct ProtectionChoice {
    QString password;
    bool view = false;   // viewing and deleting
    bool edit = false;
    bool del = false;
};

struct FileChoice {
    QString path;
    int filterIndex = 0; // 0-based index of the filter entry chosen
};

// Long work the user may stop, shown while it lasts as a progress window
// with a Cancel button (Prompter::startProgress); it closes when destroyed.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Reports done of total (total 0: how much is left is unknown), lets the
    // window redraw and take the user's click; false once the user has
    // cancelled.  Cheap between redraws, so work may call it often.
    virtual bool step(int done, int total) = 0;
};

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
    // The password dialog of a branch, preset with preset's flags; nullopt
    // when the user cancels (always, without a window).
    virtual std::optional<ProtectionChoice> askProtection(const ProtectionChoice& preset);
    // A file or folder; nullopt when the user cancels (always, without a
    // window).
    virtual std::optional<FileChoice> chooseFile(const FileRequest& request);
    // A font or colour, preset with initial; nullopt when cancelled.
    virtual std::optional<QFont> chooseFont(const QString& title, const QFont& initial);
    virtual std::optional<QColor> chooseColour(const QString& title, const QColor& initial);
    // A progress window saying text, for work that may take long.  Without a
    // window the work simply goes on (step always answers true).
    virtual std::unique_ptr<ProgressWindow> startProgress(const QString& text);
};

// The process-wide prompter.  Never null: until one is installed, questions
// take their default answer, choices are cancelled and messages go to stderr.
Prompter& prompter();
// Installs p (not owned) and returns the previous one; nullptr restores the default.
Prompter* setPrompter(Prompter* p);

// Installs a prompter for the lifetime of the guard and puts the previous one
// back afterwards.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter* p) : previous_(setPrompter(p)) {}
    ~ScopedPrompter() { setPrompter(previous_); }
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* previous_;
};

// Question text about a catalogue: full path, LF CR LF CR, then the question.
QString catalogueQuestion(const QString& path, const QString& question);

} // namespace folian
