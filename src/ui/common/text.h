#pragma once
// The simulation and the store name things in std::string (plain ASCII part
// names, UTF-8 keys and values); the windows show them as QString.
#include <QString>
#include <string>
#include <string_view>

namespace kinetra::ui {

inline QString latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// UTF-8 both ways, as the store reads and writes its text.
inline std::string toStdString(const QString& text) {
  return text.toStdString();
}
inline QString fromStdString(const std::string& text) {
  return QString::fromStdString(text);
}
// The longest text from a file that a widget or a message shows in one
// piece: far more than any name or path a person reads, far less than what
// would keep the window busy laying it out.
inline constexpr qsizetype kMaxShownText = 300;
// The most lines a message shows; the rest are counted.
inline constexpr qsizetype kMaxMessageLines = 40;

// `text` cut to `limit` characters, "…" standing for the rest (never a
// character pair split in two).
QString shortened(const QString& text, qsizetype limit = kMaxShownText);

// A message as a box may show it: each line shortened, at most
// kMaxMessageLines lines, then "and N more".
QString boundedMessage(const QString& text);

}  // namespace kinetra::ui
