#pragma once
// The viewer's speech settings dialog "Readers options": the reader
// settings controls and "Close".
#include <QDialog>

namespace folian::speech {

class Lexicon;
class ReaderSettingsPage;
class ReadingController;

class TfrmTTSSetup final : public QDialog {
    Q_OBJECT
public:
    TfrmTTSSetup(ReadingController& reader, Lexicon* lexicon, const QString& lexiconFile, QWidget* parent = nullptr);
    ReaderSettingsPage* page() const { return page_; }

    // The speech setup command: stops reading, copies the engine list and
    // choice, shows the dialog modally, then selects the main window's
    // engine again.
    int execFor();

protected:
    void showEvent(QShowEvent* e) override;

private:
    ReadingController& reader_;
    ReaderSettingsPage* page_;
};

} // namespace folian::speech
