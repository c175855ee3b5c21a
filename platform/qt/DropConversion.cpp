#include "DropConversion.h"

#include <QUrl>

#include "QtText.h"

namespace platform::qt {

DropData DropDataFromMime(const QMimeData& mime)
{
    DropData data;
    if (!mime.hasUrls()) {
        return data;
    }
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            data.files.push_back(ToUtf8(url.toLocalFile()));
        }
    }
    data.hasFiles = !data.files.empty();
    return data;
}

}  // namespace platform::qt
