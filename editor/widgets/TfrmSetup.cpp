/*
 * Builds the six-page setup dialog over the shared Settings. Most controls write their setting as
 * soon as they change. Colours are edited in colours_ until Apply, and the autosave values and
 * file associations are only written by Close. The constructor snapshots every setting into
 * before_, and the speech page snapshots its speech settings into speechBefore_, so reject() can
 * put everything back as the dialog found it. The static helpers map a list row to its setting key
 * or default for callers outside the dialog.
 */
#include "TfrmSetup.h"

#include "common/InterfaceTexts.h"
#include "common/Prompter.h"
#include "common/widgets/SettingControls.h"
#include "speech/NoSpeechEngine.h"
#include "speech/widgets/ReaderSettingsPage.h"
#include "speech/widgets/SpeechCommands.h"

#include <algorithm>

#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace folian {
namespace {

using K = Settings::Key;

// The section under which t() looks up every caption of the dialog, passing the English text
// alongside each key.
constexpr const char* kSection = "Setup";

QString t(const char* key, const char* english) { return tx(kSection, key, english); }

// clang-format off
constexpr K kColourKeys[TfrmSetup::ColourCount] = {
    K::ColorCatWin, K::ColorOpWin, K::ColorBackFields, K::ColorIntHLinks, K::ColorIntPopupHLinks,
    K::ColorFileLinks, K::ColorHttpLinks, K::ColorEmailLinks, K::ColorPhoneLinks,
    K::ColorClosedNodes, K::ColorProtFromEdit, K::ColorProtFromDelete};
// Row i of the colour list is the caption of kColourKeys[i]; showColourSample treats rows 0 to 2
// as background colours and the rest as text colours.
constexpr const char* kColourItems[TfrmSetup::ColourCount][2] = {
    {"ColourContents", "Contents window"}, {"ColourDescription", "Description window"},
    {"ColourOverdue", "Overdue events"}, {"ColourInternal", "Internal hyperlinks"},
    {"ColourPopup", "Popup internal hyperlinks"}, {"ColourFile", "File links"},
    {"ColourHttp", "http links"}, {"ColourEmail", "e-mail links"}, {"ColourPhone", "Phone links"},
    {"ColourClosed", "Branches protected from viewing"}, {"ColourProtEdit", "Branches protected from editing"},
    {"ColourProtDelete", "Branches protected from deleting"}};
constexpr K kBackgroundKeys[TfrmSetup::BackgroundCount] = {
    K::MainPanelPicture, K::DOpPanelPict, K::RulerPanelPict, K::COpPanelPict, K::ZnakPanelPict, K::AllZnakPanelPict};
// Row i of the background list is the caption of kBackgroundKeys[i].
constexpr const char* kBackgroundItems[TfrmSetup::BackgroundCount][2] = {
    {"BackMain", "Main panel"}, {"BackDescr", "Descriptions operations panel "}, {"BackRuler", "Formatting panel"},
    {"BackContents", "Contents operations panel "}, {"BackZnak", "Current set of the badges panel"},
    {"BackAllZnak", "Panel of all badges"}};
// The index of each mode is the integer stored in DropNodeMode.
constexpr const char* kDropModes[5][2] = {
    {"DropAsk", "Ask for each moving (copying)"},
    {"DropBefore", "Insert the branch before the destination branch"},
    {"DropEnd", "Adds the branch to the end of the current level"},
    {"DropFirstChild", "Adds the branch as a child at the beginning of the child list"},
    {"DropLastChild", "Adds the branch as a child at the end of the child list"}};
// clang-format on

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Index 0 is the editor and index 1 the viewer; that index is what each ...AssocAppl setting
// holds.
QComboBox* programChoice(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems({t("AssocEditor", "Folian editor"), t("AssocViewer", "Folian viewer")});
    return c;
}

} // namespace

