/*
 * Builds the quick badge bar and the hidden all-badges grid and applies badges to the current
 * branch of the active panel. Badge numbers run 1 to 80 as set * 10 + k; base_ is the active set's
 * base, and the ten quick actions show and give base_ + 1 to base_ + 10. Picking a set stores
 * base_ in the settings and repaints the quick icons. Picking from the grid, from a file or for
 * the level also closes the grid and releases the spbNextZnak toggle; badge changes skip a
 * review-only catalogue.
 */
#include "BadgeCommands.h"

#include "EditorHost.h"
#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/Settings.h"
#include "common/widgets/CommandRegistry.h"
#include "tree/BadgeFile.h"
#include "tree/BadgeImages.h"
#include "tree/CatalogueDocument.h"
#include "tree/widgets/CatalogTree.h"
#include "tree/widgets/CataloguePanel.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

namespace folian {
namespace {

using K = Settings::Key;

namespace t {
inline constexpr Text FromFile{"Main Window", "btnBadgeFromFile", "From file..."};
inline constexpr Text BadgeTitle{"Messages", "opdBadge", "Select badge 16x16"};
inline constexpr Text BadgeFilter{"Messages", "opdBadgeFilter", "Badges (*.bmp)"};
inline constexpr Text SetHint{"Hints", "rbGZ", "Make the set active"};
} // namespace t

// Eight sets of ten badges give the numbers 1 to 80.
constexpr int kSets = 8;

} // namespace

BadgeCommands::BadgeCommands(EditorHost& host, QWidget* parentWidget, QObject* parent)
    : QObject(parent), host_(host)
{
    CommandRegistry& c = host_.commands();
    const BadgeImages& pictures = host_.badges();
    // The stored base is rounded down to a multiple of ten and kept in 0 to 70: 37 gives 30, 95
    // gives 70, and -15 gives 0 because integer division truncates it to -10 before the clamp.
    base_ = std::clamp(host_.settings().integer(K::ActiveImagesSet) / 10 * 10, 0, 70);

    pnlZnak_ = new QToolBar(parentWidget);
    pnlZnak_->setObjectName(QStringLiteral("pnlZnak"));
    pnlZnak_->setIconSize(QSize(16, 16));
    c.addButton(pnlZnak_, "spbIBlank");
    c.addButton(pnlZnak_, "spbNextZnak");
    quick_ = new QActionGroup(this);
    // At most one quick badge is down, and pressing the down one releases it so that none is.
    quick_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (int k = 0; k < 10; ++k) {
        const QByteArray name = "spbI" + QByteArray::number(k);
        QAction* a = c[name.constData()];
        quick_->addAction(a);
        c.addButton(pnlZnak_, name.constData());
        // The handler gets the action's checked state after the click, so a release reaches
        // spbI0Click with down false.
        c.setHandler(name.constData(), [this, k, a] { spbI0Click(k, a->isChecked()); });
    }
    showQuickPictures();
    c.setHandler("spbIBlank", [this] { spbIBlankClick(); });
    c.setHandler("spbNextZnak", [this] { spbNextZnakClick(); });
    c.setHandler("btnBadgeFromFile", [this] { btnBadgeFromFileClick(); });
    c.setHandler("optSetLevelBadge", [this] { optSetLevelBadgeClick(); });

    pnlAllZnak_ = new QWidget(parentWidget);
    pnlAllZnak_->setObjectName(QStringLiteral("pnlAllZnak"));
    auto* grid = new QGridLayout(pnlAllZnak_);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    sets_ = new QButtonGroup(this);
    for (int set = 0; set < kSets; ++set) {
        auto* rb = new QRadioButton(QStringLiteral("G%1").arg(set + 1), pnlAllZnak_);
        rb->setObjectName(QStringLiteral("rbGZ%1").arg(set + 1));
        rb->setToolTip(tx(t::SetHint));
        // The radio of the stored set starts checked; its group id is the set's base.
        rb->setChecked(set * 10 == base_);
        sets_->addButton(rb, set * 10);
        grid->addWidget(rb, set, 0);
        connect(rb, &QRadioButton::clicked, this, [this, set] { rbGZ1Click(set * 10); });
        for (int k = 1; k <= 10; ++k) {
            // Row set holds badges set*10+1 to set*10+10, so set 2 holds 21 to 30.
            const int index = set * 10 + k;
            auto* b = new QToolButton(pnlAllZnak_);
            b->setObjectName(QStringLiteral("spbZ%1").arg(index));
            b->setIcon(pictures.icon(index));
            b->setAutoRaise(true);
            // Every grid button reuses the first quick badge's tooltip.
            b->setToolTip(c["spbI0"]->toolTip());
            grid->addWidget(b, set, k);
            connect(b, &QToolButton::clicked, this, [this, index] { spbZ1Click(index); });
        }
    }
    auto* row = new QHBoxLayout;
    row->addWidget(c.button("btnBadgeFromFile", pnlAllZnak_));
    row->addWidget(c.button("optSetLevelBadge", pnlAllZnak_));
    row->addStretch(1);
    // The button row sits under the eight set rows and spans the radio column and all ten badge
    // columns.
    grid->addLayout(row, kSets, 0, 1, 11);
    pnlAllZnak_->hide();
}

CataloguePanel& BadgeCommands::active() const { return host_.panel(host_.activePanel()); }

int BadgeCommands::quickBadge() const
{
    const QList<QAction*> quick = quick_->actions();
    // With base_ 20 and quick action 3 down the result is 24; the group allows at most one
    // checked, so the first one found is the only one.
    for (int k = 9; k >= 0; --k)
        if (quick.at(k)->isChecked())
            return base_ + k + 1;
    return -1;
}

void BadgeCommands::showQuickPictures()
{
    const QList<QAction*> quick = quick_->actions();
    for (int k = 0; k < 10; ++k)
        quick.at(k)->setIcon(host_.badges().icon(base_ + k + 1));
}

void BadgeCommands::spbI0Click(int k, bool down)
{
    // Releasing a quick badge gives nothing; new branches then get none.
    if (!down || !host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    if (d.current() && !d.reviewOnly())
        d.setBadge(d.current(), base_ + k + 1);
    host_.refresh();
}

void BadgeCommands::spbZ1Click(int index)
{
    pnlAllZnak_->hide();
    host_.commands().setChecked("spbNextZnak", false);
    if (!host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    if (d.current() && !d.reviewOnly())
        d.setBadge(d.current(), index);
    host_.refresh();
}

void BadgeCommands::rbGZ1Click(int base)
{
    // A quick action left down keeps its position, so after the set changes it gives the badge at
    // that position in the new set.
    base_ = base;
    host_.settings().setInteger(K::ActiveImagesSet, base_);
    showQuickPictures();
    pnlAllZnak_->hide();
    host_.commands().setChecked("spbNextZnak", false);
}

void BadgeCommands::spbNextZnakClick()
{
    // The toggle's checked state follows the grid's visibility.
    pnlAllZnak_->setVisible(!pnlAllZnak_->isVisible());
    host_.commands().setChecked("spbNextZnak", pnlAllZnak_->isVisible());
}

void BadgeCommands::spbIBlankClick()
{
    if (!host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    // -1 is the same no-badge value that quickBadge returns.
    if (d.current() && !d.reviewOnly())
        d.setBadge(d.current(), -1);
    host_.refresh();
}

void BadgeCommands::btnBadgeFromFileClick()
{
    if (!host_.panelCheck())
        return;
    CatalogueDocument& d = active().document();
    TreeNode* n = d.current();
    if (!n || d.reviewOnly())
        return;
    FileRequest request;
    request.title = tx(t::BadgeTitle);
    request.filters = {tx(t::BadgeFilter)};
    const auto choice = prompter().chooseFile(request);
    if (!choice)
        return;
    const BadgePicture picture = loadBadgeFile(choice->path);
    // A load error is shown as a warning and nothing changes.
    if (!picture.error.isEmpty()) {
        prompter().message(picture.error, Severity::Warning);
        return;
    }
    d.setBadgeBitmap(n, picture.image);
    pnlAllZnak_->hide();
    host_.commands().setChecked("spbNextZnak", false);
    host_.refresh();
}

void BadgeCommands::optSetLevelBadgeClick()
{
    CataloguePanel& p = active();
    CatalogueDocument& d = p.document();
    TreeNode* n = d.current();
    // The grid closes even when there is no branch to act on.
    pnlAllZnak_->hide();
    host_.commands().setChecked("spbNextZnak", false);
    if (!n || d.reviewOnly())
        return;
    d.setLevelBadge(n);
    p.tree()->setCurrentNode(n);
    host_.refresh();
}

} // namespace folian
