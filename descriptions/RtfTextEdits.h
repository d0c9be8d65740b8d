#pragma once
// Edits made directly on the stored RTF text of a description: the
// individual background colour group.
// They work on bytes, so they never depend on how the text is rendered.
#include <QByteArray>

#include <optional>

namespace folian::rtfedit {

// Literal pieces of the background group (backslashes and braces literal).
inline constexpr char kFillColorKey[] = "{\\sp{\\sn fillColor}{\\sv ";
inline constexpr char kGroupStart[] =
    "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv 0}}{\\sp{\\sn fillColor}{\\sv ";
inline constexpr char kGroupEnd[] =
    "}}{\\sp{\\sn fillFocus}{\\sv 0}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\wmetafile0}}}}}}";
inline constexpr char kBackgroundMarker[] = "{\\*\\background{";
inline constexpr char kGroupClose[] = "}}}}}}";

// True when the description carries an individual background colour (the
// fill-colour key inside a background group).
bool hasIndividualBackground(const QByteArray& rtf);
// The stored colour value (red in the low byte), when present and numeric.
std::optional<quint32> individualBackground(const QByteArray& rtf);
// Sets the colour: replaces the stored value, or inserts a new group just
// before the final closing brace.  nullopt when the text has no "}".
std::optional<QByteArray> setIndividualBackground(const QByteArray& rtf, quint32 colorRef);
// Removes the background group.  nullopt when there is none (or it is not
// closed), so nothing changes.
std::optional<QByteArray> removeIndividualBackground(const QByteArray& rtf);

} // namespace folian::rtfedit
