#pragma once
// Commands that edit the stored description or record fields directly:
// the individual background colour, bookmarks and the garbled-charset
// repair.
#include <QObject>

#include <functional>

class QAction;

namespace folian {

class DescriptionContext;
class DescriptionEdit;

class RecordCommands : public QObject {
    Q_OBJECT
public:
    explicit RecordCommands(DescriptionContext* ctx);

    QAction* setBackground() const { return optBackDescrColor_; }
    QAction* deleteBackground() const { return optDelIndBackColor_; }
    QAction* bookmarks() const { return spbBM_; }
    QAction* clearBookmarks() const { return optClearBM_; }
    QAction* repairCurrent() const { return poptDelCurrZuk_; }
    QAction* repairAll() const { return poptDelZuk_; }

    // Connects an editor's record events (leave, arrive) to the bookmark
    // rules and the background command state.
    void watchEditor(DescriptionEdit* e);
    // Whether the BM button counts as visible (the panel setup may hide it).
    void setBookmarkButtonVisible(std::function<bool()> f) { bmVisible_ = std::move(f); }

    void optBackDescrColorClick();
    void optDelIndBackColorClick();
    void spbBMClick();
    void optClearBMClick();
    void poptDelZukClick(int tag);

private:
    bool bookmarksOn() const;
    void leaving(DescriptionEdit* e);
    void arrived(DescriptionEdit* e);

    DescriptionContext* ctx_;
    QAction *optBackDescrColor_, *optDelIndBackColor_;
    QAction *spbBM_, *optClearBM_;
    QAction *poptDelCurrZuk_, *poptDelZuk_;
    std::function<bool()> bmVisible_;
};

} // namespace folian
