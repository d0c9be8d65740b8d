/*
 * A modal window listing lending entries in a read-only, single-row-selection grid with four
 * columns: object name, both dates and the note, with rows whose control date is due coloured.
 * Navigation buttons move the current row; while Synchronous moving is checked, each row change
 * calls onMove. Clearing asks first, calls onClear, and removes the row only if that returns true,
 * so rows_ and the grid stay aligned by index.
 */
#include "TfrmCtrlEvents.h"

#include "LendingTexts.h"
#include "common/Prompter.h"

#include <algorithm>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace folian {

TfrmCtrlEvents::TfrmCtrlEvents(std::vector<LendingEntry> rows, const QDateTime& now, const QColor& due, QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)), now_(now), due_(due)
{
    setObjectName(QStringLiteral("frmCtrlEvents"));
    setWindowTitle(tx(texts::EventsCaption));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("navEvents"));
    auto* navLayout = new QHBoxLayout(nav);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    // Each step maps the current row and the row count to a target row, and go() clamps it; Prior
    // on row 0 gives -1, which clamps to 0.
    struct Step {
        const char* name;
        const char* icon;
        int (*target)(int current, int count);
    };
    const Step steps[] = {
        {"nbFirst", "go-first", [](int, int) { return 0; }},
        {"nbPrior", "go-previous", [](int c, int) { return c - 1; }},
        {"nbNext", "go-next", [](int c, int) { return c + 1; }},
        {"nbLast", "go-last", [](int, int n) { return n - 1; }},
    };
    for (const Step& s : steps) {
        auto* b = new QToolButton(nav);
        b->setObjectName(QLatin1String(s.name));
        b->setIcon(QIcon::fromTheme(QLatin1String(s.icon)));
        b->setAutoRaise(true);
        const auto target = s.target;
        // The current row is read at click time, not when the button is made.
        connect(b, &QToolButton::clicked, this, [this, target] { go(target(grid_->currentRow(), rowCount())); });
        navLayout->addWidget(b);
    }
    top->addWidget(nav);
    auto* clear = new QPushButton(tx(texts::ClearEvent), this);
    clear->setObjectName(QStringLiteral("bbClearEvent"));
    // Not an auto-default button, so Enter does not clear an event.
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &TfrmCtrlEvents::bbClearEventClick);
    top->addWidget(clear);
    synch_ = new QCheckBox(tx(texts::SynchMoving), this);
    synch_->setObjectName(QStringLiteral("cbSynchMoving"));
    top->addWidget(synch_);
    top->addStretch(1);
    layout->addLayout(top);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("dbgEvents"));
    grid_->setColumnCount(4);
    grid_->setHorizontalHeaderLabels({tx(texts::EventsObject), tx(texts::LendingDate), tx(texts::LendingControl), tx(texts::EventsComment)});
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid_, 1);
    // The grid is filled before rowChanged is connected, so selecting row 0 on opening never calls
    // onMove.
    fill();
    connect(grid_, &QTableWidget::currentCellChanged, this, &TfrmCtrlEvents::rowChanged);
    resize(640, 360);
}

void TfrmCtrlEvents::fill()
{
    grid_->setRowCount(rowCount());
    // Invalid dates show as empty cells; valid ones use the locale's short format.
    const auto date = [](const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); };
    for (int r = 0; r < rowCount(); ++r) {
        const LendingEntry& e = rows_[size_t(r)];
        const QString cells[] = {e.name, date(e.fields.date), date(e.fields.control), e.fields.note};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The whole row is coloured when isDueRow holds for its control date at the window's
            // "now".
            if (isDueRow(e.fields.control, now_))
                item->setBackground(due_);
            grid_->setItem(r, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    if (rowCount() > 0)
        grid_->setCurrentCell(0, 0);
}

void TfrmCtrlEvents::go(int row)
{
    // With no rows, navigation does nothing.
    if (rowCount() > 0)
        grid_->setCurrentCell(std::clamp(row, 0, rowCount() - 1), 0);
}

void TfrmCtrlEvents::rowChanged()
{
    const int r = grid_->currentRow();
    if (synch_->isChecked() && r >= 0 && r < rowCount() && onMove)
        onMove(rows_[size_t(r)]);
}

void TfrmCtrlEvents::bbClearEventClick()
{
    const int r = grid_->currentRow();
    if (r < 0 || r >= rowCount())
        return;
    // Defaults to No, so pressing Enter does not clear.
    if (prompter().ask(tx(texts::ClearEventQuestion), Buttons::YesNo, Answer::No) != Answer::Yes)
        return;
    // With no onClear, or a refusal, the row stays.
    if (!onClear || !onClear(rows_[size_t(r)]))
        return;
    rows_.erase(rows_.begin() + r);
    // Signals are blocked so removing and reselecting never calls onMove. With three rows,
    // clearing row 2 selects row 1, and clearing row 0 keeps row 0, which now holds the former row
    // 1.
    const QSignalBlocker quiet(grid_);
    grid_->removeRow(r);
    if (rowCount() > 0)
        grid_->setCurrentCell(std::min(r, rowCount() - 1), 0);
}

} // namespace folian
