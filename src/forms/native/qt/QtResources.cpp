#include "forms/native/NativeResources.h"

#include <QResource>
#include <QString>

namespace native {
// Embedded resources live under ":/res/TYPE/NAME" (see forms_add_resources).
std::optional<TResourceData> FindEmbeddedResource(std::string_view key) {
    QResource res(QStringLiteral(":/res/") + QString::fromUtf8(key.data(), qsizetype(key.size())));
    if (!res.isValid() || res.isDir() || res.compressionAlgorithm() != QResource::NoCompression)
        return std::nullopt;
    return TResourceData(res.data(), size_t(res.size()));
}
}  // namespace native
