/*
 * Builds setup controls that read their initial value from a settings key and write each change
 * back through a lambda. Each connection has the control as its context, so the writes stop when
 * the control is destroyed; the Settings object is captured by reference and must outlive the
 * control.
 */
#include "SettingControls.h"

#include "common/Prompter.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace folian {

QCheckBox* settingCheck(Settings& settings, Settings::Key key, const QString& caption, const char* name,
                        QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(settings.boolean(key));
    QObject::connect(c, &QCheckBox::toggled, c, [&settings, key](bool on) { settings.setBoolean(key, on); });
    return c;
}

QHBoxLayout* settingFolderRow(Settings& settings, Settings::Key key, const QString& title, const char* name,
                              QWidget* parent)
{
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(settings.string(key), parent);
    edit->setObjectName(QLatin1String(name));
    auto* browse = new QToolButton(parent);
    browse->setObjectName(QLatin1String(name) + QLatin1String("Browse"));
    browse->setText(QStringLiteral("..."));
    // Every keystroke stores the field's current text immediately.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [&settings, key](const QString& s) { settings.setString(key, s); });
    QObject::connect(browse, &QToolButton::clicked, edit, [edit, title] {
        FileRequest r;
        r.kind = FileRequest::Kind::Folder;
        r.title = title;
        r.start = edit->text();
        // The chooser starts in the folder typed so far. Setting the chosen path with native
        // separators fires textChanged, which stores it.
        if (const auto c = prompter().chooseFile(r))
            edit->setText(QDir::toNativeSeparators(c->path));
    });
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

} // namespace folian