// An out-of-range row is clamped instead of indexing past the table: -1 gives key 0, and 20 gives
// the last key (index 11).
Settings::Key TfrmSetup::colourKey(int item) { return kColourKeys[std::clamp(item, 0, ColourCount - 1)]; }
Settings::Key TfrmSetup::backgroundKey(int item) { return kBackgroundKeys[std::clamp(item, 0, BackgroundCount - 1)]; }
// Item 0 (the main panel) has its own default, and every other panel shares the second one.
int TfrmSetup::defaultBackground(int item) { return item == 0 ? 16764573 : 10930928; }

// A background setting holds either a colour number or a picture path. Only a string that parses
// as an integer, after trimming spaces, yields a colour; a path or an empty string gives nullopt.
std::optional<QColor> TfrmSetup::backgroundColour(const QString& stored)
{
    bool ok = false;
    const int v = stored.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return Settings::fromBgr(v);
}

TfrmSetup::TfrmSetup(Settings& settings, FileAssociation::Places places, QWidget* parent,
                     speech::SpeechCommands* speech)
    : QDialog(parent), settings_(settings), places_(std::move(places)), speech_(speech)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(t("Caption", "Setup"));
    // The snapshot is indexed by key number, so before_[k] is the value of K(k) when the dialog
    // opened; reject() and runAssociations both depend on this.
    for (int k = 0; k < Settings::count(); ++k)
        before_.push_back(settings_.value(K(k)));
    // The colour page edits these copies; nothing reaches the settings until Apply, Default or
    // Close.
    for (int i = 0; i < ColourCount; ++i)
        colours_[size_t(i)] = settings_.colour(kColourKeys[i]);

    auto* layout = new QVBoxLayout(this);
    pages_ = named(new QTabWidget(this), "PageControl1");
    pages_->addTab(buildCatalogues(), t("PageCatalogues", "Catalogues"));
    pages_->addTab(buildApplication(), t("PageApplication", "Application"));
    pages_->addTab(buildColours(), t("PageColour", "Colour"));
    pages_->addTab(buildBranches(), t("PageBranches", "Branches"));
    pages_->addTab(buildReader(), t("PageReader", "Reader"));
    pages_->addTab(buildInterface(), t("PageInterface", "Interface"));
    layout->addWidget(pages_);
    // PageControl1Change: the page "Reader" shows the chosen engine's values
    // each time it is switched to.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (pages_->widget(index) == tsReader_)
            tsReader_->refresh();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* bOK = named(new QPushButton(t("bOK", "Close"), this), "bOK");
    auto* bCancel = named(new QPushButton(t("bCancel", "Cancel"), this), "bCancel");
    // Without auto-default, Enter does not close or cancel the dialog; on the colour page it
    // triggers Apply, which is the default button.
    bOK->setAutoDefault(false);
    bCancel->setAutoDefault(false);
    connect(bOK, &QPushButton::clicked, this, &TfrmSetup::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &TfrmSetup::bCancelClick);
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);

    // FormCreate: colour item 0 and background item 0 shown.
    lbColor_->setCurrentRow(0);
    lbBackPictures_->setCurrentRow(0);
    showColourSample();
    showBackground();
}

QCheckBox* TfrmSetup::check(QWidget* parent, const char* name, const char* caption, K key)
{
    // The checkbox comes from settingCheck for this key, with its caption translated under the
    // same name it gets as an object name.
    return settingCheck(settings_, key, t(name, caption), name, parent);
}

