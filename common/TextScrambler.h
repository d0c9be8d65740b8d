#pragma once
// The text scrambler: the bytes of a text in reverse order, each combined by
// exclusive or with one fixed byte.  Applying it twice gives back the text.
// It hides the built-in interface texts and the built-in catalogue password;
// it is not encryption and is not used for branch passwords (BranchPassword).
#include <QByteArray>
#include <QString>

namespace folian {

inline constexpr unsigned char kScrambleByte = 0xA7;

QByteArray scramble(const QByteArray& bytes);
// Scrambles the UTF-8 form of text.
QByteArray scrambleText(const QString& text);
// The text whose UTF-8 form scrambles to `scrambled`.
QString unscrambleText(const QByteArray& scrambled);

// The built-in catalogue password (8 characters), the default of the setting
// that holds the password of encrypted catalogues.  Kept scrambled in the
// program and unscrambled on use.
QString defaultCataloguePassword();

} // namespace folian
