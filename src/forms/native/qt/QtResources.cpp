#include "forms/native/NativeResources.h"

#include <QByteArray>
#include <QResource>
#include <QString>

#include <map>
#include <string>

namespace native {
// Embedded resources live under ":/res/TYPE/NAME" (see forms_embed_resources).
std::optional<TResourceData> FindEmbeddedResource(std::string_view type, std::string_view name) {
    // A '/' would reach into another type's folder; the list allows none.
    if (type.find('/') != type.npos || name.find('/') != name.npos) return std::nullopt;
    const QString path = QStringLiteral(":/res/") + QString::fromUtf8(type.data(), qsizetype(type.size())) +
                         QLatin1Char('/') + QString::fromUtf8(name.data(), qsizetype(name.size()));
    QResource res(path);
    if (!res.isValid() || res.data() == nullptr) return std::nullopt;
    if (res.compressionAlgorithm() == QResource::NoCompression)
        return TResourceData(res.data(), size_t(res.size()));
    // Compressed by the resource compiler: unpack once and keep it.
    static std::map<QString, QByteArray> unpacked;
    auto it = unpacked.find(path);
    if (it == unpacked.end()) it = unpacked.emplace(path, res.uncompressedData()).first;
    return TResourceData(reinterpret_cast<const unsigned char*>(it->second.constData()), size_t(it->second.size()));
}
}  // namespace native
