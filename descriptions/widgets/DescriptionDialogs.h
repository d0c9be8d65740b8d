#pragma once
// The dialogs the description commands open, behind one interface so that
// tests choose fonts, colours and files without modal windows.
#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace folian {

class DescriptionDialogs {
public:
    virtual ~DescriptionDialogs() = default;
    virtual std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // A picture file to insert; empty when cancelled.
    virtual QString openImageFile(QWidget* parent) = 0;
    // Any file to embed as an object; empty when cancelled.
    virtual QString openObjectFile(QWidget* parent) = 0;
    // Where to save an embedded file (name suggested); empty when cancelled.
    virtual QString saveObjectFile(QWidget* parent, const QString& suggestedName) = 0;
};

// The real dialogs.
class StandardDescriptionDialogs final : public DescriptionDialogs {
public:
    std::optional<QFont> chooseFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    QString openImageFile(QWidget* parent) override;
    QString openObjectFile(QWidget* parent) override;
    QString saveObjectFile(QWidget* parent, const QString& suggestedName) override;
};

} // namespace folian
