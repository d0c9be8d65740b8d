#pragma once
// The current record of an open catalogue for the description editors, over
// its catalogue table: the record of the current branch (or the record
// visited by a loop over all records).
#include "descriptions/DescriptionRecord.h"

#include <QtGlobal>

namespace folian {

class CatalogueDocument;

class TableDescriptionRecord final : public DescriptionRecord {
    Q_OBJECT
public:
    explicit TableDescriptionRecord(CatalogueDocument& document);

    // The current branch is about to change: editors commit first.
    void leave();
    // The current branch changed (or was reloaded).
    void arrive();
    // Opening finished / the catalogue closed.
    void setOpeningComplete(bool on) { complete_ = on; }
    // The cID of the current record, 0 when none.
    qint64 currentCid() const { return currentCid_; }

    bool hasRecord() const override;
    QByteArray opis() const override;
    void writeOpis(const QByteArray& rtf) override;
    void post() override;
    int bookmark() const override;
    void setBookmark(int caret) override;
    bool reviewOnly() const override;
    bool editProtected() const override;
    bool openingComplete() const override { return complete_; }
    void markModified() override;
    void flushForViewSwitch() override;
    void forEachRecord(const std::function<void()>& visit) override;

private:
    qint64 activeCid() const { return visiting_ > 0 ? visiting_ : currentCid_; }

    CatalogueDocument& doc_;
    qint64 currentCid_ = 0; // 0: no current record
    qint64 visiting_ = 0;
    bool complete_ = false;
};

} // namespace folian
