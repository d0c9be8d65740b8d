/*
 * Declares the spelling dialog's captions, button labels and messages as keyed interface texts,
 * each entry holding a section name, a key and its English text.
 */
#pragma once
// The spelling dialog's and the spelling items' texts, keyed for language
// files.
#include "common/InterfaceTexts.h"

namespace folian::texts {

inline constexpr Text SpellingTitle{"Spelling", "frmSpelling", "Spelling"};
// An ampersand marks the letter that becomes the keyboard accelerator, so the marked letters on
// one dialog should stay distinct: N, t, S, L, I, g, A, C and l here.
inline constexpr Text NotInDictionary{"Spelling", "lblNotInDictionary", "&Not in the dictionary:"};
inline constexpr Text ChangeTo{"Spelling", "lblChangeTo", "Change &to:"};
inline constexpr Text Suggestions{"Spelling", "lblSuggestions", "&Suggestions:"};
inline constexpr Text SpellLanguage{"Spelling", "lblLanguage", "&Language:"};
inline constexpr Text IgnoreOnce{"Spelling", "btnIgnore", "&Ignore"};
inline constexpr Text IgnoreAll{"Spelling", "btnIgnoreAll", "I&gnore all"};
inline constexpr Text AddWord{"Spelling", "btnAddWord", "&Add to dictionary"};
inline constexpr Text ChangeWord{"Spelling", "btnChange", "&Change"};
inline constexpr Text ChangeAllWords{"Spelling", "btnChangeAll", "Change a&ll"};
inline constexpr Text CloseSpelling{"Spelling", "btnClose", "Close"};
inline constexpr Text CheckComplete{"Spelling", "CheckComplete", "The spelling check is complete."};
inline constexpr Text NoDictionary{"Spelling", "NoDictionary",
                                   "No spelling dictionary is installed. Install one of the hunspell "
                                   "dictionary packages, for example hunspell-en-us."};
inline constexpr Text NoSuggestions{"Spelling", "NoSuggestions", "(no suggestions)"};
// %1 is replaced by the message from the failed write; unlike the entries above, this one sits in
// the Messages section.
inline constexpr Text WordListNotWritten{"Messages", "WordListNotWritten",
                                         "The word is kept for this session only: your word list could not be "
                                         "written.\n%1"};

} // namespace folian::texts
