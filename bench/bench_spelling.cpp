// Spelling: loading the dictionaries, marking a generated description of
// about 200 KB and 1 MB of text before it is shown (as the editor does) and
// while it is shown, looking again after a word was ignored, and one
// keystroke in a long paragraph.
//
// Usage: bench_spelling   (runs offscreen unless a display is set)
#include "descriptions/SpellChecker.h"
#include "descriptions/SpellingMarks.h"
#include "descriptions/SpellingWords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>

using namespace folian::spelling;

namespace {

// Plain English prose of about `chars` characters: common words, one in
// twenty misspelled by swapping two letters, paragraphs of 60 words.
QString prose(int chars)
{
    // 28 words; the count is derived from the array at 530, so words can be added without touching
    // other code.
    static const char* words[] = {"the", "catalogue", "branch", "description", "record", "volume", "shelf",
                                  "lent", "returned", "overdue", "index", "archive", "notes", "borrowed",
                                  "library", "friend", "promised", "letter", "holiday", "between", "garden",
                                  "kitchen", "window", "morning", "evening", "several", "because", "although"};
    QString out;
    // A fixed seed, so every run builds the same text; n wraps modulo 2^32.
    unsigned n = 12345;
    int inParagraph = 0;
    while (out.size() < chars) {
        n = n * 1103515245u + 12345u;
        QString w = QString::fromLatin1(words[(n >> 8) % (sizeof words / sizeof *words)]);
        // Bits from 20 up pick about one draw in 20 for a misspelling, and only words longer than
        // three letters qualify: "library" becomes "lbirary", "catalogue" becomes "ctaalogue".
        if ((n >> 20) % 20 == 0 && w.size() > 3)
            std::swap(w[1], w[2]);
        out += w;
        // Every 60th word ends with a newline, so each block, and each paragraph spell-checked,
        // holds 60 words.
        out += ++inParagraph % 60 == 0 ? u'\n' : u' ';
    }
    // May run past `chars` by one word and its separator.
    return out;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    // With neither an X11 nor a Wayland display set, the offscreen platform lets the QTextEdit
    // below be created and shown.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Dictionaries are searched for once; every checker below is built from this same list.
    const QList<Dictionary> installed = findDictionaries();

    // A fresh checker per language, so each time is a load from nothing; a language that is not
    // installed is reported as such rather than stopping the run.
    for (const char* language : {"en_US", "ru_RU", "de_DE"}) {
        SpellChecker c(installed);
        QElapsedTimer t;
        t.start();
        const bool ok = c.setLanguage(QString::fromLatin1(language));
        std::printf("load %s: %.0f ms%s\n", language, ms(t), ok ? "" : " (not installed)");
    }

    SpellChecker checker(installed);
    checker.setLanguage(QStringLiteral("en_US"));
    for (int size : {200 * 1024, 1024 * 1024}) {
        {
            // A document with no widget: the marks here are timed as the editor applies them
            // before the text is shown.
            QTextDocument doc;
            doc.setPlainText(prose(size));
            QElapsedTimer t;
            t.start();
            int wrong = 0;
            // Baseline: splitting each block into words and checking them, with no marks made.
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (const Word& w : wordsToCheck(b.text()))
                    wrong += checker.isCorrect(w.text) ? 0 : 1;
            std::printf("words only %d KB: %.0f ms (%d wrong)\n", size / 1024, ms(t), wrong);
            SpellingMarks h(&checker);
            t.restart();
            h.setDocument(&doc);
            std::printf("mark %d KB, not shown: %.0f ms\n", size / 1024, ms(t));
        }
        // The widget outlives the inner block, so the marks there and the marks after it work on
        // the same shown document.
        QTextEdit edit;
        edit.resize(800, 600);
        edit.setPlainText(prose(size));
        edit.show();
        // Lets the widget lay out and paint before any timing starts.
        QApplication::processEvents();
        {
            SpellingMarks h(&checker);
            QElapsedTimer t;
            t.start();
            h.setDocument(edit.document());
            std::printf("mark %d KB shown: %.0f ms\n", size / 1024, ms(t));
            t.restart();
            h.recheck();
            std::printf("look again, %d KB shown, nothing changed: %.0f ms\n", size / 1024, ms(t));
            t.restart();
            h.setActive(false);
            std::printf("unmark %d KB shown: %.0f ms\n", size / 1024, ms(t));
        }
        // This instance stays attached to the end of the iteration, so the ignore and the
        // keystrokes below run with marks on the shown document.
        SpellingMarks h(&checker);
        h.setDocument(edit.document());
        QElapsedTimer added;
        added.start();
        // One of the words prose() misspells; the time covers whatever this call sets off while
        // marks are attached.
        checker.ignore(QStringLiteral("lbirary"));
        std::printf("a word ignored, %d KB shown: %.0f ms\n", size / 1024, ms(added));
        QTextCursor c(edit.document());
        // prose() returns at least `size` characters, so `size / 2` is inside the text, somewhere
        // in a 60-word paragraph.
        c.setPosition(size / 2);
        QElapsedTimer t;
        t.start();
        constexpr int kKeys = 200;
        // 200 single-character inserts at the same place; the figure printed is their average.
        for (int i = 0; i < kKeys; ++i)
            c.insertText(QStringLiteral("x"));
        std::printf("keystroke in a %d KB text: %.2f ms\n", size / 1024, ms(t) / kKeys);
    }
    return 0;
}
