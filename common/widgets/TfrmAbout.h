#pragma once
// The About box of both programs (objectName frmAbout): the program's
// icon, name and version label ("v" and the version), a line on what it
// does, the maker's two addresses under "Contacts:", and the translator's
// credit when the interface language's file names one.  The addresses open
// through the desktop opener.
#include <QDialog>
#include <QUrl>

namespace folian {

struct AboutContent {
    QString programName;  // "Folian", "Folian viewer"
    QString version;      // the program's version, shown after "v"
    QString description;  // what the program is for
    QList<QUrl> links;    // the maker's addresses (web page, new versions)
};

class TfrmAbout final : public QDialog {
    Q_OBJECT
public:
    TfrmAbout(const AboutContent& content, QWidget* parent = nullptr);
};

// Shows the About box over the window without blocking it; a second call
// brings the box already shown to the front.
TfrmAbout* showAboutBox(const AboutContent& content, QWidget* window);

} // namespace folian
