#include "DesktopOpener.h"

#include <QDesktopServices>

namespace folian {
namespace {

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> f;
    return f;
}

} // namespace

bool openWithDesktop(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setDesktopOpener(std::function<bool(const QUrl&)> f) { opener() = std::move(f); }

} // namespace folian
