#pragma once
// Helpers shared by the verbs: argument parsing, errors, output, and an
// opened catalogue that cleans up its working copy.
#include "store/Catalog.h"
#include "store/CatalogTable.h"
#include "tree/CatalogueDocument.h"
#include "tree/CatalogueTree.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace folian::cli {

enum ExitCode { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// A wrong command line: the message and exit code 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

struct Args {
    QStringList positional;
    QHash<QString, QString> values; // "--name value" options (the last one given)
    QHash<QString, QStringList> repeated; // every value of each "--name value" option, in order
    QSet<QString> flags;            // "--name" options
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const { return values.value(name, fallback); }
    QStringList valuesOf(const QString& name) const { return repeated.value(name); }
};

// Parses args; option names without the leading "--".  Unknown options,
// missing values: UsageError.  "--" ends the options.
Args parseArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions = {});

// Writes to stdout / stderr as UTF-8.  err() shows control characters
// (other than line breaks and TABs) escaped, whatever a message quotes.
void out(const QString& text);
void err(const QString& text);

// The environment variable that can hold the catalogue password.
inline constexpr const char* kPasswordVariable = "FOLIAN_PASSWORD";
// The catalogue password: --password, --password-file F (its first line; "-"
// reads it from the standard input) or the environment variable; else the
// built-in one.  More than one way: UsageError.
QString cataloguePassword(const Args& args);

// The option names of a branch password, for parseArgs.
QStringList branchPasswordOptions();
// A branch password: --branch-password-file F (its first line; "-" reads
// the standard input), --branch-password PW, or else asked on the terminal
// with prompt (empty when there is none).  Both options: UsageError.
QString branchPassword(const Args& args, const QString& prompt);
// Every branch password given: each --branch-password, and each line of
// each --branch-password-file ("-" reads the standard input once).  Never
// asks.
QStringList branchPasswords(const Args& args);

// Refuses (UsageError) a branch name that holds control characters.
void requireBranchName(const QString& name);

// A catalogue opened for reading: an open catalogue without settings or
// pictures; its working copy is removed when this goes out of scope.
class OpenedCatalogue {
public:
    OpenedCatalogue(const QString& path, const QString& password);
    ~OpenedCatalogue();
    CatalogueDocument doc;
    const TCatalog& catalog;
    const CatalogueTree& tree;
    const TreeLoadResult& load;
};

// The branch at path, or StoreError naming the path.
TreeNode* branchAt(const CatalogueTree& tree, const QString& path);
// Refuses (StoreError) an edit of node unless every protection in the way
// (closed branches above it or the node itself, and the node's own bits in
// `bits`) is opened by typedPassword.
void requireAccess(const TCatalog& catalog, const TreeNode* node, int bits, const QString& typedPassword);
// The branch at path with its record, once the edit protection in the way
// is opened by typedPassword; StoreError otherwise.
struct EditableBranch {
    TreeNode* node;
    BranchRecord record;
};
EditableBranch editableBranch(const TCatalog& catalog, const CatalogueTree& tree, const QString& path,
                              const QString& typedPassword);

// A catalogue opened to be changed, through its open catalogue's editing
// functions.  save() writes it through the closing routine (forced save,
// then close); a catalogue that is never saved is dropped unchanged when
// this goes out of scope.  A review-only catalogue is refused at opening, and so is one whose
// tree file and table do not match, unless it is opened to be repaired.
class EditedCatalogue {
public:
    enum class Purpose { Edit, Repair };
    EditedCatalogue(const QString& path, const QString& password, Purpose purpose = Purpose::Edit);
    ~EditedCatalogue();
    // Saves and closes; false when the save failed (the message is out).
    bool save();
    // The functions above on this catalogue.
    TreeNode* branch(const QString& path) const { return branchAt(tree, path); }
    void requireAccess(const TreeNode* node, int bits, const QString& typedPassword) const
    {
        cli::requireAccess(catalog, node, bits, typedPassword);
    }
    using EditableBranch = cli::EditableBranch;
    EditableBranch editableBranch(const QString& path, const QString& typedPassword) const
    {
        return cli::editableBranch(catalog, tree, path, typedPassword);
    }
    CatalogueDocument doc;
    TCatalog& catalog;
    const CatalogueTree& tree;
    const TreeLoadResult& load;
};

// True when node is closed or inside a closed branch and typed (a branch
// password) does not open every closed branch on the way.
bool hiddenBehindPassword(const OpenedCatalogue& c, const TreeNode* node, const QString& typed);

// The node named by a path of captions "A/B/C" ("\/" stands for a '/' inside
// a caption, "\\" for a backslash); nullptr when there is none.
TreeNode* findByPath(const CatalogueTree& tree, const QString& path);
// The parent named by a path for --to: "" or "/" is the top level (the root).
TreeNode* parentByPath(const EditedCatalogue& c, const QString& path);
// The path of a node in the same form.
QString pathOf(const TreeNode* node);

} // namespace folian::cli
