#pragma once
// The editor's splash window (its version and "Loading...", later
// "Catalogue opening...") and the strip shown while an older catalogue is
// converted.
#include "common/widgets/TfrmSplash.h"

namespace folian {

class EditorSplash final : public TfrmSplash {
    Q_OBJECT
public:
    explicit EditorSplash(const QString& version);
};

// The strip shown while an older catalogue is converted.
class TfrmConvers : public QWidget {
    Q_OBJECT
public:
    TfrmConvers();
};

} // namespace folian
