/*
 * Implements the helpers the verbs share: an option parser that separates "--name value",
 * "--name=value" and flags from positional arguments, UTF-8 output, the ways a catalogue or branch
 * password can reach a verb, and two holders that load a CatalogueDocument and discard it when
 * they go out of scope. Branch paths are captions joined by '/' with backslash escapes: findByPath
 * walks down from the root matching captions, and pathOf walks up escaping them, so a path printed
 * by pathOf finds the same node again unless captions repeat. requireAccess and
 * hiddenBehindPassword both climb from a node towards the root, checking each level's protection
 * bits against its record's password.
 */
#include "CliSupport.h"

#include "store/StoreError.h"
#include "tree/BranchPassword.h"
#include "common/Prompter.h"
#include "tree/CatalogueSave.h"
#include "common/TextScrambler.h"
#include "tree/TreeRepair.h"
#include "tree/TreeFile.h"
#include "store/TextLimits.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace folian::cli {

Args parseArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions)
{
    Args a;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& s = args.at(i);
        // Positional: a word without a leading "--", the bare "--", and every argument after the
        // first "--".
        if (optionsEnded || !s.startsWith(QLatin1String("--")) || s.size() == 2) {
            // Only the first "--" is swallowed. A later one is kept as a positional because
            // optionsEnded is already set.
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
        // The split is at the first '='. eq must be above 0, so "--=v" keeps the name "=v" and is
        // then reported as unknown.
        if (eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        if (valueOptions.contains(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size())
                    throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
                // The next argument is taken as the value even when it starts with "--".
                value = args.at(++i);
            }
            a.values.insert(name, value);
            // values keeps only the last occurrence, while repeated keeps every one in order for
            // valuesOf().
            a.repeated[name] << value;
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
    // Unlike out(), the text passes through escapeControls before encoding.
    const QByteArray b = escapeControls(text, true).toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
}

namespace {

QString firstLine(const QByteArray& bytes)
{
    // Cuts at the first CR or LF, so "pw\r\nmore" gives "pw". Text without a line break is
    // returned whole.
    QString line = QString::fromUtf8(bytes);
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? line : line.left(end);
}

QByteArray readPasswordBytes(const QString& path, qint64 limit)
{
    QFile f;
    // "-" wraps the process's standard input. Otherwise the comma expression sets the file name
    // and then opens it.
    const bool opened = path == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                                   : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!opened)
        throw StoreError(QStringLiteral("Cannot read the password file \"%1\": %2").arg(path, f.errorString()));
    // At most limit bytes are read. Anything beyond them is ignored.
    return f.read(limit);
}

QString readPasswordFile(const QString& path) { return firstLine(readPasswordBytes(path, 4096)); }

} // namespace

// Precedence is --password, then --password-file, then the environment variable, then the built-in
// default. Only the two options together are refused; an option given while the variable is also
// set simply wins.
QString cataloguePassword(const Args& args)
{
    const bool inArgs = args.values.contains(QStringLiteral("password"));
    const bool inFile = args.values.contains(QStringLiteral("password-file"));
    const bool inEnv = qEnvironmentVariableIsSet(kPasswordVariable);
    if (inArgs && inFile)
        throw UsageError(QStringLiteral("Give the catalogue password either with --password or with --password-file."));
    if (inArgs)
        return args.value(QStringLiteral("password"));
    if (inFile)
        return readPasswordFile(args.value(QStringLiteral("password-file")));
    if (inEnv)
        return qEnvironmentVariable(kPasswordVariable);
    return defaultCataloguePassword();
}

QStringList branchPasswordOptions()
{
    return {QStringLiteral("branch-password"), QStringLiteral("branch-password-file")};
}

QString branchPassword(const Args& args, const QString& prompt)
{
    const bool inArgs = args.values.contains(QStringLiteral("branch-password"));
    const bool inFile = args.values.contains(QStringLiteral("branch-password-file"));
    if (inArgs && inFile)
        throw UsageError(QStringLiteral("Give the branch password either with --branch-password or with --branch-password-file."));
    if (inArgs)
        return args.value(QStringLiteral("branch-password"));
    if (inFile)
        return readPasswordFile(args.value(QStringLiteral("branch-password-file")));
    // When neither option is given, the prompter asks. A cancelled or empty answer (nullopt)
    // becomes an empty password.
    return prompter().askPassword(prompt).value_or(QString());
}

QStringList branchPasswords(const Args& args)
{
    // The --branch-password values come first, in the order given, followed by the lines of each
    // file in turn.
    QStringList passwords = args.valuesOf(QStringLiteral("branch-password"));
    bool stdinRead = false;
    for (const QString& path : args.valuesOf(QStringLiteral("branch-password-file"))) {
        if (path == QLatin1String("-")) {
            // Standard input can be consumed only once, so each "-" after the first is skipped.
            if (stdinRead)
                continue;
            stdinRead = true;
        }
        const QString text = QString::fromUtf8(readPasswordBytes(path, 64 * 1024));
        // Splits on CRLF, CR or LF and drops empty lines, so "a\r\n\r\nb\n" yields "a" and "b".
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            if (!line.isEmpty())
                passwords << line;
        }
    }
    return passwords;
}

TreeNode* parentByPath(const EditedCatalogue& c, const QString& path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return c.tree.root();
    // Any other path goes through branchAt, so an unknown parent throws StoreError instead of
    // returning nullptr.
    return c.branch(path);
}

