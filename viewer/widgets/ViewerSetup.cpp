/*
 * Builds the non-modal setup dialog that stays on top. Its check boxes and folder rows come from
 * the shared setting controls, bound to the Settings passed in. The two window colours are copied
 * into colours_ and only written back by Apply, or by Exit or closing while applied_ is false. The
 * closed-branch colour is written at once. Each change the window must show is announced by
 * coloursChanged.
 */
#include "ViewerSetup.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/widgets/SettingControls.h"
#include "common/widgets/TfrmSplash.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian {
namespace {

using K = Settings::Key;

// Looks up every caption under the "Setup window" section, passing the English text along with the
// key.
QString t(const char* key, const char* english) { return tx("Setup window", key, english); }

// Index 0 is the contents window and 1 the description window, the same order as the rows of
// lbColor_ and the slots of colours_.
constexpr K kColourKeys[2] = {K::ColorCatWin, K::ColorOpWin};

QPushButton* button(const char* name, const char* caption, QWidget* parent)
{
    auto* b = new QPushButton(t(name, caption), parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, Enter pressed in the dialog does not click whichever button has
    // focus.
    b->setAutoDefault(false);
    return b;
}

QGroupBox* group(const char* name, const char* caption, QWidget* parent)
{
    auto* g = new QGroupBox(t(name, caption), parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

} // namespace

ViewerSetup::ViewerSetup(Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), settings_(settings)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(t("Caption", "Setup"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);
    // The colours are copied, so choices made with Select stay pending until Apply.
    for (int i = 0; i < 2; ++i)
        colours_[size_t(i)] = settings_.colour(kColourKeys[i]);

    // " Colour ": the two windows' backgrounds.
    QGroupBox* colour = group("gbColour", " Colour ", this);
    auto* cl = new QHBoxLayout(colour);
    lbColor_ = new QListWidget(colour);
    lbColor_->setObjectName(QStringLiteral("lbColor"));
    lbColor_->addItems({t("ColourContents", "Contents window"), t("ColourDescription", "Description window")});
    // Fits exactly two rows: twice the row height, both frame borders and 4 pixels of slack. With
    // 18-pixel rows and a 1-pixel frame this gives 36 + 2 + 4 = 42.
    lbColor_->setMaximumHeight(lbColor_->sizeHintForRow(0) * 2 + 2 * lbColor_->frameWidth() + 4);
    cl->addWidget(lbColor_, 1);
    auto* side = new QVBoxLayout;
    edColor_ = new QLineEdit(colour);
    edColor_->setObjectName(QStringLiteral("edColor"));
    // The field is only a colour sample, so it can be neither typed into nor focused.
    edColor_->setReadOnly(true);
    edColor_->setFocusPolicy(Qt::NoFocus);
    side->addWidget(edColor_);
    auto* bbColorWin = button("bbColorWin", "Select", colour);
    auto* bbApply = button("bbApply", "Apply", colour);
    side->addWidget(bbColorWin);
    side->addWidget(bbApply);
    cl->addLayout(side);
    connect(lbColor_, &QListWidget::currentRowChanged, this, &ViewerSetup::showColourSample);
    connect(bbColorWin, &QPushButton::clicked, this, &ViewerSetup::bbColorWinClick);
    connect(bbApply, &QPushButton::clicked, this, &ViewerSetup::bbApplyClick);

    // " Catalogues "
    QGroupBox* cats = group("gbCatalogues", " Catalogues ", this);
    auto* catl = new QVBoxLayout(cats);
    catl->addWidget(settingCheck(settings_, K::OpenLastCatalog, t("cbOpenLastCatalog", "Open the last catalog"),
                                 "cbOpenLastCatalog", cats));
    catl->addWidget(settingCheck(settings_, K::RememberPos, t("cbRememberPos", "Remember a last branch"),
                                 "cbRememberPos", cats));
    auto* closedRow = new QHBoxLayout;
    cbColorClosedNodes_ = settingCheck(settings_, K::ChkColorClosedNodes,
                                       t("cbColorClosedNodes", "Colour of the font for closed branches"),
                                       "cbColorClosedNodes", cats);
    // Toggling the check box announces a colour change directly, so the window redraws the closed
    // branches with or without their colour.
    connect(cbColorClosedNodes_, &QCheckBox::toggled, this, &ViewerSetup::coloursChanged);
    auto* bbColorClosed = button("bbColorClosed", "Select", cats);
    connect(bbColorClosed, &QPushButton::clicked, this, &ViewerSetup::bbColorClosedClick);
    closedRow->addWidget(cbColorClosedNodes_, 1);
    closedRow->addWidget(bbColorClosed);
    catl->addLayout(closedRow);

    // " Application "
    QGroupBox* app = group("gbApplication", " Application ", this);
    auto* al = new QVBoxLayout(app);
    QCheckBox* tts = settingCheck(settings_, K::EnableTTS, t("cbEnableTTS", "Enable Text to speech"), "cbEnableTTS", app);
    // The box only warns that a restart is needed, because speech is set up at start-up.
    connect(tts, &QCheckBox::clicked, this, [] {
        prompter().message(t("RestartForSpeech", "For obtaining effect restart Folian"), Severity::Information);
    });
    al->addWidget(tts);
    al->addWidget(settingCheck(settings_, K::MinimizeAtStart, t("cbMinimizeAtStart", "To minimize at start"),
                               "cbMinimizeAtStart", app));
    al->addWidget(settingCheck(settings_, K::MinimizeToTray, t("cbMinimizeToTray", "Minimize to the tray"),
                               "cbMinimizeToTray", app));
    al->addWidget(settingCheck(settings_, K::TrayByOnceClick,
                               t("cbRestFTrayOnce", "Restoring (minimizing) from (to) the tray with one click"),
                               "cbRestFTrayOnce", app));
    auto* form = new QFormLayout;
    form->addRow(t("lblTempDir", "Work directory"),
                 settingFolderRow(settings_, K::TempDir, t("lblTempDir", "Work directory"), "cbTempDir", app));
    form->addRow(t("lblPlaceConfigFile", "Config file"),
                 settingFolderRow(settings_, K::PlaceConfigFile, t("lblPlaceConfigFile", "Config file"),
                                  "dePlaceConfigFile", app));
    al->addLayout(form);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* bbExit = button("bbExit", "Exit", this);
    connect(bbExit, &QPushButton::clicked, this, &ViewerSetup::bbExitClick);
    bottom->addWidget(bbExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colour);
    layout->addWidget(cats);
    layout->addWidget(app);
    layout->addLayout(bottom);

    // Selecting row 0 first means the sample shows the contents colour, not an empty selection.
    lbColor_->setCurrentRow(0);
    showColourSample();
    showClosedColour();
    adjustSize();
    centreOnScreen(this);
}

void ViewerSetup::showColourSample()
{
    // currentRow() is -1 when no row is selected; clamping to 0 keeps the index into colours_ in
    // range.
    const int item = std::max(lbColor_->currentRow(), 0);
    edColor_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; }").arg(colours_[size_t(item)].name()));
}

void ViewerSetup::showClosedColour()
{
    // The check box shows the closed branches' colour on the contents' background.
    QPalette pal = cbColorClosedNodes_->palette();
    pal.setColor(QPalette::WindowText, settings_.colour(K::ColorClosedNodes));
    pal.setColor(QPalette::Window, settings_.colour(K::ColorCatWin));
    cbColorClosedNodes_->setPalette(pal);
    cbColorClosedNodes_->setAutoFillBackground(true);
}

void ViewerSetup::bbColorWinClick()
{
    const int item = std::max(lbColor_->currentRow(), 0);
    // An empty result, from a cancelled colour dialog, leaves the colour and applied_ as they
    // were.
    if (const auto c = prompter().chooseColour(lbColor_->item(item)->text(), colours_[size_t(item)])) {
        colours_[size_t(item)] = *c;
        applied_ = false;
        showColourSample();
    }
}

void ViewerSetup::bbApplyClick()
{
    // Both pending colours are written, even if only one of them changed.
    for (int i = 0; i < 2; ++i)
        settings_.setColour(kColourKeys[i], colours_[size_t(i)]);
    applied_ = true;
    // The closed-branch sample is drawn on the contents colour, so it is redrawn once that colour
    // is applied.
    showClosedColour();
    Q_EMIT coloursChanged();
}

void ViewerSetup::bbColorClosedClick()
{
    // Unlike the window colours, this colour goes to the settings at once, with no Apply step.
    if (const auto c = prompter().chooseColour(cbColorClosedNodes_->text(), settings_.colour(K::ColorClosedNodes))) {
        settings_.setColour(K::ColorClosedNodes, *c);
        showClosedColour();
        Q_EMIT coloursChanged();
    }
}

void ViewerSetup::bbExitClick()
{
    // Unapplied colour choices are applied, not dropped, when the dialog is left.
    if (!applied_)
        bbApplyClick();
    hide();
}

void ViewerSetup::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the dialog alive; closing goes through Exit, so pending colours are
    // applied and the dialog is only hidden.
    e->ignore();
    bbExitClick();
}

} // namespace folian
