/*
 * Builds the panel dialog's check boxes from the panel layout table, one group box per group, and
 * keeps them in step with the settings. Each box takes the table's check box name as its object
 * name, which refresh uses to find the entry again. Refresh runs at construction and on every
 * show, so changes made elsewhere appear when the dialog reopens.
 */
#include "TfrmViewSetup.h"

#include "common/InterfaceTexts.h"
#include "common/Settings.h"
#include "editor/PanelLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian {
namespace {

constexpr const char* kSection = "View Setup";

using G = PanelLayoutEntry::Group;

} // namespace

TfrmViewSetup::TfrmViewSetup(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("frmViewSetup"));
    setWindowTitle(tx(kSection, "Caption", "View"));
    auto* layout = new QVBoxLayout(this);
    struct GroupSpec {
        G group;
        const char* key;
        const char* caption;
        int columns;
    };
    // The last field is the number of grid columns for the group: two for the main panel, three
    // for the others.
    const GroupSpec groups[] = {{G::Main, "gbMain", "Main panel", 2},
                                {G::Contents, "gbContents", "Contents (Alt+H)", 3},
                                {G::Descriptions, "gbDescriptions", "Descriptions operations panel", 3},
                                {G::Other, "gbOther", "Other", 3}};
    for (const GroupSpec& g : groups) {
        auto* box = new QGroupBox(tx(kSection, g.key, g.caption), this);
        box->setObjectName(QString::fromLatin1(g.key));
        auto* grid = new QGridLayout(box);
        int n = 0;
        // The whole table is scanned once per group, so boxes keep table order within a group; an
        // entry whose group is not listed here gets no box.
        for (const PanelLayoutEntry& e : panelLayout()) {
            if (e.group != g.group)
                continue;
            auto* cb = new QCheckBox(tx(kSection, e.checkBox, e.caption), box);
            cb->setObjectName(QString::fromLatin1(e.checkBox));
            const Settings::Key key = e.setting;
            // Only a user click emits clicked, not setChecked, so refresh never writes back to the
            // settings.
            connect(cb, &QCheckBox::clicked, this, [this, key](bool on) { settings_.setBoolean(key, on); });
            // Fills the grid row by row: with three columns, the fifth box (n = 4) goes to row 1,
            // column 1.
            grid->addWidget(cb, n / g.columns, n % g.columns);
            boxes_ << cb;
            ++n;
        }
        layout->addWidget(box);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* exit = new QPushButton(tx(kSection, "bbExit", "Exit"), this);
    exit->setObjectName(QStringLiteral("bbExit"));
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(exit);
    layout->addLayout(row);
    refresh();
}

void TfrmViewSetup::refresh()
{
    // A box whose object name matches no table entry is left as it is.
    for (QCheckBox* cb : std::as_const(boxes_))
        if (const PanelLayoutEntry* e = panelLayoutEntry(cb->objectName().toLatin1().constData()))
            cb->setChecked(settings_.boolean(e->setting));
}

void TfrmViewSetup::showEvent(QShowEvent* e)
{
    refresh();
    QDialog::showEvent(e);
}

} // namespace folian
