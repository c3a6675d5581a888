#include "forms/native/NativeResources.h"

#include <QByteArray>
#include <QResource>
#include <QString>

#include <map>
#include <string>

namespace native {
// Embedded resources live under ":/res/TYPE/NAME".
std::optional<TResourceData> FindEmbeddedResource(std::string_view key) {
    QResource res(QStringLiteral(":/res/") + QString::fromUtf8(key.data(), qsizetype(key.size())));
    if (!res.isValid() || res.data() == nullptr) return std::nullopt;
    if (res.compressionAlgorithm() == QResource::NoCompression)
        return TResourceData(res.data(), size_t(res.size()));
    // Compressed by the resource compiler: unpack once and keep it.
    static std::map<std::string, QByteArray, std::less<>> unpacked;
    auto it = unpacked.find(key);
    if (it == unpacked.end()) it = unpacked.emplace(std::string(key), res.uncompressedData()).first;
    return TResourceData(reinterpret_cast<const unsigned char*>(it->second.constData()), size_t(it->second.size()));
}
}  // namespace native