QPushButton* TfrmSetup::button(QBoxLayout* into, const char* name, const char* caption, void (TfrmSetup::*slot)())
{
    // The button starts without a parent and is reparented when its layout is installed on a
    // widget.
    auto* b = named(new QPushButton(t(name, caption)), name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    into->addWidget(b);
    return b;
}

QWidget* TfrmSetup::buildCatalogues()
{
    auto* page = named(new QWidget, "tsCatalogues");
    auto* l = new QVBoxLayout(page);
    l->addWidget(check(page, "cbOpenLast", "Open the last catalog", K::OpenLastCatalog));
    l->addWidget(check(page, "cbPrsrvCopy", "Backup copies", K::PrsrvCopy));
    l->addWidget(check(page, "cbOpen2Cat", "To open a second catalogue", K::Open2Cat));
    l->addWidget(check(page, "cbRememberPos", "Remember a last branch", K::RememberPos));
    l->addWidget(check(page, "cbAutoKeyboard", "AutoKeyboard", K::AutoKeyboard));
    l->addWidget(check(page, "cbAutoOptimize", "Auto optimize before close", K::AutoOptimize));

    // The autosave values are applied on "Close".
    auto* row = new QHBoxLayout;
    // Unlike the other boxes on this page, the autosave pair is not bound to its settings;
    // bOKClick writes both.
    cbAutosave_ = named(new QCheckBox(t("cbAutosave", "Autosave the work files every"), page), "cbAutosave");
    cbAutosave_->setChecked(settings_.boolean(K::AutoSave));
    edtEvery_ = named(new QSpinBox(page), "edtEvery");
    edtEvery_->setRange(1, 60);
    edtEvery_->setValue(settings_.integer(K::AutosaveEvery));
    connect(cbAutosave_, &QCheckBox::toggled, this, &TfrmSetup::cbAutosaveClick);
    row->addWidget(cbAutosave_);
    row->addWidget(edtEvery_);
    row->addWidget(new QLabel(t("lblMin", "min"), page));
    row->addStretch(1);
    l->addLayout(row);
    // Sets the first enabled state of the minutes box from the stored AutoSave value.
    cbAutosaveClick();

    auto* form = new QFormLayout;
    auto* level = named(new QComboBox(page), "cbComprLevel");
    level->addItems({t("ComprNone", "None"), t("ComprFastest", "Fastest"), t("ComprNormal", "Normal"),
                     t("ComprMaximum", "Maximum")});
    const int stored = settings_.integer(K::CompressionLevel);
    // A stored level outside 0..3 shows Normal: for example, 7 selects index 2.
    level->setCurrentIndex(stored >= 0 && stored <= 3 ? stored : 2);
    connect(level, &QComboBox::currentIndexChanged, this,
            [this](int i) { settings_.setInteger(K::CompressionLevel, i); });
    form->addRow(t("lblComprLevel", "Compression level"), level);

    // Only the first character of the stored symbol is shown, and clearing the field writes
    // nothing, so the setting keeps its last non-empty symbol.
    auto* symbol = named(new QLineEdit(settings_.string(K::NewBranchSymbol).left(1), page), "edtNewBranchS");
    symbol->setMaxLength(1);
    symbol->setMaximumWidth(40);
    connect(symbol, &QLineEdit::textChanged, this, [this](const QString& s) {
        if (!s.isEmpty())
            settings_.setString(K::NewBranchSymbol, s);
    });
    auto* label = named(new QLabel(t("Label4", "Symbol for a new branch (create cataloge from file)"), page), "Label4");
    // Clicking the label focuses the edit (Label4Click).
    label->setBuddy(symbol);
    // The buddy link alone only handles the mnemonic; eventFilter moves focus when the label is
    // clicked.
    label->installEventFilter(this);
    edtNewBranchS_ = symbol;
    form->addRow(label, symbol);
    l->addLayout(form);
    l->addStretch(1);
    return page;
}

QWidget* TfrmSetup::buildApplication()
{
    auto* page = named(new QWidget, "tsApplication");
    auto* l = new QVBoxLayout(page);
    l->addWidget(check(page, "cbMinimizeAtStart", "To minimize at start", K::MinimizeAtStart));
    l->addWidget(check(page, "cbMinimizeToTray", "Minimize to the tray", K::MinimizeToTray));
    l->addWidget(check(page, "cbRestFTrayOnce", "Restoring (minimizing) from (to) the tray with one click",
                       K::TrayByOnceClick));
    l->addWidget(check(page, "cbMouseFocus", "Transfer of focus by the mouse", K::MouseFocus));

    auto* grid = new QGridLayout;
    auto assoc = [&](int row, const char* cbName, const char* caption, const char* cmbName, K on, K appl,
                     QCheckBox*& cb, QComboBox*& cmb) {
        cb = check(page, cbName, caption, on);
        cmb = programChoice(page, cmbName);
        // A stored 1 selects the viewer, and any other value selects the editor.
        cmb->setCurrentIndex(settings_.integer(appl) == 1 ? 1 : 0);
        // The program choice can only be changed while its association box is checked, and it
        // follows the box from then on.
        cmb->setEnabled(cb->isChecked());
        connect(cb, &QCheckBox::toggled, cmb, &QWidget::setEnabled);
        connect(cmb, &QComboBox::currentIndexChanged, this, [this, appl](int i) {
            // Clamped because the combo reports -1 when it has no current item.
            settings_.setInteger(appl, std::max(i, 0));
        });
        grid->addWidget(cb, row, 0);
        grid->addWidget(cmb, row, 1);
    };
    assoc(0, "cbFLNAssoc", "Association .FLN with", "cmbFLNAssoc", K::FLNAssoc, K::FLNAssocAppl, cbFLNAssoc_,
          cmbFLNAssoc_);
    assoc(1, "cbFLZAssoc", "Association .FLZ with", "cmbFLZAssoc", K::FLZAssoc, K::FLZAssocAppl, cbFLZAssoc_,
          cmbFLZAssoc_);
    l->addLayout(grid);

    // The two folders: typed, or chosen with the button beside them.
    auto* form = new QFormLayout;
    auto folder = [&](const char* editName, const char* caption, K key) {
        // The caption doubles as the translation key and as the English text.
        form->addRow(t(caption, caption), settingFolderRow(settings_, key, t(caption, caption), editName, page));
    };
    folder("cbTempDir", "Work directory", K::TempDir);
    folder("dePlaceConfigFile", "Config file", K::PlaceConfigFile);
    l->addLayout(form);
    l->addStretch(1);
    return page;
}

QWidget* TfrmSetup::buildColours()
{
    auto* page = named(new QWidget, "tsColour");
    auto* l = new QHBoxLayout(page);
    lbColor_ = named(new QListWidget(page), "lbColor");
    for (const auto& item : kColourItems)
        lbColor_->addItem(t(item[0], item[1]));
    connect(lbColor_, &QListWidget::currentRowChanged, this, &TfrmSetup::lbColorClick);
    l->addWidget(lbColor_, 1);

    auto* side = new QVBoxLayout;
    edColor_ = named(new QLineEdit(page), "edColor");
    edColor_->setReadOnly(true);
    edColor_->setFocusPolicy(Qt::NoFocus);
    edColor_->setMinimumHeight(36);
    side->addWidget(edColor_);
    button(side, "bbColorWin", "Select", &TfrmSetup::bbColorWinClick);
    // The default button, so Enter on the colour page writes the edited colours.
    button(side, "bbApply", "Apply", &TfrmSetup::bbApplyClick)->setDefault(true);
    button(side, "bbDefaultColor", "Default", &TfrmSetup::bbDefaultColorClick);
    button(side, "spbColorCode", "Colour code - to clipboard", &TfrmSetup::spbColorCodeClick);
    side->addWidget(check(page, "cbColorClosedNodes", "Colouring of the closed branches", K::ChkColorClosedNodes));
    side->addStretch(1);
    l->addLayout(side);
    return page;
}

QWidget* TfrmSetup::buildBranches()
{
    auto* page = named(new QWidget, "tsBranches");
    auto* l = new QVBoxLayout(page);
    auto* group = named(new QGroupBox(t("clbBranchMC", " Mode of moving (copying) of branches by default "), page),
                        "clbBranchMC");
    auto* gl = new QVBoxLayout(group);
    const int mode = settings_.integer(K::DropNodeMode);
    for (int i = 0; i < 5; ++i) {
        auto* rb = named(new QRadioButton(t(kDropModes[i][0], kDropModes[i][1]), group),
                         QStringLiteral("rbBranchMC%1").arg(i).toLatin1().constData());
        // A stored mode outside 0..4 checks the first button.
        rb->setChecked(i == (mode >= 0 && mode <= 4 ? mode : 0));
        connect(rb, &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the button being switched on writes, so each choice gives one write and not a
            // second one from the button switched off.
            if (on)
                settings_.setInteger(K::DropNodeMode, i);
        });
        gl->addWidget(rb);
    }
    l->addWidget(group);
    l->addWidget(check(page, "cbFullDuplicate", "Full duplication of branches (with descriptions)", K::FullDuplicate));
    bbDefaultFont_ = named(new QPushButton(t("bbDefaultFont", "Default font"), page), "bbDefaultFont");
    bbDefaultFont_->setToolTip(t("bbDefaultFontHint", "Default font for a new branches"));
    bbDefaultFont_->setAutoDefault(false);
    connect(bbDefaultFont_, &QPushButton::clicked, this, &TfrmSetup::bbDefaultFontClick);
    showDefaultFont();
    auto* row = new QHBoxLayout;
    row->addWidget(bbDefaultFont_);
    row->addStretch(1);
    l->addLayout(row);
    l->addStretch(1);
    return page;
}

