#pragma once
// The marks a reader leaves in the open catalogue: the caret bookmark of
// each branch and the selection list of branches.
//
// A catalogue the reader may write keeps them in its records (the bookmark
// in BM, the selection in c) and gets its record file written back at
// closing when they changed.  A catalogue whose file cannot be written, or
// one marked review only, is never written: its marks are kept in Folian.cfg
// under its lower-case path (LastPositions, one caret per branch in ItemID
// order; Selected, the cIDs of the list).
#include <QString>

#include <functional>
#include <vector>

namespace folian {

class CatalogueDocument;
class TreeNode;

class ReadingMarks {
public:
    struct Entry {
        QString caption;
        qint32 itemId = -1;
        qint64 cid = 0;
        bool operator==(const Entry&) const = default;
    };
    // What closing keeps: the bookmarks only while the bookmark button is
    // down, the selection list only while its tab is shown.
    struct CloseState {
        bool bookmarksOn = false;
        bool tabsShown = true;
    };
    enum class Saved { Nothing, InConfigFile, WrittenBack, CatalogueChanged };

    explicit ReadingMarks(CatalogueDocument& doc) : doc_(doc) {}

    // After opening: decides where the marks are kept and fills the list.
    void load(const QString& configFile);
    // Before the working copy goes: the configuration file, or the write-back.
    // Throws StoreError when the write-back fails (nothing written then).
    Saved save(const QString& configFile, const CloseState& state);
    void reset();

    bool keptInConfigFile() const { return inConfig_; }

    // The bookmark of a branch (0: none) and setting it.
    int bookmark(const TreeNode* node) const;
    void setBookmark(const TreeNode* node, int caret);

    // The selection list, sorted by caption (the same branch may be there
    // more than once).
    const std::vector<Entry>& entries() const { return entries_; }
    // Adds node and returns the row it got.  -1 for a node without a record.
    int add(const TreeNode* node);
    bool removeAt(int row);
    void clear();

    bool selectionChanged() const { return cChanged_; }
    bool bookmarksChanged() const { return bmChanged_; }

    // The lists of Folian.cfg: each entry followed by a comma.
    static QString joinList(const std::vector<qint64>& values, bool zeroAsEmpty);
    // Entries up to the first that is not a number (an empty one is 0 when
    // emptyAsZero, else the end).
    static std::vector<qint64> splitList(const QString& text, bool emptyAsZero);

private:
    void addRecord(qint64 cid);
    void sort();
    void markSelected(qint64 cid, bool on);

    CatalogueDocument& doc_;
    bool inConfig_ = false;
    std::vector<Entry> entries_;
    std::vector<qint64> positions_; // by ItemID, for marks kept in the configuration file
    bool cChanged_ = false;
    bool bmChanged_ = false;
};

} // namespace folian