void requireBranchName(const QString& name)
{
    // An empty problem text means the name is acceptable.
    const QString problem = branchNameProblem(name);
    if (!problem.isEmpty())
        throw UsageError(problem);
}

// doc is declared before the three references in the class, so it is built before they are bound
// to its parts.
OpenedCatalogue::OpenedCatalogue(const QString& path, const QString& password)
    : doc(1, nullptr, nullptr), catalog(doc.catalog()), tree(doc.tree()), load(doc.treeLoad())
{
    doc.load(path, {OpenPurpose::Inspect, password, false});
}

OpenedCatalogue::~OpenedCatalogue() { doc.discard(); }

EditedCatalogue::EditedCatalogue(const QString& path, const QString& password, Purpose purpose)
    : doc(1, nullptr, nullptr), catalog(doc.catalog()), tree(doc.tree()), load(doc.treeLoad())
{
    doc.load(path, {OpenPurpose::Edit, password, false});
    // Read before any discard so the error messages can name the catalogue.
    const QString shown = doc.path();
    if (doc.reviewOnly()) {
        // A throwing constructor never runs its own destructor, so the working copy is discarded
        // here before each throw.
        doc.discard();
        throw StoreError(QStringLiteral("The catalogue %1 is review only; it cannot be changed.").arg(shown));
    }
    // An edit would attach records to the wrong branches.
    const QString mismatch = TreeTableMismatch(load);
    // Only Purpose::Edit refuses a mismatch. Purpose::Repair opens the catalogue anyway so that it
    // can be repaired.
    if (purpose == Purpose::Edit && !mismatch.isEmpty()) {
        doc.discard();
        throw StoreError(QStringLiteral("The catalogue %1 does not match its tree file: %2.  It is left as it "
                                        "is; 'folian-cli repair %1' repairs it.").arg(shown, mismatch));
    }
}

EditedCatalogue::~EditedCatalogue() { doc.discard(); }

bool EditedCatalogue::save() { return doc.close(true, true); }

TreeNode* branchAt(const CatalogueTree& tree, const QString& path)
{
    // findByPath never returns the root, so an empty path also ends in this error.
    TreeNode* node = findByPath(tree, path);
    if (!node)
        throw StoreError(QStringLiteral("No branch has the path \"%1\".").arg(path));
    return node;
}

EditableBranch editableBranch(const TCatalog& catalog, const CatalogueTree& tree, const QString& path,
                              const QString& typedPassword)
{
    TreeNode* node = branchAt(tree, path);
    // ProtectedEdit is checked on the node itself, and view protection on every level up to the
    // root.
    requireAccess(catalog, node, ProtectedEdit, typedPassword);
    const auto record = catalog.Table->findByItemId(node->itemId);
    if (!record)
        throw StoreError(QStringLiteral("The branch \"%1\" has no record.").arg(path));
    return {node, *record};
}

void requireAccess(const TCatalog& catalog, const TreeNode* node, int bits, const QString& typedPassword)
{
    // The climb stops below the root, which has no parent. The node is tested for bits plus
    // ProtectedView, each ancestor only for ProtectedView. One typed password must open every
    // protected level. Example: an edit-protected node under a view-protected parent needs
    // typedPassword to verify against both records. With bits 0, as cmd_add passes, only view
    // protection matters.
    for (const TreeNode* n = node; n && n->parent(); n = n->parent()) {
        const int wanted = n == node ? (bits | ProtectedView) : ProtectedView;
        if (!(n->protection & wanted))
            continue;
        const auto r = catalog.Table->findByItemId(n->itemId);
        // A protected level whose record is missing cannot be opened and fails.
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
        // A backslash takes the next character literally. A lone trailing backslash has no next
        // character and is kept as text.
        if (c == QLatin1Char('\\') && i + 1 < path.size()) {
            cur += path.at(++i);
        } else if (c == QLatin1Char('/')) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // There is always at least one part. "A\/B/C" gives "A/B" and "C"; "" gives one empty part; a
    // leading '/' gives an empty first part.
    parts << cur;
    return parts;
}

QString escapePart(QString s)
{
    // Backslashes are doubled before slashes are escaped. The other order would double the
    // backslash just added before each '/'. Example: "a/b" becomes "a\/b".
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
        // Captions must match exactly. When siblings share a caption, the first one wins.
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
    // The root is never included, so the root or a null node gives "".
    for (const TreeNode* n = node; n && n->parent(); n = n->parent())
        parts.prepend(escapePart(n->text));
    return parts.join(QLatin1Char('/'));
}

bool hiddenBehindPassword(const OpenedCatalogue& c, const TreeNode* node, const QString& typed)
{
    // A null node, or one the tree cannot index, counts as not hidden.
    const int index = node ? c.tree.absoluteIndex(node) : -1;
    if (index < 0 || !c.tree.IsInsideClosedBranch(index))
        return false;
    // Only ProtectedView levels matter here. The first one that is missing its record or that
    // typed does not verify hides the node.
    for (const TreeNode* n = node; n && n->parent(); n = n->parent()) {
        if (!(n->protection & ProtectedView))
            continue;
        const auto r = c.catalog.Table->findByItemId(n->itemId);
        if (!(r && BranchPassword::verify(typed, r->p)))
            return true;
    }
    return false;
}

} // namespace folian::cli
