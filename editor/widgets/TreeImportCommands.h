#pragma once
// Moving whole structures between the catalogue and plain files: disk
// scanning (a folder listing written into the description of the current
// branch, in one step undo takes back), a new catalogue from marked-up text
// (the same parsing as `folian-cli new --from-text`) and the contents export
// (the tree-file form).  Files and folders are chosen through the prompter.
#include <QObject>

namespace folian {

class DescriptionEdit;
class EditorHost;
struct ListingResult;

class TreeImportCommands : public QObject {
    Q_OBJECT
public:
    TreeImportCommands(EditorHost& host, QObject* parent);

    void optScanClick();
    void optNewFromFileClick();
    void optContExportClick();

    // Appends a listing to the description shown in edit as one undo step:
    // folder lines bold, files plain or as file links.
    static void writeListing(DescriptionEdit& edit, const ListingResult& listing);

private:
    EditorHost& host_;
};

} // namespace folian
