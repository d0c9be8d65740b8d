/*
 * Each entry gives a section, a key within that section and the English wording. The lookups in
 * the speech windows, such as tx(texts::SpeechPanel), go through these constants and never through
 * literal strings.
 */
#pragma once
// The speech windows' labels, buttons and messages as keyed interface
// texts, under the keys the language files give them.
#include "common/InterfaceTexts.h"

namespace folian::texts {

// Keys repeat across sections, such as Caption and bbDelete, so a text is identified only by its
// section and key together.
inline constexpr Text ReadersOptions{"TextToSpeech", "tts6", "Readers options"};
inline constexpr Text SpeechEngines{"TextToSpeech", "tts4", "Speech engines"};
inline constexpr Text Speed{"TextToSpeech", "tts7", "Speed"};
inline constexpr Text Pitch{"TextToSpeech", "tts8", "Pitch"};
inline constexpr Text VolumeLeft{"TextToSpeech", "tts9", "Volume left"};
inline constexpr Text VolumeRight{"TextToSpeech", "tts10", "Volume right"};
inline constexpr Text Dictionary{"TextToSpeech", "tts11", "Dictionary..."};
inline constexpr Text Features{"TextToSpeech", "tts12", "Features..."};
inline constexpr Text Tracing{"TextToSpeech", "tts14", "Tracing"};
inline constexpr Text Visualization{"TextToSpeech", "tts15", "Visualization"};
// The setup dialog's Default, Apply and Enable Text to speech texts are kept in the section "Setup
// window", not in TextToSpeech.
inline constexpr Text DefaultReader{"Setup window", "sw38", "Default"};
inline constexpr Text ApplyReader{"Setup window", "sw4", "Apply"};
inline constexpr Text EnableTts{"Setup window", "sw49", "Enable Text to speech"};
// Both messages are in the section "Messages" and carry their wording exactly as given, including
// the space before the question mark.
inline constexpr Text EnginesWarning{"Messages", "m63", "Some voice engines can work incorrectly. Continue ?"};
inline constexpr Text RestartNeeded{"Messages", "m64", "The change takes effect when the program is started again."};

// The corrections window's texts; most keys are the names of the controls that show them.
inline constexpr Text CorrCaption{"Corrections", "Caption", "Interactive TTS editor"};
inline constexpr Text CorrReadAs{"Corrections", "lblReadAs", "Read as:"};
inline constexpr Text CorrApply{"Corrections", "bbApply", "Apply"};
inline constexpr Text CorrDelete{"Corrections", "bbDelete", "Delete"};
inline constexpr Text CorrToDictionary{"Corrections", "bbToDict", "To dictionary"};
inline constexpr Text CorrMakeAll{"Corrections", "bbMakeAll", "Make all changes"};
inline constexpr Text CorrExitWithout{"Corrections", "bbExit", "Exit without changes"};
inline constexpr Text CorrDictionaryFile{"Corrections", "DictionaryFile", "Dictionary file"};
inline constexpr Text DictionariesList{"Corrections", "DictionariesList", "Dictionaries list"};
// The trailing space is part of the wording.
inline constexpr Text CorrInText{"Corrections", "gbScope", "To correct in the text "};
inline constexpr Text CorrOnlyThis{"Corrections", "rbThis", "Only this entry"};
inline constexpr Text CorrAllEntries{"Corrections", "rbAll", "All entries"};
inline constexpr Text CorrIgnoreCase{"Corrections", "cbIgnoreCase", "Ignore Case"};
// %1 is a numbered place that must be filled before the text is shown.
inline constexpr Text CorrDeleteItem{"Corrections", "DeleteItem", "Delete item \"%1\" from the list?"};
// Two numbered places, %1 and %2, to be filled in that numbering.
inline constexpr Text DictionaryCannotOpen{"Corrections", "CannotOpen", "The dictionary %1 could not be opened: %2"};
inline constexpr Text DictionaryCannotWrite{"Corrections", "CannotWrite", "The dictionary %1 could not be written: %2"};
// The title that spbSpeechDictClick() gives the dictionary dialog.
inline constexpr Text DictCaption{"SpeechDictionary", "Caption", "Dictionary"};
inline constexpr Text DictReadAs{"SpeechDictionary", "ReadAs", "Read as"};
inline constexpr Text DictAdd{"SpeechDictionary", "bbAdd", "Add"};
inline constexpr Text DictDelete{"SpeechDictionary", "bbDelete", "Delete"};
inline constexpr Text DictListen{"SpeechDictionary", "bbListen", "Listen"};
inline constexpr Text DictImport{"SpeechDictionary", "bbImport", "Import..."};
inline constexpr Text DictImportHint{"SpeechDictionary", "bbImportHint", "Adds the words of a dictionary file"};
inline constexpr Text DictCannotRead{"SpeechDictionary", "CannotRead", "The dictionary %1 could not be read: %2"};
// Two numbered places, %1 and %2, to be filled before the text is shown.
inline constexpr Text DictLinesLeftOut{"SpeechDictionary", "LinesLeftOut", "%1 line(s) of %2 were not word pairs and were left out."};
inline constexpr Text DictCannotSave{"SpeechDictionary", "CannotSave", "The dictionary could not be saved: %1"};
// Used as both the speech tool bar's title and its tool tip.
inline constexpr Text SpeechPanel{"TextToSpeech", "SpeechPanel", "Speech panel"};
inline constexpr Text SelectTts{"TextToSpeech", "SelectTts", "Select TTS"};
inline constexpr Text TracingHint{"TextToSpeech", "TracingHint", "Read sentence by sentence, selecting the sentence being read"};
inline constexpr Text VisualizationHint{"TextToSpeech", "VisualizationHint", "Show a level meter while reading"};
// The level meter's tool tip.
inline constexpr Text SpeechLevel{"TextToSpeech", "SpeechLevel", "Speech level"};
inline constexpr Text ReaderPropExit{"TextToSpeech", "ReaderPropExit", "Exit"};
inline constexpr Text DictWord{"SpeechDictionary", "Word", "Word"};
inline constexpr Text ReadersClose{"TextToSpeech", "ReadersClose", "Close"};

} // namespace folian::texts
