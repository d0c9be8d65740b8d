/*
 * Moves description selections through RTF together with their pictures. Copying puts the selected
 * fragment into a scratch document, copies the picture resources it names from the source into
 * that scratch document, and writes it with the description writer. Pasting loads the RTF into a
 * scratch document, gives each picture a fresh name, registers the bytes in the target, and only
 * then inserts the fragment. Each scratch document takes the default font of the document on the
 * other side.
 */
#include "descriptions/DescriptionClipboard.h"

#include "descriptions/DescriptionCodec.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QUuid>

#include <vector>

namespace folian::descr {
namespace {

struct PictureAt {
    int pos;
    QTextImageFormat format;
};

// Every picture of doc (in tables too), with its position.
std::vector<PictureAt> pictures(const QTextDocument& doc)
{
    std::vector<PictureAt> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat())
                continue;
            // Consecutive picture characters with one format form a single fragment, so each of
            // its characters is listed as a picture at its own position.
            for (int i = 0; i < frag.length(); ++i)
                out.push_back({frag.position() + i, frag.charFormat().toImageFormat()});
        }
    }
    return out;
}

// Gives every picture of `into` the resource it has in `from` (under a new
// name when rename is set, so that it cannot meet a picture of the target).
void carryPictures(QTextDocument& into, const QTextDocument& from, QTextDocument& resources, bool rename)
{
    QTextCursor c(&into);
    for (PictureAt& p : pictures(into)) {
        const QUrl oldName(p.format.name());
        const QVariant res = from.resource(QTextDocument::ImageResource, oldName);
        if (!res.isValid())
            continue;
        QUrl name = oldName;
        if (rename) {
            // Each picture character gets its own name, even when several showed the same
            // resource, and the format is rewritten on that one character so that the name in the
            // text matches the resource added below.
            name = QUrl(QStringLiteral("folian-paste-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
            p.format.setName(name.toString());
            c.setPosition(p.pos);
            c.setPosition(p.pos + 1, QTextCursor::KeepAnchor);
            c.setCharFormat(p.format);
        }
        resources.addResource(QTextDocument::ImageResource, name, res);
    }
}

} // namespace

QByteArray selectionToRtf(const QTextCursor& selection)
{
    const QTextDocument* source = selection.document();
    if (!source || !selection.hasSelection())
        return {};
    QTextDocument tmp;
    tmp.setDefaultFont(source->defaultFont());
    QTextCursor(&tmp).insertFragment(QTextDocumentFragment(selection));
    carryPictures(tmp, *source, tmp, false);
    return saveDescription(tmp);
}

bool insertRtf(QTextCursor& cursor, const QByteArray& rtf)
{
    QTextDocument* target = cursor.document();
    if (!target)
        return false;
    QTextDocument tmp;
    tmp.setDefaultFont(target->defaultFont());
    loadDescription(tmp, rtf);
    if (tmp.isEmpty())
        return false;
    // Names are changed in tmp before the fragment is taken, so the inserted text already refers
    // to the resources registered in the target.
    carryPictures(tmp, tmp, *target, true);
    cursor.insertFragment(QTextDocumentFragment(&tmp));
    return true;
}

} // namespace folian::descr
