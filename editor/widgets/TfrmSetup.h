#pragma once
// The setup dialog (objectName frmSetup, caption "Setup"): six pages of
// options, colours and panel backgrounds.  Every control reads its value
// from the settings and writes it back there; the main window follows the
// settings' changed signal, so what takes effect at once does so in the open
// panels.  The colours wait for "Apply" (or "Close"), the autosave values for
// "Close"; the file associations are installed after "Close" for each
// extension whose choice changed.  "Cancel" puts every value back as it was
// when the dialog opened.
#include "common/FileAssociation.h"
#include "common/Settings.h"

#include <QDialog>

#include <array>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace folian {

class TfrmSetup final : public QDialog {
    Q_OBJECT
public:
    static constexpr int ColourCount = 12;
    static constexpr int BackgroundCount = 6;

    TfrmSetup(Settings& settings, FileAssociation::Places places = FileAssociation::Places::native(),
              QWidget* parent = nullptr);

    // The colour keys in the order of lbColor, and the background keys in the
    // order of lbBackPictures.
    static Settings::Key colourKey(int item);
    static Settings::Key backgroundKey(int item);
    static int defaultBackground(int item);
    // The colour of a background string: a decimal number; nullopt for a
    // picture path or a string that is not a number.
    static std::optional<QColor> backgroundColour(const QString& stored);

    // The handlers, named as the controls' events.
    void lbColorClick();
    void bbColorWinClick();
    void bbApplyClick();
    void bbDefaultColorClick();
    void spbColorCodeClick();
    void cbAutosaveClick();
    void bbDefaultFontClick();
    void tbTranspWNDChange(int value);
    void lbBackPicturesClick();
    void bbLoadBackPictClick();
    void bbBackColorClick();
    void bbColorIntDefaultClick();
    void bOKClick();
    void bCancelClick();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    bool coloursApplied() const { return applied_; }
    QColor pendingColour(int item) const { return colours_[size_t(item)]; }

private:
    QWidget* buildCatalogues();
    QWidget* buildApplication();
    QWidget* buildColours();
    QWidget* buildBranches();
    QWidget* buildReader();
    QWidget* buildInterface();
    QCheckBox* check(QWidget* parent, const char* name, const char* caption, Settings::Key key);
    QPushButton* button(QBoxLayout* into, const char* name, const char* caption, void (TfrmSetup::*slot)());
    void showColourSample();
    void showBackground();
    void showDefaultFont();
    void runAssociations();
    int buttonFace() const;

    Settings& settings_;
    FileAssociation::Places places_;
    std::vector<QVariant> before_; // every value as the dialog found it
    std::array<QColor, ColourCount> colours_;
    bool applied_ = true;

    QTabWidget* pages_ = nullptr;
    QCheckBox* cbAutosave_ = nullptr;
    QSpinBox* edtEvery_ = nullptr;
    QLineEdit* edtNewBranchS_ = nullptr;
    QCheckBox* cbFLNAssoc_ = nullptr;
    QComboBox* cmbFLNAssoc_ = nullptr;
    QCheckBox* cbFLZAssoc_ = nullptr;
    QComboBox* cmbFLZAssoc_ = nullptr;
    QListWidget* lbColor_ = nullptr;
    QLineEdit* edColor_ = nullptr;
    QPushButton* bbDefaultFont_ = nullptr;
    QSlider* tbTranspWND_ = nullptr;
    QLabel* lblPercents_ = nullptr;
    QListWidget* lbBackPictures_ = nullptr;
    QLabel* imgBack_ = nullptr;
    QFrame* pnlBColor_ = nullptr;
};

} // namespace folian
