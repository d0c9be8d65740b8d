/*
 * Resolves help topic numbers to resource URLs by a linear search in one of two fixed tables, one
 * per book, giving qrc:/help/<book>/<page> with the anchor as fragment. The help resources are
 * registered once, on the first URL asked for, and a number missing from the book falls back to
 * its contents page.
 */
#include "HelpTopics.h"

#include <QtGlobal>

// The pages live in this static library; their registration must be
// pulled in by name.
static void initHelpResources() { Q_INIT_RESOURCE(help); }

namespace folian::help {
namespace {

void ensureResources()
{
    // A function-local static runs the registration once, on the first call.
    static const bool done = (initHelpResources(), true);
    Q_UNUSED(done);
}

struct Topic {
    int number;
    const char* page;    // under qrc:/help/<book>/
    const char* anchor;  // or nullptr
};

// clang-format off
const Topic kEditorTopics[] = {
    {kContents, "index.html", nullptr},
    {kCatalogues, "catalogues.html", nullptr},
    {kBranches, "branches.html", nullptr},
    {kDescriptions, "descriptions.html", nullptr},
    {kSpelling, "spelling.html", nullptr},
    {kCommandLine, "commandline.html", nullptr},
    {kKeyboardCommands, "keyboard.html", nullptr},
    {kLinks, "links.html", nullptr},
    {kWhatsNew, "whatsnew.html", nullptr},
};

// The setup dialog's controls, each with its own paragraph.
const Topic kViewerTopics[] = {
    {kContents, "index.html", nullptr},
    {kKeyboardCommands, "keyboard.html", nullptr},
    {200, "setup.html", "c200"}, {210, "setup.html", "c210"}, {220, "setup.html", "c220"},
    {230, "setup.html", "c230"}, {240, "setup.html", "c240"}, {250, "setup.html", "c250"},
    {260, "setup.html", "c260"}, {270, "setup.html", "c270"}, {280, "setup.html", "c280"},
    {290, "setup.html", "c290"}, {300, "setup.html", "c300"}, {310, "setup.html", "c310"},
    {320, "setup.html", "c320"},
};
// clang-format on

template <size_t N>
const Topic* find(const Topic (&table)[N], int number)
{
    // The first entry with the number wins.
    for (const Topic& t : table)
        if (t.number == number)
            return &t;
    return nullptr;
}

const Topic* findTopic(Book book, int number)
{
    // Any book other than Editor reads the viewer table.
    return book == Book::Editor ? find(kEditorTopics, number) : find(kViewerTopics, number);
}

} // namespace

QUrl topicUrl(Book book, int topic)
{
    ensureResources();
    const Topic* t = findTopic(book, topic);
    // Both tables hold kContents, so t is set after this; the viewer book has no 1680, so a
    // what's-new request there opens the contents.
    if (!t)
        t = findTopic(book, kContents);
    // For example Viewer and 230 give qrc:/help/viewer/setup.html#c230.
    QUrl url(QStringLiteral("qrc:/help/%1/%2")
                 .arg(book == Book::Editor ? QLatin1String("editor") : QLatin1String("viewer"),
                      QLatin1String(t->page)));
    if (t->anchor)
        url.setFragment(QLatin1String(t->anchor));
    return url;
}

// Only the table is looked at; resources are not registered here.
bool hasTopic(Book book, int topic) { return findTopic(book, topic) != nullptr; }

QList<int> topics(Book book)
{
    QList<int> out;
    if (book == Book::Editor)
        for (const Topic& t : kEditorTopics)
            out << t.number;
    else
        for (const Topic& t : kViewerTopics)
            out << t.number;
    return out;
}

QString bookTitle(Book book)
{
    return book == Book::Editor ? QStringLiteral("Folian Help") : QStringLiteral("Folian Viewer Help");
}

} // namespace folian::help
