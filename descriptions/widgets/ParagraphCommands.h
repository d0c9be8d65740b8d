#pragma once
// Paragraph formatting: alignment, bullets and numbering, the spacing spins
// and the indents set on the ruler.
#include "descriptions/DescriptionRules.h"

#include <QObject>
#include <QTextBlockFormat>

class QAction;
class QActionGroup;
class QSpinBox;
class QWidget;

namespace folian {

class DescriptionContext;
class DescriptionEdit;
class DescriptionRuler;

class ParagraphCommands : public QObject {
    Q_OBJECT
public:
    ParagraphCommands(DescriptionContext* ctx, QWidget* barParent, DescriptionRuler* ruler);

    QAction* alignLeft() const { return left_; }
    QAction* alignCenter() const { return center_; }
    QAction* alignRight() const { return right_; }
    QAction* bullets() const { return spbBullets_; }
    QAction* numbering() const { return spbNumering_; }
    QSpinBox* spaceBefore() const { return seSpaceBefore_; }
    QSpinBox* spaceAfter() const { return seSpaceAfter_; }
    QSpinBox* lineSpacing() const { return seLineSpacing_; }
    DescriptionRuler* ruler() const { return ruler_; }

    void sync();
    // Reloads the spacing spins from the paragraph at the caret.
    void readSpacing();

    void spbLeftAlignClick(QAction* sender);
    void spbBulletsClick(QAction* sender);
    void seSpaceBeforeTopClick();
    void setIndentsFromRuler(descr::RulerMarker marker, double centrePx, int formatWidth);

    // Indents of a block format in points.
    static descr::Indents indentsOf(const QTextBlockFormat& f);
    static void setIndents(QTextBlockFormat& f, const descr::Indents& in);
    // Line spacing of a block format in points (0 for single or relative rules).
    static double lineSpacingPoints(const QTextBlockFormat& f);

Q_SIGNALS:
    void indentsChanged();

private:
    bool allowed() const;

    DescriptionContext* ctx_;
    DescriptionRuler* ruler_;
    QAction *left_, *center_, *right_, *spbBullets_, *spbNumering_;
    QActionGroup* alignGroup_;
    QSpinBox *seSpaceBefore_, *seSpaceAfter_, *seLineSpacing_;
};

} // namespace folian
