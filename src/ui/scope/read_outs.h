#pragma once
// The oscilloscope's measurement read-outs: one line per probe, in the
// probe's colour, with the spikes its part fired in the visible range and the
// differences between the probe's two markers. A line shows while its probe
// stands in a wire or both of its markers are set.
#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "sim/scope_measurements.h"

class QLabel;

namespace kinetra::ui {

// One probe's line, as the panel shows it.
struct ReadOutLine {
  QString name;  // the probe's part name, "Scope_Red"
  // "12 spikes", "range 24.0 Hz" (the spikes over the ticks drawn in the
  // visible range), "firing 40.0 Hz" (the intervals from the first spike to
  // the last); empty while the probe stands in no wire.
  QString spikes, rate, firing;
  QString dt, dv, hz;  // "Δt 20.0 ms", "ΔV -3.5 mV", "1/Δt 50.0 Hz"; empty unless both markers are set
  bool shown() const { return !spikes.isEmpty() || !dt.isEmpty(); }
  // The cells that are not empty, two spaces apart.
  QString plainText() const;
};

// The line of a probe from what was measured: `spikes` when the probe stands
// in a wire, `markers` when both of its markers are set. Numbers have one
// decimal in the user's locale; at a resolution other than 1.0 the time also
// says its ticks.
ReadOutLine readOutLine(const QString& probeName, const std::optional<kinetra::SpikeTally>& spikes,
                        const std::optional<kinetra::MarkerReadOut>& markers, double msPerTick);

class ScopeReadOuts : public QWidget {
  Q_OBJECT
 public:
  explicit ScopeReadOuts(QWidget* parent = nullptr);

  // Shows the line of the probe on `traceLayer` (1-4) in `colour`, or hides it.
  void setLine(int traceLayer, const ReadOutLine& line, const QColor& colour);
  const ReadOutLine& line(int traceLayer) const { return lines_.at(traceLayer - 1); }
  // The panel's size with all four lines shown in full.
  int fullHeight() const;
  int fullWidth() const;

 private:
  static constexpr int kCells = 7;  // name, spikes, rate, firing, dt, dv, hz
  std::array<ReadOutLine, 4> lines_;
  std::array<std::array<QLabel*, kCells>, 4> cells_{};
  std::array<QColor, 4> colours_;
};

}  // namespace kinetra::ui
