#include "ui/scope/read_outs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "sim/scope_probe.h"
#include "ui/common/text.h"

namespace kinetra::ui {

namespace {

QString number(double v) {
  return QLocale().toString(v, 'f', 1);
}

// Texts at least as wide as what each column can show in the user's locale
// (1000 ticks at most in range, 8 ticks per ms at the finest resolution, a
// marker pair a fraction of a tick apart), so the columns keep their places
// while the numbers change and are never cut.
QString widest(int column) {
  switch (column) {
    case 1:
      return QLocale().toString(8888) + QStringLiteral(" spikes");
    case 2:
      return QStringLiteral("range ") + number(8888.8) + QStringLiteral(" Hz");
    case 3:
      return QStringLiteral("firing ") + number(8888.8) + QStringLiteral(" Hz");
    case 4:
      return QStringLiteral("\u0394t ") + number(-8888.8) + QStringLiteral(" ms");
    case 5:
      return QStringLiteral("\u0394V ") + number(-888.8) + QStringLiteral(" mV");
    default:
      return QStringLiteral("1/\u0394t ") + number(88888.8) + QStringLiteral(" Hz");
  }
}
// At a resolution other than 1.0 the time also gives its ticks.
QString widestTime() {
  return widest(4) + QStringLiteral(" (") + number(-8888.8) + QStringLiteral(" ticks)");
}
// Narrow enough that the oscilloscope with its seven columns still fits an
// 800-pixel screen.
constexpr int kColumnGap = 6;

// The width a cell needs for `text`, measured as the cell's own label
// measures it.
int labelWidth(const QFont& font, const QString& text) {
  QLabel label;
  label.setFont(font);
  label.setText(text);
  return label.minimumSizeHint().width();
}

int columnWidth(const QFont& font, int column) {
  QFont f = font;
  f.setBold(column == 0);
  if (column != 0) return labelWidth(f, widest(column));
  // The names column: as wide as the widest probe name.
  int width = 0;
  for (const kinetra::ScopeProbeStyle& probe : kinetra::scopeProbeStyles())
    width = std::max(width, labelWidth(f, latin1(probe.partName)));
  return width;
}

}  // namespace

QString ReadOutLine::plainText() const {
  QStringList cells;
  for (const QString& c : {name, spikes, rate, firing, dt, dv, hz})
    if (!c.isEmpty()) cells << c;
  return cells.join(QStringLiteral("  "));
}

ReadOutLine readOutLine(const QString& probeName, const std::optional<kinetra::SpikeTally>& spikes,
                        const std::optional<kinetra::MarkerReadOut>& markers, double msPerTick) {
  ReadOutLine line;
  line.name = probeName;
  if (spikes) {
    line.spikes = spikes->spikes == 1 ? QStringLiteral("1 spike")
                                      : QStringLiteral("%1 spikes").arg(QLocale().toString(spikes->spikes));
    // A rate needs some time drawn to be a rate at all, a firing rate two
    // spikes.
    line.rate = QStringLiteral("range ") + (spikes->ticks > 0 ? number(spikes->rateHz) : QStringLiteral("-")) +
                QStringLiteral(" Hz");
    line.firing = QStringLiteral("firing ") +
                  (spikes->firingRateHz ? number(*spikes->firingRateHz) : QStringLiteral("-")) + QStringLiteral(" Hz");
  }
  if (markers) {
    line.dt = QStringLiteral("\u0394t ") + number(markers->dtMs) + QStringLiteral(" ms");
    if (msPerTick != 1.0) line.dt += QStringLiteral(" (") + number(markers->dtTicks) + QStringLiteral(" ticks)");
    line.dv = QStringLiteral("\u0394V ") + number(markers->dvMv) + QStringLiteral(" mV");
    line.hz = QStringLiteral("1/\u0394t ") + (markers->hz ? number(*markers->hz) : QStringLiteral("-")) +
              QStringLiteral(" Hz");
  }
  return line;
}

ScopeReadOuts::ScopeReadOuts(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlReadOut"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(kColumnGap);
  grid->setVerticalSpacing(0);
  const QFontMetrics fm(font());
  for (int layer = 1; layer <= 4; ++layer) {
    for (int c = 0; c < kCells; ++c) {
      auto* cell = new QLabel(this);
      cell->setObjectName(QStringLiteral("lblReadOut%1_%2").arg(layer).arg(c));
      if (c == 0) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      }
      // Counts and rates line up on their right ends, the differences on
      // their left.
      cell->setAlignment((c >= 1 && c <= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      if (c == 2) cell->setToolTip(QStringLiteral("Rate over the range: the spikes over all ticks drawn in view"));
      if (c == 3)
        cell->setToolTip(
            QStringLiteral("Firing rate: (spikes \u2212 1) over the time from the first spike in view to the last"));
      cell->hide();
      grid->addWidget(cell, layer - 1, c);
      cells_[layer - 1][c] = cell;
    }
  }
  for (int c = 0; c < kCells; ++c) grid->setColumnMinimumWidth(c, columnWidth(font(), c));
  grid->setColumnStretch(kCells, 1);
  hide();
}

void ScopeReadOuts::setLine(int traceLayer, const ReadOutLine& line, const QColor& colour) {
  const std::size_t i = static_cast<std::size_t>(traceLayer - 1);
  ReadOutLine& now = lines_.at(i);
  const bool same = now.name == line.name && now.spikes == line.spikes && now.rate == line.rate &&
                    now.firing == line.firing && now.dt == line.dt && now.dv == line.dv && now.hz == line.hz &&
                    colours_[i] == colour;
  if (same) return;
  now = line;
  colours_[i] = colour;
  const std::array<const QString*, kCells> texts = {&line.name, &line.spikes, &line.rate, &line.firing,
                                                    &line.dt,   &line.dv,     &line.hz};
  for (int c = 0; c < kCells; ++c) {
    QLabel* cell = cells_[i][c];
    cell->setText(*texts[c]);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::WindowText, colour);
    cell->setPalette(pal);
    cell->setVisible(line.shown());
  }
  bool any = false;
  for (const ReadOutLine& l : lines_) any = any || l.shown();
  setVisible(any);
}

int ScopeReadOuts::fullHeight() const {
  const QMargins m = layout()->contentsMargins();
  QFont bold = font();
  bold.setBold(true);
  return 4 * std::max(fontMetrics().height(), QFontMetrics(bold).height()) + m.top() + m.bottom();
}

int ScopeReadOuts::fullWidth() const {
  const QMargins m = layout()->contentsMargins();
  int width = m.left() + m.right() + (kCells - 1) * kColumnGap;
  for (int c = 0; c < kCells; ++c) width += columnWidth(font(), c);
  // The time column at its widest.
  width += labelWidth(font(), widestTime()) - columnWidth(font(), 4);
  return width;
}

}  // namespace kinetra::ui
