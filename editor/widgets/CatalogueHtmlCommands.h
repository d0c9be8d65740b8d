#pragma once
// The catalogue of the active panel as a folder of web pages (the command
// "Export as web pages..."): the folder is chosen through the prompter, the
// main window's progress bar shows the pages written.
#include <QObject>

namespace folian {

class EditorHost;

class CatalogueHtmlCommands : public QObject {
    Q_OBJECT
public:
    CatalogueHtmlCommands(EditorHost& host, QObject* parent);

    void optExportHtmlClick();

private:
    EditorHost& host_;
};

} // namespace folian
