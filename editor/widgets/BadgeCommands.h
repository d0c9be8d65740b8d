#pragma once
// Badges of the active panel's branches: the quick badge bar `pnlZnak` (no
// badge, show the sets, the ten quick badges of the active set, of which
// at most one is down and given to new branches), the all-badges panel
// `pnlAllZnak` (eight sets of ten, the set radio buttons, a badge from a
// picture file, the badge for the whole level).
#include <QObject>

#include <array>

class QActionGroup;
class QButtonGroup;
class QToolBar;
class QWidget;

namespace folian {

class CataloguePanel;
class EditorHost;

class BadgeCommands : public QObject {
    Q_OBJECT
public:
    BadgeCommands(EditorHost& host, QWidget* parentWidget, QObject* parent);
    QToolBar* quickBar() const { return pnlZnak_; }
    QWidget* allBadgesPanel() const { return pnlAllZnak_; }

    // The badge new branches get: the pressed quick badge, else -1.
    int quickBadge() const;
    // The active set's base (0, 10, .., 70).
    int base() const { return base_; }

    // Handlers.
    void spbI0Click(int k, bool down);
    void spbZ1Click(int index);
    void rbGZ1Click(int base);
    void spbNextZnakClick();
    void spbIBlankClick();
    void btnBadgeFromFileClick();
    void optSetLevelBadgeClick();

private:
    CataloguePanel& active() const;
    void showQuickPictures();

    EditorHost& host_;
    QToolBar* pnlZnak_ = nullptr;
    QWidget* pnlAllZnak_ = nullptr;
    QActionGroup* quick_ = nullptr;
    QButtonGroup* sets_ = nullptr;
    int base_ = 0;
};

} // namespace folian
