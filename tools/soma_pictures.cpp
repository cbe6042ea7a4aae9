// kinetra-pictures: draws the reference picture of each neuron type, the one
// the neuron type window and the soma help page show, by running a circuit a
// student can build: Step_1 straight into Soma_1 for a depolarising current,
// and for a hyperpolarising one a few more steps into Soma_1 whose rows are
// marked inhibitory (each delivers the inhibition level, 20 mV below rest,
// while its pulse lasts). The parts are the program's own models, driven by
// the tick dispatcher as the clock drives them.
//
// Every picture is drawn with the soma size whose membrane has the type's
// capacitance (the soma takes its capacitance from its size, not from the
// type's "Cap" slider) and at resolution 0.5: one sweep of 500 ticks, 250 ms,
// exactly what the oscilloscope shows at that resolution.
//
//   kinetra-pictures [OUTPUT_DIR]    (default: assets/help/pictures)
//
// Writes OUTPUT_DIR/<CODE>.png, 550 x 750 pixels, for RS IB CH LTS FS TC RTN,
// and prints the spike ticks of every panel.
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/dispatcher.h"
#include "sim/ipsp_level.h"
#include "sim/neuron_types.h"
#include "sim/part_factory.h"
#include "sim/soma.h"
#include "sim/step.h"

