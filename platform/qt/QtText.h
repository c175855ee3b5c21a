// UTF-8 text of the toolkit interfaces to and from Qt strings.
#pragma once

#include <QString>
#include <string>

namespace platform::qt {

inline QString ToQString(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

inline std::string ToUtf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace platform::qt
