#pragma once
// Pictures of the tool buttons above the contents tree, drawn at 16x16 so
// the narrow contents panel shows all of its buttons.  The menu items of the
// same commands show them too.
#include "Actions.h"

#include <QIcon>

namespace folian {

// The picture of a command, or a null icon when it has none.
QIcon commandIcon(Cmd c);

} // namespace folian
