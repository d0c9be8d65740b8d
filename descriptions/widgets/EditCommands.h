#pragma once
// Undo and redo, the clipboard basics, and inserting pictures and files.
#include <QObject>

class QAction;

namespace folian {

class DescriptionContext;

class EditCommands : public QObject {
    Q_OBJECT
public:
    explicit EditCommands(DescriptionContext* ctx);

    QAction* undo() const { return poptUndo_; }
    QAction* redo() const { return poptRedo_; }
    QAction* cut() const { return optCut_; }
    QAction* copy() const { return optCopy_; }
    QAction* paste() const { return optPaste_; }
    QAction* selectAll() const { return poptSelectAll_; }
    QAction* copyAll() const { return optCopyAll_; }
    QAction* insertObject() const { return optInsObj_; }
    QAction* insertImage() const { return optInsImage_; }
    QAction* saveAttachment() const { return poptSaveObj_; }

    void poptUndoClick();
    void poptRedoClick();
    void spbCutClick();
    void spbCopyClick();
    void spbPasteClick();
    void poptSelectAllClick();
    void optCopyAllClick();
    void optInsObjClick();
    void optInsImageClick();
    // Saves the file embedded at the caret (an inserted object) to a file.
    void poptSaveObjClick();

    // Largest file accepted by insert object.
    static constexpr qint64 kMaxObjectBytes = 32 * 1024 * 1024;

private:
    DescriptionContext* ctx_;
    QAction *poptUndo_, *poptRedo_, *optCut_, *optCopy_, *optPaste_, *poptSelectAll_, *optCopyAll_;
    QAction *optInsObj_, *optInsImage_, *poptSaveObj_;
};

} // namespace folian
