#pragma once
// The current record of one catalogue panel, as the description editor sees
// it.  The main window implements this over the catalogue table; tests and
// benchmarks use MemoryDescriptionRecords below.
//
// Life of a record, as the owner drives it:
//   aboutToPost()   the owner is about to post the current record (record
//                   move, save, autosave, view switch): bound editors write
//                   their pending edits into it now with writeOpis();
//   aboutToLeave()  the current record is about to change (before scroll);
//   arrived()       a (possibly different) record is current now, or the
//                   current one was reloaded: bound editors load it.
#include <QByteArray>
#include <QObject>

#include <functional>

namespace folian {

// Enabled state of the history Back/Forward commands of one panel, saved
// when the panel loses the focus and restored when it gains it.
struct LinkButtonsState {
    bool back = false;
    bool forward = false;
};

class DescriptionRecord : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DescriptionRecord() override = default;

    // True while a catalogue is open and the table has a current record.
    virtual bool hasRecord() const = 0;
    // The description field Opis of the current record (stored RTF bytes).
    virtual QByteArray opis() const = 0;
    // Writes Opis of the current record (the record stays in edit state).
    virtual void writeOpis(const QByteArray& rtf) = 0;
    // Posts the current record.
    virtual void post() = 0;

    // The bookmark field BM of the current record (0 = none).
    virtual int bookmark() const = 0;
    virtual void setBookmark(int caret) = 0;

    // The catalogue is marked review only: nothing may be edited.
    virtual bool reviewOnly() const = 0;
    // The current branch has an editing password (E set and p not empty).
    virtual bool editProtected() const = 0;
    // Both opening-complete flags are set (the catalogue finished opening).
    virtual bool openingComplete() const = 0;

    // Enables Save (the owner ignores it for review-only catalogues).
    virtual void markModified() = 0;

    // The RTF/TXT switch: post the record, flush the table buffers and
    // write the contents tree to the tree file.
    virtual void flushForViewSwitch() = 0;

    // Visits every record from the first with the bound controls detached.
    // While visit runs, opis()/writeOpis()/bookmark()/setBookmark()/post()
    // act on the visited record.  The current record is restored afterwards,
    // also when visit throws (the exception is passed on).
    virtual void forEachRecord(const std::function<void()>& visit) = 0;

    // Re-reads the lookup table after a loop over all records.
    virtual void refreshLookup() {}

    // Back/Forward state of this panel (kept in the catalogue context).
    virtual LinkButtonsState linkButtonsState() const { return linkButtons_; }
    virtual void setLinkButtonsState(LinkButtonsState s) { linkButtons_ = s; }

Q_SIGNALS:
    void aboutToPost();
    void aboutToLeave();
    void arrived();
    // Review-only or protection state changed without a record move.
    void accessChanged();

private:
    LinkButtonsState linkButtons_;
};

// An in-memory catalogue of descriptions with a current record.  Used by
// tests and the benchmark; also a reference for the table-backed binding.
class MemoryDescriptionRecords final : public DescriptionRecord {
    Q_OBJECT
public:
    struct Record {
        QByteArray opis;
        int bm = 0;
        bool editProtected = false;
        int posts = 0;  // how many times the record was posted
    };

    explicit MemoryDescriptionRecords(QObject* parent = nullptr);

    QList<Record> records;
    bool reviewOnlyMark = false;
    bool openingCompleteMark = true;
    int modifiedMarks = 0;      // markModified() calls that took effect
    int viewSwitchFlushes = 0;  // flushForViewSwitch() calls

    int current() const { return current_; }
    // Moves to record i: aboutToPost, post, aboutToLeave, move, arrived.
    void moveTo(int i);
    // Re-announces the current record (arrived) without a move.
    void reload();

    bool hasRecord() const override;
    QByteArray opis() const override;
    void writeOpis(const QByteArray& rtf) override;
    void post() override;
    int bookmark() const override;
    void setBookmark(int caret) override;
    bool reviewOnly() const override { return reviewOnlyMark; }
    bool editProtected() const override;
    bool openingComplete() const override { return openingCompleteMark; }
    void markModified() override;
    void flushForViewSwitch() override;
    void forEachRecord(const std::function<void()>& visit) override;

private:
    int current_ = 0;
    int visiting_ = -1;  // record visited by forEachRecord, -1 outside it
    int active() const { return visiting_ >= 0 ? visiting_ : current_; }
};

} // namespace folian
