#include "CliSupport.h"

#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "tree/CatalogueSave.h"
#include "common/TextScrambler.h"

#include <cstdio>

namespace folian::cli {

Args parseArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions)
{
    Args a;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& s = args.at(i);
        if (optionsEnded || !s.startsWith(QLatin1String("--")) || s.size() == 2) {
            if (s == QLatin1String("--") && !optionsEnded) {
                optionsEnded = true;
                continue;
            }
            a.positional << s;
            continue;
        }
        QString name = s.mid(2), value;
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        bool inlineValue = false;
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
                value = args.at(++i);
            }
            a.values.insert(name, value);
        } else if (flagOptions.contains(name) && !inlineValue) {
            a.flags.insert(name);
        } else {
            throw UsageError(QStringLiteral("Unknown option --%1.").arg(name));
        }
    }
    return a;
}

void out(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
}

void err(const QString& text)
{
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
}

QString cataloguePassword(const Args& args)
{
    return args.values.contains(QStringLiteral("password")) ? args.value(QStringLiteral("password"))
                                                             : defaultCataloguePassword();
}

OpenedCatalogue::OpenedCatalogue(const QString& path, const QString& password)
    : doc(1, nullptr, nullptr), catalog(doc.catalog()), tree(doc.tree())
{
    doc.load(path, {OpenPurpose::Inspect, password});
}

OpenedCatalogue::~OpenedCatalogue() { doc.discard(); }

EditedCatalogue::EditedCatalogue(const QString& path, const QString& password)
    : doc(1, nullptr, nullptr), catalog(doc.catalog()), tree(doc.tree())
{
    doc.load(path, {OpenPurpose::Edit, password});
    if (doc.reviewOnly()) {
        const QString shown = doc.path();
        doc.discard();
        throw StoreError(QStringLiteral("The catalogue %1 is review only; it cannot be changed.").arg(shown));
    }
}

EditedCatalogue::~EditedCatalogue() { doc.discard(); }

bool EditedCatalogue::save() { return doc.close(true, true); }

TreeNode* EditedCatalogue::branch(const QString& path) const
{
    TreeNode* node = findByPath(tree, path);
    if (!node)
        throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(path));
    return node;
}

void EditedCatalogue::requireAccess(const TreeNode* node, int bits, const QString& typedPassword) const
{
    for (const TreeNode* n = node; n && n->parent(); n = n->parent()) {
        const int wanted = n == node ? (bits | ProtectedView) : ProtectedView;
        if (!(n->protection & wanted))
            continue;
        const auto r = catalog.Table->findByItemId(n->itemId);
        if (r && BranchPassword::verify(typedPassword, r->p))
            continue;
        throw StoreError(QStringLiteral("The branch \"%1\" is protected; give its password with --branch-password.")
                             .arg(pathOf(n)));
    }
}

namespace {

QStringList splitPath(const QString& path)
{
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('\\') && i + 1 < path.size()) {
            cur += path.at(++i);
        } else if (c == QLatin1Char('/')) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

QString escapePart(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('/'), QLatin1String("\\/"));
    return s;
}

} // namespace

TreeNode* findByPath(const CatalogueTree& tree, const QString& path)
{
    TreeNode* node = tree.root();
    for (const QString& part : splitPath(path)) {
        TreeNode* next = nullptr;
        for (const auto& c : node->children())
            if (c->text == part) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        node = next;
    }
    return node == tree.root() ? nullptr : node;
}

QString pathOf(const TreeNode* node)
{
    QStringList parts;
    for (const TreeNode* n = node; n && n->parent(); n = n->parent())
        parts.prepend(escapePart(n->text));
    return parts.join(QLatin1Char('/'));
}

} // namespace folian::cli
