#pragma once
// What the reading controller needs of the description being read: its
// plain text, the selection and the caret (positions in that text), and a
// way to show the sentence being read.  A panel of either program
// implements it over its description editor.
#include "Sentences.h"

#include <QString>

namespace folian::speech {

class TextSource {
public:
    virtual ~TextSource() = default;
    virtual QString text() const = 0;
    virtual TextRange selection() const = 0; // length 0: nothing selected
    virtual int caret() const = 0;
    // Selects r (length 0: no selection, the caret at r.start).
    virtual void showTraced(TextRange r) = 0;
};

// Switches the program's keyboard layout where the platform lets a program
// do that (layout identifiers such as 0x0419 for Russian).  The default
// does nothing: desktops here keep the layout with the user.
class KeyboardLayoutSwitcher {
public:
    virtual ~KeyboardLayoutSwitcher() = default;
    // False when no installed layout matched.
    virtual bool switchTo(int layoutId) = 0;
};

} // namespace folian::speech
