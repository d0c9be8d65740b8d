#pragma once
// The events window (`frmCtrlEvents`, modal): every branch with a lending
// note in the grid `dbgEvents` (object, source date, control date, comment),
// rows whose control date has come (or that have none) in the overdue
// colour; a navigator (`nbFirst`, `nbPrior`, `nbNext`, `nbLast`), the clear
// event button `bbClearEvent` and `cbSynchMoving`, which makes every move in
// the list show the branch in the tree.
#include "tree/Lending.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QTableWidget;

namespace folian {

class TfrmCtrlEvents : public QDialog {
    Q_OBJECT
public:
    TfrmCtrlEvents(std::vector<LendingEntry> rows, const QDateTime& now, const QColor& due, QWidget* parent);

    // Synchronous moving: the row's branch is to be shown.
    std::function<void(const LendingEntry&)> onMove;
    // Clear event after the Yes: true when the row's fields were cleared.
    std::function<bool(const LendingEntry&)> onClear;

    QTableWidget* grid() const { return grid_; }
    int rowCount() const { return int(rows_.size()); }

    void bbClearEventClick();

private:
    void fill();
    void rowChanged();
    void go(int row);

    std::vector<LendingEntry> rows_;
    QDateTime now_;
    QColor due_;
    QTableWidget* grid_;
    QCheckBox* synch_;
};

} // namespace folian