QWidget* TfrmSetup::buildReader()
{
    // The speech settings page over the main window's engines and speech
    // settings; with speech off only "Enable Text to speech" can be used.
    speech::SpeechEngine* engine = speech_ ? &speech_->engine() : nullptr;
    // Without speech commands, the page works on the member noSpeech_ and on a NoSpeechEngine
    // owned by noEngine_, so it can still be built.
    speech::SpeechSettings* values = speech_ ? &speech_->settings() : &noSpeech_;
    if (!engine) {
        noEngine_ = std::make_unique<speech::NoSpeechEngine>();
        engine = noEngine_.get();
    }
    // reject() copies this back into the speech settings when the dialog is cancelled.
    speechBefore_ = *values;
    tsReader_ = new speech::ReaderSettingsPage(*engine, *values, speech_ ? speech_->lexicon() : nullptr,
                                               speech_ ? speech_->lexiconFile() : QString(), true);
    tsReader_->setEnableTts(settings_.boolean(K::EnableTTS));
    connect(tsReader_, &speech::ReaderSettingsPage::enableTtsChanged, this,
            [this](bool on) { settings_.setBoolean(K::EnableTTS, on); });
    return tsReader_;
}

QWidget* TfrmSetup::buildInterface()
{
    auto* page = named(new QWidget, "tsInterface");
    auto* l = new QVBoxLayout(page);
    auto* transp = new QLabel(
        t("lblTransp", "You can select a degree of transparency \"Find\" and \"Find&Replace\" windows"), page);
    transp->setWordWrap(true);
    l->addWidget(transp);
    auto* row = new QHBoxLayout;
    tbTranspWND_ = named(new QSlider(Qt::Horizontal, page), "tbTranspWND");
    tbTranspWND_->setRange(0, 100);
    tbTranspWND_->setPageStep(5);
    tbTranspWND_->setTickInterval(5);
    tbTranspWND_->setTickPosition(QSlider::TicksBelow);
    lblPercents_ = named(new QLabel(page), "lblPercents");
    lblPercents_->setMinimumWidth(40);
    // The value is set before the valueChanged connection, so opening the dialog does not rewrite
    // TransparentPercent.
    tbTranspWND_->setValue(settings_.integer(K::TransparentPercent));
    lblPercents_->setText(QStringLiteral("%1%").arg(tbTranspWND_->value()));
    connect(tbTranspWND_, &QSlider::valueChanged, this, &TfrmSetup::tbTranspWNDChange);
    row->addWidget(tbTranspWND_, 1);
    row->addWidget(lblPercents_);
    l->addLayout(row);

    auto* group = named(new QGroupBox(t("gbBackground", " Background "), page), "gbBackground");
    auto* gl = new QHBoxLayout(group);
    lbBackPictures_ = named(new QListWidget(group), "lbBackPictures");
    for (const auto& item : kBackgroundItems)
        lbBackPictures_->addItem(t(item[0], item[1]));
    connect(lbBackPictures_, &QListWidget::currentRowChanged, this, &TfrmSetup::lbBackPicturesClick);
    gl->addWidget(lbBackPictures_, 1);
    auto* preview = new QVBoxLayout;
    imgBack_ = named(new QLabel(group), "imgBack");
    imgBack_->setFixedSize(120, 40);
    imgBack_->setFrameShape(QFrame::Box);
    imgBack_->setScaledContents(true);
    pnlBColor_ = named(new QFrame(group), "pnlBColor");
    pnlBColor_->setFixedSize(120, 24);
    pnlBColor_->setFrameShape(QFrame::Box);
    pnlBColor_->setAutoFillBackground(true);
    preview->addWidget(imgBack_);
    preview->addWidget(pnlBColor_);
    button(preview, "bbLoadBackPict", "Picture...", &TfrmSetup::bbLoadBackPictClick);
    button(preview, "bbBackColor", "Color...", &TfrmSetup::bbBackColorClick);
    button(preview, "bbColorIntDefault", "Default", &TfrmSetup::bbColorIntDefaultClick);
    preview->addStretch(1);
    gl->addLayout(preview);
    l->addWidget(group, 1);
    return page;
}

