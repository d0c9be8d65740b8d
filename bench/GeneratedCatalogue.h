#pragma once
// Catalogues generated for the benchmarks: `count` branches up to six levels
// deep under a few hundred top-level branches, each with a description of
// about 1 KB (the first one `firstDescription` when given), written as a
// .fln set.
#include "descriptions/RtfPlainText.h"
#include "store/Catalog.h"
#include "tree/CatalogueSession.h"
#include "tree/CatalogueTree.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace folian::bench {

inline QString benchDescription(QRandomGenerator& rng)
{
    static const char* const words[] = {"catalogue", "branch", "record", "lent", "returned", "shelf", "volume",
                                        "note", "address", "telephone", "tree", "archive", "date"};
    QString text;
    while (text.size() < 920) { // about 1 KB once written as RTF
        text += QLatin1String(words[rng.bounded(int(std::size(words)))]);
        text += rng.bounded(12) == 0 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

// The branch counts named on the command line, else the defaults.
inline std::vector<int> countsFromArguments(int argc, char** argv, std::vector<int> defaults)
{
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    return counts.empty() ? defaults : counts;
}

inline void generateCatalogue(const QString& path, int count, const QByteArray& firstDescription = {})
{
    QRandomGenerator rng(static_cast<quint32>(count));
    TCatalog cat;
    CreateNewCatalogue(cat, path, false, QString());
    CatalogueTree tree;
    std::vector<TreeNode*> stack;
    {
        CatalogTable::Transaction tx(*cat.Table);
        for (int i = 0; i < count; ++i) {
            const int deepest = std::min<int>(static_cast<int>(stack.size()) + 1, 6);
            const int level = stack.empty() ? 0 : static_cast<int>(rng.bounded(deepest));
            stack.resize(static_cast<size_t>(level));
            TreeNode* node = tree.insertChild(level ? stack.back() : nullptr, -1, QStringLiteral("Branch %1").arg(i));
            const QByteArray rtf = plainTextToRtf(benchDescription(rng));
            AddBranchRecord(cat, node, i == 0 && !firstDescription.isEmpty() ? firstDescription : rtf);
            stack.push_back(node);
        }
        tx.commit();
    }
    WriteCatalogueFiles(cat, tree);
    DiscardWorkingCopy(cat);
}

} // namespace folian::bench
