#include "DropConversion.h"

#include <QUrl>

#include "QtText.h"

namespace platform::qt {
namespace {

// The file's name as the file system holds it: the bytes of the address, since
// Qt's text of it turns bytes that are not UTF-8 into U+FFFD.
std::string LocalFileBytes(const QUrl& url)
{
    if (!url.host().isEmpty()) {
        return ToUtf8(url.toLocalFile());  // a file on a share: //host/path
    }
    const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return {path.constData(), static_cast<std::size_t>(path.size())};
}

}  // namespace

DropData DropDataFromMime(const QMimeData& mime)
{
    DropData data;
    if (!mime.hasUrls()) {
        return data;
    }
    for (const QUrl& url : mime.urls()) {
        if (url.isLocalFile()) {
            data.files.push_back(LocalFileBytes(url));
        }
    }
    data.hasFiles = !data.files.empty();
    return data;
}

}  // namespace platform::qt
