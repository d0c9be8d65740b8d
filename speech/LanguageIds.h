#pragma once
// Numeric language identifiers (the ones keyboard layouts are named by) for
// language tags such as "en-us" or "ru".  0 for an unknown language.
#include <QString>

namespace folian::speech {

int languageIdForTag(const QString& tag);

constexpr int LanguageRussian = 1049;

} // namespace folian::speech
