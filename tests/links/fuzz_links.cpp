// Fuzzes link recognition and resolution on arbitrary description text:
// links come out in order, inside the text and apart, and every one of them
// classifies, hints and resolves without a shell ever being involved.
#include "links/LinkFollowing.h"
#include "links/LinkScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace folian::links;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const BranchLookup lookup = [](qint64 cID) -> std::optional<LinkedBranch> {
        if (cID % 3 == 0)
            return std::nullopt;
        return LinkedBranch{qint32(cID % 1000), QStringLiteral("Caption"), cID % 3 == 2};
    };
    qsizetype end = 0;
    for (const TextLink& l : findTextLinks(text)) {
        if (l.start < end || l.length <= 0 || l.start + l.length > text.size())
            std::abort();
        end = l.start + l.length;
        const QString target = text.mid(l.start, l.length);
        (void)hoverHint(target, lookup);
        (void)targetToken(target);
        const LinkAction a = resolveLinkClick({target, Qt::LeftButton, Qt::ShiftModifier, LinkPlace::Editor}, lookup,
                                              QStringLiteral("/cat/"));
        if ((a.kind == LinkAction::OpenFile && !a.url.isLocalFile())
            || (a.kind == LinkAction::Dial && a.url.scheme() != QLatin1String("tel")))
            std::abort();
    }
    return 0;
}
