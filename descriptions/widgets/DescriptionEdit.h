#pragma once
// The rich-text editor of a branch description (dbrOp for panel 1, dbrOp2
// for panel 2), bound to the current record of its panel.
//
// It loads Opis whenever the record changes, writes it back when the record
// is about to be posted (only if it was edited), shows the individual
// background colour, keeps the panel's zoom across content changes and is
// read-only in review-only catalogues and on edit-protected branches.
//
// The zoom belongs to the view alone: the document keeps the stored sizes
// and is laid out for a device of a higher or lower resolution, so zooming
// changes no text, no undo step and nothing that is saved, copied or pasted.
#include "descriptions/DescriptionRecord.h"
#include "descriptions/EmbeddedFile.h"

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

namespace folian {



class DescriptionEdit : public QTextEdit {
    Q_OBJECT
public:
    // panel is 1 or 2; it becomes the objectName (dbrOp / dbrOp2) and the
    // "Tag" property.
    explicit DescriptionEdit(int panel, QWidget* parent = nullptr);
    ~DescriptionEdit() override;

    int panel() const { return panel_; }

    // Binds to a record source (not owned; nullptr unbinds) and loads it.
    void bind(DescriptionRecord* record);
    DescriptionRecord* record() const { return record_; }
    bool hasRecord() const;

    // Reloads the shown description from the record.
    void loadFromRecord();
    // Writes the shown description into the record when it was edited.
    // Returns true when Opis was written.
    bool commitToRecord();
    // The bytes the shown description would be stored as.
    QByteArray currentBytes() const;

    // TXT view shows and edits the stored RTF source.
    bool isTxtView() const { return txtView_; }
    // Switches the view and reloads from the record (commit first).
    void setTxtView(bool txt);

    // The panel's zoom, a numerator over 64 (64 = real size).
    int zoom() const { return zoom_; }
    // Applies a new zoom at once; values outside 1/64..64 are refused.
    bool setZoom(int numerator);
    double zoomFactor() const;
    // The default font of descriptions: Arial 11, or a fixed-width font for
    // the RTF source.
    QFont shownFont() const;

    // Editing is allowed: a record is shown, the catalogue is not review
    // only and the editor is not read-only (edit protection).
    bool editingAllowed() const;
    bool reviewOnly() const;

    // Background shown: the individual colour of the description or the
    // editor's own cream.
    QColor shownBackground() const { return background_; }
    // The background of descriptions without one of their own (the setup
    // dialog's description window colour).
    void setOwnBackground(const QColor& c);
    // The description had an individual background colour when it was shown.
    bool storedBackground() const { return storedBackground_; }

    // The cursor covering the "current attributes": the selection, or the
    // word at the caret when nothing is selected (may then be empty).
    QTextCursor currentAttributesCursor() const;
    // Merges fmt into the current attributes and the typing format.
    void mergeCurrentAttributes(const QTextCharFormat& fmt);
    // Character format of the current attributes (first selected
    // character, or the format at the caret).
    QTextCharFormat currentAttributes() const;

    // The file embedded in the picture next to the caret, if any.
    std::optional<descr::EmbeddedFile> attachmentAtCaret() const;

    // Re-marks hidden text (display only).
    void refreshHiddenMarks();
    // Display-only marks of the links found in the text, shown with the
    // marks of hidden text; dropped when another description is shown.
    void setLinkMarks(QList<ExtraSelection> marks);

    // Enter interceptor: when it returns true, Enter is swallowed (the find
    // dialog takes it as find next).
    void setEnterInterceptor(std::function<bool()> f) { enterInterceptor_ = std::move(f); }

    // Guard for programmatic changes that are no user edit.
    class QuietChange {
    public:
        explicit QuietChange(DescriptionEdit* e) : e_(e), was_(e->quiet_) { e_->quiet_ = true; }
        ~QuietChange() { e_->quiet_ = was_; }
    private:
        DescriptionEdit* e_;
        bool was_;
    };

Q_SIGNALS:
    // The shown content was replaced (record move, reload, view switch).
    void contentReplaced();
    // The record is about to be left (before the move).
    void leavingRecord();
    // The user changed the text or its formatting.
    void userEdited();
    void entered(int panel);
    void left(int panel);
    // A left-button press, after the caret moved to the click.
    void leftPressed(Qt::KeyboardModifiers mods);
    // Enter swallowed for find next.
    void enterIntercepted();
    void undoRedoChanged();
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void installDocument(QTextDocument* doc);
    void applyAccess();
    void applyBackground(const QByteArray& stored);
    void markOwnListLabels(QTextDocument& doc);
    void onContentsChange(int pos, int removed, int added);

    int panel_;
    std::unique_ptr<QPaintDevice> zoomDevice_; // the resolution the document is laid out for
    QPointer<DescriptionRecord> record_;
    bool txtView_ = false;
    int zoom_ = 64;
    bool quiet_ = false;
    bool hasHidden_ = false;
    bool ownListLabels_ = false;
    bool hiddenRefreshQueued_ = false;
    QList<ExtraSelection> hiddenMarks_, linkMarks_;
    QColor background_;
    QColor ownBackground_;
    bool storedBackground_ = false;
    std::function<bool()> enterInterceptor_;
};

} // namespace folian
