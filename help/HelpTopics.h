#pragma once
// The built-in help of both programs: two books of HTML pages kept as
// resources, whose topics are opened by number, as menus and dialogs name
// them ("Keyboard commands..." opens topic 60, the what's-new topic is 1680,
// the viewer's setup controls are 200 to 320).
#include <QList>
#include <QString>
#include <QUrl>

namespace folian::help {

enum class Book { Editor, Viewer };

inline constexpr int kContents = 0;
inline constexpr int kCatalogues = 10;
inline constexpr int kBranches = 20;
inline constexpr int kDescriptions = 30;
inline constexpr int kSpelling = 40;
inline constexpr int kCommandLine = 50;
inline constexpr int kKeyboardCommands = 60;
inline constexpr int kLinks = 70;
inline constexpr int kViewerSetup = 200;  // and 210 ... 320, one per control
inline constexpr int kWhatsNew = 1680;

// The page of a topic (with the anchor of a control where it has one).  A
// number the book does not know opens its contents.
QUrl topicUrl(Book book, int topic);
bool hasTopic(Book book, int topic);
// Every topic number of a book, in order.
QList<int> topics(Book book);
// The book's window title.
QString bookTitle(Book book);

} // namespace folian::help