namespace {

using namespace kinetra;

constexpr int kWidth = 550;
constexpr int kHeight = 750;
constexpr float kTau = 0.5f;  // ms of integration per tick
constexpr int kTicks = 500;   // one sweep at that resolution
constexpr double kIpspLevel = -20.0;

// One panel: a depolarising pulse from Step_1 and, optionally, a
// hyperpolarising one from `holdRows` inhibitory steps. Ticks, not ms.
struct Panel {
  double pa = 0;  // Step_1's current; 0: no Step_1
  int start = 20, width = 480;
  int holdRows = 0;
  int holdStart = 20, holdWidth = 200;
};

struct TypePicture {
  int typeNumber;
  int length, diameter;  // soma [um]
  std::vector<Panel> panels;
};

// The soma sizes match the types' capacitance within 2 % in whole micrometres.
const std::vector<TypePicture>& typePictures() {
  static const std::vector<TypePicture> table{
      {1, 56, 57, {{70}, {100}, {200}, {400}}},
      {2, 69, 69, {{400}, {550}, {700}, {1000}}},
      {3, 40, 40, {{200}, {300}, {400}, {600}}},
      {4, 56, 57, {{100}, {125}, {200}, {300}}},
      {5, 25, 25, {{75}, {100}, {150}, {200}}},
      {6, 80, 80, {{100}, {200}, {0, 20, 480, 3, 20, 200}, {100, 220, 280, 3, 20, 200}}},
      {7, 35, 36, {{60}, {120}, {0, 20, 480, 4, 20, 200}, {60, 220, 280, 4, 20, 200}}},
  };
  return table;
}

int treeIndexOf(int typeNumber) {
  const auto& tree = neuronTypeTree();
  for (std::size_t i = 0; i < tree.size(); ++i)
    if (tree[i].level == 1 && tree[i].typeNumber == typeNumber) return static_cast<int>(i);
  return -1;
}

QString typeName(int typeNumber) {
  static const char* const names[] = {"",
                                      "Regular Spiking",
                                      "Intrinsically Bursting",
                                      "Chattering",
                                      "Low-Threshold Spiking",
                                      "Fast Spiking interneuron",
                                      "Thalamocortical relay",
                                      "Reticular Thalamic Nucleus"};
  return QString::fromLatin1(names[typeNumber]);
}

QString text(double value) {
  return QString::fromStdString(shortestDecimal(value));
}

struct Trace {
  Panel panel;
  std::vector<QPointF> points;  // (tick, mV absolute)
  std::vector<int> spikes;
  double holdPa = 0;  // the current the inhibitory rows delivered together
};

struct Run {
  std::vector<Trace> traces;
  double capacitancePf = 0;
  std::string constants[2];
};

std::string constantsLine(const NeuronSelect& s, int line) {
  auto t = [](double v) { return shortestDecimal(v); };
  if (line == 0)
    return "k = " + t(s.sbK.position()) + " pA/mV\xC2\xB2, vr = " + t(s.sbVr.position()) +
           " mV, vt = " + t(s.sbVt.position()) + " mV, vpeak = " + t(s.sbVpeak.position()) + " mV";
  // TC and RTN somas set b themselves on every step, and FS has no use for
  // it: the slider's value would mislead.
  std::string b = "b = " + t(s.sbB.position()) + " pA/mV";
  if (s.FSelectedNodeIndex == 6) b = "b = 0 above -65 mV, 15 below";
  if (s.FSelectedNodeIndex == 7) b = "b = 2 above -65 mV, 10 below";
  if (s.FSelectedNodeIndex == 5) b = "b unused";
  const std::string d =
      s.FSelectedNodeIndex == 5 ? "d = " + t(s.sbD.position()) + " mV (knee)" : "d = " + t(s.sbD.position()) + " pA";
  return "a = " + t(s.sbA.position()) + " /ms, " + b + ", c = " + t(s.sbC.position()) + " mV, " + d;
}

Trace simulate(const TypePicture& type, const Panel& panel, Run& run) {
  Circuit circuit;
  circuit.Ftau = kTau;
  IpspLevel ipsp(circuit);
  NeuronSelect select(circuit, &ipsp);
  select.tvTreeChange(treeIndexOf(type.typeNumber));
  ipsp.SetIPSP.setValue(kIpspLevel);
  run.constants[0] = constantsLine(select, 0);
  run.constants[1] = constantsLine(select, 1);
  registerPartModels(circuit);

  int row = 0;
  auto wire = [&](const std::string& source, const std::string& sink, bool inhibitory) {
    ++row;
    circuit.Grid.setCell(ConnectionTable::ColSource, row, source);
    circuit.Grid.setCell(ConnectionTable::ColSink, row, sink);
    circuit.Grid.setCell(ConnectionTable::ColSourcePort, row, "0");
    circuit.Grid.setCell(ConnectionTable::ColSinkPort, row, "0");
    if (inhibitory) circuit.Grid.setCell(ConnectionTable::ColIsps, row, "Yes");
  };
  auto pulse = [&](const std::string& name, double pa, int start, int width) {
    TStepFrame& s = static_cast<StepPart&>(circuit.directory.find(name)).TStepFrame1;
    s.nsCurrent.setValue(pa);
    s.nsStart.setValue(start);
    s.nsWidth.setValue(width);
  };
  if (panel.pa > 0) {
    wire("Step_1", "Soma_1", false);
    pulse("Step_1", panel.pa, panel.start, panel.width);
  }
  for (int i = 0; i < panel.holdRows; ++i) {
    const std::string step = "Step_" + std::to_string(2 + i);
    wire(step, "Soma_1", true);
    pulse(step, 1, panel.holdStart, panel.holdWidth);
  }
  wire("Soma_1", "Scope_Red", false);

  TSomaFrame& soma = static_cast<SomaPart&>(circuit.directory.find("Soma_1")).TSomaFrame1;
  soma.nsLength.setValue(type.length);
  soma.nsDiameter.setValue(type.diameter);
  run.capacitancePf = static_cast<double>(soma.Cm) * 1e6;

  Trace trace;
  trace.panel = panel;
  const double rin = static_cast<double>(soma.Rm) + soma.Ra;
  trace.holdPa = panel.holdRows * kIpspLevel / rin * 1e6;
  const NeuronTypeRow& constants = neuronTypeRow(type.typeNumber);
  TickDispatcher dispatcher(circuit);
  soma.bAPMessage.Tick = -1;
  circuit.FTick = 0;
  dispatcher.Dispatcher(true, true);
  for (int t = 0; t < kTicks; ++t) {
    circuit.FTick = t;
    dispatcher.Dispatcher(false, true);
    if (soma.bAPMessage.Tick == t) {
      // A spike: drawn up to the value that crossed the cut-off (at most the
      // type's vpeak), then down to the reset.
      trace.spikes.push_back(t);
      trace.points.emplace_back(
          t, std::min(static_cast<double>(soma.bAPMessage.mvOut), static_cast<double>(constants.vpeak)));
    }
    trace.points.emplace_back(t, static_cast<double>(soma.Vout));
  }
  return trace;
}

QString panelLabel(const Trace& trace) {
  const Panel& p = trace.panel;
  QString label;
  if (p.holdRows > 0)
    label = QStringLiteral("%1 pA (%2 inhibitory steps) to tick %3")
                .arg(std::lround(trace.holdPa))
                .arg(p.holdRows)
                .arg(p.holdStart + p.holdWidth - 1);
  if (p.pa > 0) {
    if (!label.isEmpty()) label += QStringLiteral(", then ");
    label += QStringLiteral("Step_1 %1 pA").arg(text(p.pa));
  }
  const auto n = trace.spikes.size();
  return label + (n == 1 ? QStringLiteral(": 1 spike") : QStringLiteral(": %1 spikes").arg(n));
}

void drawPicture(QImage& image, const TypePicture& type, const Run& run) {
  const NeuronTypeRow& row = neuronTypeRow(type.typeNumber);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(22);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 6, kWidth, 28), Qt::AlignCenter,
             QStringLiteral("%1  %2").arg(QString::fromLatin1(row.code), typeName(type.typeNumber)));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(12);
  p.setFont(small);
  p.setPen(QColor(60, 60, 60));
  p.drawText(QRect(0, 34, kWidth, 16), Qt::AlignCenter,
             QStringLiteral("Soma %1 \u00D7 %2 \u00B5m = %3 pF (type's C %4 pF), resolution 0.5 ms per tick")
                 .arg(type.length)
                 .arg(type.diameter)
                 .arg(run.capacitancePf, 0, 'f', 1)
                 .arg(text(row.Cap)));
  p.drawText(QRect(0, 50, kWidth, 16), Qt::AlignCenter, QString::fromStdString(run.constants[0]));
  p.drawText(QRect(0, 66, kWidth, 16), Qt::AlignCenter, QString::fromStdString(run.constants[1]));

  // The probes' own scale for this type (rest - 20 .. peak + 10), widened
  // downwards when a trace goes lower.
  double lowest = 0;
  for (const Trace& t : run.traces)
    for (const QPointF& pt : t.points) lowest = std::min(lowest, pt.y());
  const double yLow = std::min(static_cast<double>(row.vr) - 20.0, std::floor((lowest - 5.0) / 10.0) * 10.0);
  const double yHigh = static_cast<double>(row.vpeak) + 10.0;
  const int left = 52, right = kWidth - 14, top = 104, bottom = kHeight - 52;
  const int gap = 24;
  const int count = static_cast<int>(run.traces.size());
  const int panelHeight = (bottom - top - gap * (count - 1)) / count;

  for (int i = 0; i < count; ++i) {
    const Trace& trace = run.traces[static_cast<std::size_t>(i)];
    const QRect plot(left, top + i * (panelHeight + gap), right - left, panelHeight);
    auto toPixel = [&](double tick, double mv) {
      const double x = plot.left() + tick / kTicks * plot.width();
      const double clamped = std::clamp(mv, yLow, yHigh);
      const double y = plot.bottom() - (clamped - yLow) / (yHigh - yLow) * plot.height();
      return QPointF(x, y);
    };
    // Rest and threshold as guides.
    p.setPen(QPen(QColor(190, 190, 190), 1, Qt::DotLine));
    for (double guide : {static_cast<double>(row.vr), static_cast<double>(row.vt)})
      p.drawLine(toPixel(0, guide), toPixel(kTicks, guide));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawRect(plot);
    p.setFont(small);
    const int stepMv = yHigh - yLow > 110 ? 40 : 20;
    for (int mv = static_cast<int>(std::ceil(yLow / stepMv)) * stepMv; mv <= yHigh; mv += stepMv) {
      const QPointF at = toPixel(0, mv);
      p.drawLine(at, at - QPointF(4, 0));
      p.drawText(QRectF(0, at.y() - 8, left - 7, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(mv));
    }
    // Where the currents switch on and off.
    p.setPen(QPen(QColor(160, 0, 160), 1, Qt::DashLine));
    const Panel& pan = trace.panel;
    std::vector<int> edges;
    if (pan.pa > 0) edges.push_back(pan.start);
    if (pan.holdRows > 0) edges.insert(edges.end(), {pan.holdStart, pan.holdStart + pan.holdWidth});
    for (int e : edges) p.drawLine(toPixel(e, yLow), toPixel(e, yHigh));

    QPainterPath path;
    for (std::size_t k = 0; k < trace.points.size(); ++k) {
      const QPointF px = toPixel(trace.points[k].x(), trace.points[k].y());
      if (k == 0)
        path.moveTo(px);
      else
        path.lineTo(px);
    }
    p.setPen(QPen(QColor(0, 0, 160), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(12);
    p.setFont(label);
    p.setPen(QColor(130, 0, 130));
    p.drawText(QRect(plot.left(), plot.top() - 17, plot.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
               panelLabel(trace));
  }

  p.setFont(small);
  p.setPen(QColor(60, 60, 60));
  for (int tick = 0; tick <= kTicks; tick += 100) {
    const double x = left + static_cast<double>(tick) / kTicks * (right - left);
    p.drawLine(QPointF(x, bottom), QPointF(x, bottom + 4));
    p.drawText(QRectF(x - 20, bottom + 5, 40, 14), Qt::AlignCenter, QString::number(tick));
  }
  p.drawText(QRect(left, bottom + 22, right - left, 16), Qt::AlignCenter,
             QStringLiteral("ticks (1 tick = 0.5 ms: 500 ticks = 250 ms); spikes drawn up to their cut-off"));
  p.save();
  p.translate(12, (top + bottom) / 2.0);
  p.rotate(-90);
  p.drawText(QRect(-150, -8, 300, 16), Qt::AlignCenter, QStringLiteral("membrane potential (mV)"));
  p.restore();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/help/pictures");
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
    return 1;
  }
  for (const TypePicture& type : typePictures()) {
    Run run;
    for (const Panel& panel : type.panels) run.traces.push_back(simulate(type, panel, run));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    drawPicture(image, type, run);
    const QString code = QString::fromLatin1(neuronTypeRow(type.typeNumber).code);
    const QString file = QDir(outDir).filePath(code + QStringLiteral(".png"));
    // A few dozen colours are all a line drawing needs; indexed, the file is
    // a fraction of the size.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    if (!indexed.save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
    std::printf("%s\n", qPrintable(file));
    for (const Trace& t : run.traces) {
      std::printf("  %s:", qPrintable(panelLabel(t)));
      for (int s : t.spikes) std::printf(" %d", s);
      std::printf("\n");
    }
  }
  return 0;
}
