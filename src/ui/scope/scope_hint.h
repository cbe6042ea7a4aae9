#pragma once
// The oscilloscope's "short|long" hints: the short part is the tooltip, the
// long one the status tip. A hint whose short part is blank shows the long
// one as its tooltip.
#include <QString>
#include <QWidget>

namespace kinetra::ui {

inline void setScopeHint(QWidget* w, const QString& hint) {
  const int bar = hint.indexOf(QLatin1Char('|'));
  const QString shortHint = bar < 0 ? hint : hint.left(bar);
  const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
  w->setToolTip(shortHint.trimmed().isEmpty() ? longHint.trimmed() : shortHint);
  w->setStatusTip(longHint);
}

}  // namespace kinetra::ui
