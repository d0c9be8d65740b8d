#pragma once
// The catalogue of the active panel as a folder of web pages (the command
// "Export as web pages..."): the folder is chosen through the prompter, a
// progress window with Cancel shows the pages written; the branches opened
// with their password in this session are written too.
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
