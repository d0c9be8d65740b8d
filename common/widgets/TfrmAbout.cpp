/*
 * Builds the About dialog from caller-given content: an icon column beside a column of plain
 * labels, then links, then an optional translator line, all at a fixed size. showAboutBox keeps at
 * most one box per window by looking for a direct child with the dialog's object name. Link clicks
 * go through openWithDesktop, so an opener installed for tests catches them too.
 */
#include "TfrmAbout.h"

#include "DesktopOpener.h"
#include "common/InterfaceTexts.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folian {
namespace {

// Keys of the "About window" section a language file may replace.
constexpr Text kCaption{"About window", "aw1", "About"};
constexpr Text kContacts{"About window", "aw2", "Contacts:"};
constexpr Text kTranslatedBy{"About window", "aw5", "Translated by"};
// These default to empty, so the translator lines appear only when the language file fills them.
constexpr Text kTranslatorName{"Translator", "TranslatorName", ""};
constexpr Text kTranslatorMail{"Translator", "TranslatorEMail", ""};

// Plain text, so characters such as '<' in names or descriptions show as typed.
QLabel* label(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A mailto link shows only its address part. The href is fully encoded and both parts are
// HTML-escaped before going into rich text; activation opens the stored QUrl, not the label text.
QLabel* linkLabel(const QUrl& url, const char* name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::RichText);
    const QString shown = url.scheme() == QLatin1String("mailto") ? url.path() : url.toDisplayString();
    l->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                           shown.toHtmlEscaped()));
    l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(l, &QLabel::linkActivated, l, [url] { openWithDesktop(url); });
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(const AboutContent& content, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tx(kCaption));
    // Removes the title-bar help button.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgProgram"));
    icon->setPixmap(QGuiApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QVBoxLayout;
    QLabel* name = label(content.programName, "lblProgram", this);
    QFont big = name->font();
    // The program name is six points larger than the label font, and bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    text->addWidget(name);
    text->addWidget(label(QStringLiteral("v") + content.version, "lblVersion", this));
    text->addWidget(label(content.description, "lblDescription", this));
    text->addSpacing(8);
    // The Contacts heading appears only when there is at least one link.
    if (!content.links.isEmpty()) {
        text->addWidget(label(tx(kContacts), "lblContacts", this));
        int n = 0;
        for (const QUrl& url : content.links)
            text->addWidget(linkLabel(url, ++n == 1 ? "lblLink1" : "lblLink2", this));
    }
    // The translator of the interface language, when its file names one.
    const QString translator = tx(kTranslatorName).trimmed();
    if (!translator.isEmpty()) {
        text->addSpacing(8);
        text->addWidget(label(tx(kTranslatedBy) + QLatin1Char(' ') + translator, "lblTranslator", this));
        const QString mail = tx(kTranslatorMail).trimmed();
        if (!mail.isEmpty())
            text->addWidget(label(mail, "lblTranslatorMail", this));
    }
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bbOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // The dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A box already open as a direct child of window is only raised and activated, keeping the content
// it was built with. Because a box deletes itself when closed, the next call builds a fresh one
// with the texts current at that time.
TfrmAbout* showAboutBox(const AboutContent& content, QWidget* window)
{
    auto* box = window->findChild<TfrmAbout*>(QStringLiteral("frmAbout"), Qt::FindDirectChildrenOnly);
    if (!box) {
        box = new TfrmAbout(content, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace folian
