// Texts and colours between the layer (UTF-8, the framework's RGB) and Qt.
#pragma once

#include <QColor>
#include <QString>

#include <string>
#include <string_view>

#include "platform/ui/Dialog.h"

namespace ui::qt {

inline QString ToQ(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

inline std::string FromQ(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

inline QColor ToQColor(const Color& c) { return QColor(c.r, c.g, c.b); }

}  // namespace ui::qt