bool TfrmSetup::eventFilter(QObject* watched, QEvent* e)
{
    // The filter is installed only on Label4, but it checks the name before acting.
    if (e->type() == QEvent::MouseButtonPress && watched->objectName() == u"Label4")
        edtNewBranchS_->setFocus(Qt::MouseFocusReason);
    return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- colours

void TfrmSetup::lbColorClick() { showColourSample(); }

void TfrmSetup::showColourSample()
{
    // With no current row (-1), item 0 is shown.
    const int item = std::max(lbColor_->currentRow(), 0);
    const QColor c = colours_[size_t(item)];
    QPalette pal = edColor_->palette();
    QFont f = edColor_->font();
    if (item <= 2) {
        // A background: a field of that colour.
        pal.setColor(QPalette::Base, c);
        edColor_->setText(QString());
        f.setUnderline(false);
    } else {
        // A text colour: the item's caption on the background it is shown on.
        pal.setColor(QPalette::Base, colours_[item <= 8 ? 1U : 0U]);
        pal.setColor(QPalette::Text, c);
        edColor_->setText(lbColor_->item(item)->text());
        f.setUnderline(true);
    }
    edColor_->setPalette(pal);
    edColor_->setFont(f);
}

void TfrmSetup::bbColorWinClick()
{
    const int item = std::max(lbColor_->currentRow(), 0);
    if (const auto c = prompter().chooseColour(lbColor_->item(item)->text(), colours_[size_t(item)])) {
        colours_[size_t(item)] = *c;
        // Marks the edit as unapplied so Close writes it.
        applied_ = false;
        showColourSample();
    }
}

void TfrmSetup::bbApplyClick()
{
    // The open panels follow the settings' changed signal.
    for (int i = 0; i < ColourCount; ++i)
        settings_.setColour(kColourKeys[i], colours_[size_t(i)]);
    applied_ = true;
}

void TfrmSetup::bbDefaultColorClick()
{
    // Each key's first-run value is stored as a BGR integer and turned back into a colour here.
    for (int i = 0; i < ColourCount; ++i)
        colours_[size_t(i)] = Settings::fromBgr(Settings::definition(kColourKeys[i]).firstRun.toInt());
    // Defaults are written to the settings at once, not just shown.
    bbApplyClick();
    showColourSample();
}

void TfrmSetup::spbColorCodeClick()
{
    const int item = std::max(lbColor_->currentRow(), 0);
    // The colour picked here is never stored; only its BGR number is copied.
    if (const auto c = prompter().chooseColour(t("spbColorCode", "Colour code - to clipboard"), colours_[size_t(item)]))
        QApplication::clipboard()->setText(QString::number(Settings::toBgr(*c)));
}

// ---------------------------------------------------------------- options

void TfrmSetup::cbAutosaveClick() { edtEvery_->setEnabled(cbAutosave_->isChecked()); }

void TfrmSetup::showDefaultFont()
{
    QFont f(settings_.string(K::DefaultFontName));
    // A size of 0 or less keeps the font's default size.
    if (settings_.integer(K::DefaultFontSize) > 0)
        f.setPointSize(settings_.integer(K::DefaultFontSize));
    Settings::applyStyleLetters(f, settings_.string(K::DefaultFontStyle));
    bbDefaultFont_->setFont(f);
    QPalette pal = bbDefaultFont_->palette();
    pal.setColor(QPalette::ButtonText, settings_.colour(K::DefaultFontColor));
    bbDefaultFont_->setPalette(pal);
}

void TfrmSetup::bbDefaultFontClick()
{
    const auto f = prompter().chooseFont(t("bbDefaultFont", "Default font"), bbDefaultFont_->font());
    if (!f)
        return;
    settings_.setString(K::DefaultFontName, f->family());
    // pointSize() is -1 for a pixel-sized font, and then the stored size is left as it was.
    if (f->pointSize() > 0)
        settings_.setInteger(K::DefaultFontSize, f->pointSize());
    settings_.setString(K::DefaultFontStyle, Settings::styleLetters(*f));
    showDefaultFont();
}

void TfrmSetup::tbTranspWNDChange(int value)
{
    lblPercents_->setText(QStringLiteral("%1%").arg(value));
    settings_.setInteger(K::TransparentPercent, value);
}

// ---------------------------------------------------------------- backgrounds

int TfrmSetup::buttonFace() const { return Settings::toBgr(QApplication::palette().color(QPalette::Button)); }

void TfrmSetup::lbBackPicturesClick() { showBackground(); }

void TfrmSetup::showBackground()
{
    const int item = std::max(lbBackPictures_->currentRow(), 0);
    const QString stored = settings_.string(kBackgroundKeys[item]);
    const auto colour = backgroundColour(stored);
    // A picture is loaded only when the stored value is neither a colour number nor empty.
    imgBack_->setPixmap(colour || stored.isEmpty() ? QPixmap() : QPixmap(stored));
    // A picture shows no colour in the preview.
    QPalette pal = pnlBColor_->palette();
    // With no stored colour, the swatch shows the dialog's own window colour.
    pal.setColor(QPalette::Window, colour ? *colour : palette().color(QPalette::Window));
    pnlBColor_->setPalette(pal);
    // The property holds the shown colour as a BGR number, or an empty QVariant when a picture or
    // nothing is stored.
    pnlBColor_->setProperty("shownColour", colour ? QVariant(Settings::toBgr(*colour)) : QVariant());
}

void TfrmSetup::bbLoadBackPictClick()
{
    const int item = std::max(lbBackPictures_->currentRow(), 0);
    FileRequest r;
    r.title = t("BackPictureTitle", "Select the background picture");
    const QString pictures = QDir(settings_.locations().programFolder).filePath(QStringLiteral("BackPictures"));
    r.start = QFileInfo(pictures).isDir() ? pictures : QString();
    r.filters = {t("PictureFilter", "Pictures (*.png *.jpg *.jpeg *.bmp *.gif)")};
    const auto choice = prompter().chooseFile(r);
    // Cancel takes the picture away: the panel gets the button face colour.
    settings_.setString(kBackgroundKeys[item], choice ? choice->path : QString::number(buttonFace()));
    showBackground();
}

void TfrmSetup::bbBackColorClick()
{
    const int item = std::max(lbBackPictures_->currentRow(), 0);
    // The colour chooser starts from the stored colour, or from the button face when a picture is
    // stored.
    const QColor now = backgroundColour(settings_.string(kBackgroundKeys[item])).value_or(Settings::fromBgr(buttonFace()));
    if (const auto c = prompter().chooseColour(lbBackPictures_->item(item)->text(), now)) {
        settings_.setString(kBackgroundKeys[item], QString::number(Settings::toBgr(*c)));
        showBackground();
    }
}

void TfrmSetup::bbColorIntDefaultClick()
{
    // No is the default answer, so pressing Enter keeps the current backgrounds.
    if (prompter().ask(t("BackDefaultQuestion", "Give all six panels their default colours?"), Buttons::YesNo,
                       Answer::No) != Answer::Yes)
        return;
    for (int i = 0; i < BackgroundCount; ++i)
        settings_.setString(kBackgroundKeys[i], QString::number(defaultBackground(i)));
    showBackground();
}

// ---------------------------------------------------------------- closing

void TfrmSetup::runAssociations()
{
    // Each extension is written only when its on/off or program setting differs from the snapshot.
    // An unchecked box removes the association.
    FileAssociation assoc(places_);
    auto run = [&](FileAssociation::Extension ext, K on, K appl) {
        // For example, FLNAssoc stays on and FLNAssocAppl goes from 0 to 1: that counts as
        // changed, so associate(Fln, 1) runs. A box switched on and back off again counts as
        // unchanged.
        const bool changed = before_[size_t(on)] != settings_.value(on) || before_[size_t(appl)] != settings_.value(appl);
        if (!changed)
            return;
        const int application = settings_.boolean(on) ? settings_.integer(appl) : FileAssociation::Remove;
        if (!assoc.associate(ext, application))
            prompter().message(t("AssocFailed", "The file association could not be written:\n%1").arg(assoc.error()),
                               Severity::Warning);
    };
    run(FileAssociation::Extension::Fln, K::FLNAssoc, K::FLNAssocAppl);
    run(FileAssociation::Extension::Flz, K::FLZAssoc, K::FLZAssocAppl);
}

void TfrmSetup::bOKClick()
{
    // Colour edits that were never applied are written before the dialog closes.
    if (!applied_)
        bbApplyClick();
    settings_.setInteger(K::AutosaveEvery, edtEvery_->value());
    settings_.setBoolean(K::AutoSave, cbAutosave_->isChecked());
    // Runs after the settings above are written, so it compares their final values with the
    // snapshot.
    runAssociations();
    accept();
}

TfrmSetup::~TfrmSetup() = default;

void TfrmSetup::showPage(const QString& name)
{
    // A name that matches no page leaves the current page shown.
    for (int i = 0; i < pages_->count(); ++i)
        if (pages_->widget(i)->objectName() == name)
            pages_->setCurrentIndex(i);
}

void TfrmSetup::bCancelClick() { reject(); }

void TfrmSetup::reject()
{
    // Cancel, Escape and the window's close button all leave every value as
    // the dialog found it.
    for (int k = 0; k < Settings::count(); ++k)
        settings_.setValue(K(k), before_[size_t(k)]);
    // Speech settings are restored only when the dialog was opened with speech commands and the
    // snapshot was taken.
    if (speech_ && speechBefore_)
        speech_->settings() = *speechBefore_;
    QDialog::reject();
}

} // namespace folian
