/*
 * Keeps text from files short enough to show, one string at a time or line by line with a cap on
 * lines.
 */
#include "ui/common/text.h"

#include <QStringList>

namespace kinetra::ui {

// With limit 5, "abcdefg" keeps 4 characters plus the ellipsis, "abcd…"; if the fourth is a high
// surrogate, only 3 are kept.
QString shortened(const QString& text, qsizetype limit) {
  if (text.size() <= limit) return text;
  qsizetype keep = std::max<qsizetype>(0, limit - 1);
  if (keep > 0 && text[keep - 1].isHighSurrogate()) --keep;
  return text.left(keep) + QChar(0x2026);
}

QString boundedMessage(const QString& text) {
  // Cheap for every ordinary message: only a long one is taken apart.
  if (text.size() <= kMaxShownText && text.count(QLatin1Char('\n')) < kMaxMessageLines) return text;
  const QStringList lines = text.split(QLatin1Char('\n'));
  QStringList shown;
  for (qsizetype i = 0; i < lines.size() && i < kMaxMessageLines; ++i) shown << shortened(lines[i]);
  // For example, 45 lines give the first 40, then "and 5 more".
  if (lines.size() > kMaxMessageLines) shown << QStringLiteral("and %1 more").arg(lines.size() - kMaxMessageLines);
  return shown.join(QLatin1Char('\n'));
}

}  // namespace kinetra::ui
