#pragma once
// Helpers shared by the verbs: argument parsing, errors, output, and an
// opened catalogue that cleans up its working copy.
#include "store/Catalog.h"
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
    QHash<QString, QString> values; // "--name value" options
    QSet<QString> flags;            // "--name" options
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
    QString value(const QString& name, const QString& fallback = {}) const { return values.value(name, fallback); }
};

// Parses args; option names without the leading "--".  Unknown options,
// missing values: UsageError.  "--" ends the options.
Args parseArgs(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions = {});

// Writes to stdout / stderr as UTF-8.
void out(const QString& text);
void err(const QString& text);

// The catalogue password: --password, else the built-in default.
QString cataloguePassword(const Args& args);

// A catalogue opened for reading: an open catalogue without settings or
// pictures; its working copy is removed when this goes out of scope.
class OpenedCatalogue {
public:
    OpenedCatalogue(const QString& path, const QString& password);
    ~OpenedCatalogue();
    CatalogueDocument doc;
    const TCatalog& catalog;
    const CatalogueTree& tree;
};

// A catalogue opened to be changed, through its open catalogue's editing
// functions.  save() writes it through the closing routine (forced save,
// then close); a catalogue that is never saved is dropped unchanged when
// this goes out of scope.  A review-only catalogue is refused at opening.
class EditedCatalogue {
public:
    EditedCatalogue(const QString& path, const QString& password);
    ~EditedCatalogue();
    // Saves and closes; false when the save failed (the message is out).
    bool save();
    // The branch at path, or StoreError naming the path.
    TreeNode* branch(const QString& path) const;
    // Refuses (StoreError) an edit of node unless every protection in the way
    // (closed branches above it or the node itself, and the node's own bits in
    // `bits`) is opened by typedPassword.
    void requireAccess(const TreeNode* node, int bits, const QString& typedPassword) const;
    CatalogueDocument doc;
    TCatalog& catalog;
    const CatalogueTree& tree;
};

// The node named by a path of captions "A/B/C" ("\/" stands for a '/' inside
// a caption, "\\" for a backslash); nullptr when there is none.
TreeNode* findByPath(const CatalogueTree& tree, const QString& path);
// The path of a node in the same form.
QString pathOf(const TreeNode* node);

} // namespace folian::cli
