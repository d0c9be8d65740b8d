#pragma once
// Watches the mouse over a read-only description for links: a left click on
// a link reports its target (with the keys held at the press), moving over
// the text reports the link under the mouse (empty when none).  Nothing of
// the link is acted on here.
#include <QObject>
#include <QString>

class QTextEdit;

namespace folian {

class DescriptionLinkWatcher : public QObject {
    Q_OBJECT
public:
    explicit DescriptionLinkWatcher(QTextEdit* edit);

Q_SIGNALS:
    void linkClicked(const QString& target, Qt::KeyboardModifiers modifiers);
    void linkHovered(const QString& target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* edit_;
    QObject* viewport_;
    QString pressed_;  // the link under the left press
    QString hovered_;
    Qt::KeyboardModifiers modifiers_;
};

} // namespace folian
