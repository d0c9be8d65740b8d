#pragma once
// The current record of one catalogue panel for the description editor,
// over the panel's catalogue table: the record of the selected node (or the
// record visited by a loop over all records).
#include "descriptions/DescriptionRecord.h"

#include <QtGlobal>

namespace folian {

class CataloguePanel;

class TableDescriptionRecord final : public DescriptionRecord {
    Q_OBJECT
public:
    explicit TableDescriptionRecord(CataloguePanel& panel);

    // The panel selected another node (or none): editors commit first.
    void leave();
    void arrive();
    // Opening finished / the catalogue closed.
    void setOpeningComplete(bool on) { complete_ = on; }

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

    CataloguePanel& panel_;
    qint64 currentCid_ = 0; // 0: no current record
    qint64 visiting_ = 0;
    bool complete_ = false;
};

} // namespace folian
