#pragma once
// The formatting bar (cbarDescr): a flow of named tool bars that wraps to
// the width of the description panel.  A click on the bar itself restores
// the tool bars' default widths.
#include <QHash>
#include <QWidget>

class QToolBar;

namespace folian {

class DescriptionBar : public QWidget {
    Q_OBJECT
public:
    explicit DescriptionBar(QWidget* parent = nullptr);

    // The tool bar of that name (tbFontStyles, tbAlign, ...); created empty
    // and hidden for the names of the default widths table until filled.
    QToolBar* toolbar(const QString& name) const;
    // Adds a tool bar of a new name at the end.
    QToolBar* addToolbar(const QString& name);
    // Shows every non-empty tool bar and hides the empty ones.
    void updateVisibility();

    // cbarDescrClick: the default widths of every tool bar.
    void cbarDescrClick();

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    QList<QToolBar*> order_;
    QHash<QString, QToolBar*> bars_;
};

} // namespace folian
