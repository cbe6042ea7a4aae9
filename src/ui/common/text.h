#pragma once
// The simulation names things in plain ASCII strings; the windows show them as QString.
#include <QString>
#include <string_view>

namespace kinetra::ui {

inline QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace kinetra::ui
