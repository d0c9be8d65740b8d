#pragma once
// Links as a text view shows them: the link under a point of the view, the
// link colours of the settings, and the marks that colour and underline the
// links typed as text (hyperlink fields carry their own colour).
#include "links/LinkBuilders.h"
#include "links/LinkScanner.h"

#include <QList>
#include <QPoint>
#include <QTextEdit>

#include <optional>

namespace folian {

class Settings;

namespace links {

// The six link colours of the settings.
LinkColours linkColours(const Settings& settings);

// The link whose character is under `point` (viewport coordinates), if any.
std::optional<DescriptionLink> linkAtPoint(const QTextEdit& view, const QPoint& point);

// Marks for every link typed as text (bare or in angle brackets): its
// kind's colour, underlined.
QList<QTextEdit::ExtraSelection> textLinkMarks(QTextDocument& doc, const LinkColours& colours);

} // namespace links
} // namespace folian
