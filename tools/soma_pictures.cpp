// kinetra-pictures: draws the reference picture of each neuron type, the one
// the neuron type window shows, with the program's own soma model. A soma part
// is driven through its message handlers exactly as the dispatcher drives it,
// one tick per millisecond, with the type's constants applied the way the
// neuron type window applies them. Each picture stacks the membrane potential
// for several constant input currents.
//
//   kinetra-pictures [OUTPUT_DIR]    (default: assets/pictures)
//
// Writes OUTPUT_DIR/<CODE>.png, 550 x 750 pixels, for RS IB CH LTS FS TC RTN.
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
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "sim/circuit.h"
#include "sim/neuron_types.h"
#include "sim/soma.h"

namespace {

using namespace kinetra;

constexpr int kWidth = 550;
constexpr int kHeight = 750;
constexpr int kDurationMs = 300;
constexpr int kOnsetMs = 20;  // the current is switched on here and stays on
// Drawn at the oscilloscope's resolution 0.25 (ms of integration per tick):
// the fast types (FS, CH) need the finer step to show their true firing.
constexpr float kTau = 0.25f;
constexpr int kTicks = static_cast<int>(kDurationMs / kTau);
constexpr int kOnsetTick = static_cast<int>(kOnsetMs / kTau);

// Currents [pA] per type, chosen to show the type's range from threshold to
// strong drive.
struct TypeCurrents {
  int typeNumber;
  std::vector<double> pa;
};
const std::vector<TypeCurrents>& typeCurrents() {
  static const std::vector<TypeCurrents> table{
      {1, {100, 85, 70, 60}},   {2, {550, 500, 370, 300}}, {3, {600, 400, 300, 200}}, {4, {300, 200, 125, 100}},
      {5, {400, 200, 100, 75}}, {6, {200, 150, 100, 50}},  {7, {150, 120, 90, 60}},
  };
  return table;
}

// The tree item (absolute index) of a type.
int treeIndexOf(int typeNumber) {
  const auto& tree = neuronTypeTree();
  for (std::size_t i = 0; i < tree.size(); ++i)
    if (tree[i].typeNumber == typeNumber) return static_cast<int>(i);
  return -1;
}

// The picture's title under the type's code.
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
  double pa = 0;
  std::vector<QPointF> points;  // (ms, mV absolute)
  int spikes = 0;
};

// One run of a fresh soma: at rest until the onset, then `pa` picoamperes.
Trace simulate(Circuit& circuit, double pa) {
  const NeuronTypeRow& row = neuronTypeRow(circuit.FSomaType);
  SomaPart soma("Soma_1", circuit);
  TSomaFrame& frame = soma.TSomaFrame1;
  // A square soma whose membrane has the type's suggested capacitance
  // (1 uF/cm2: C [pF] = pi * d * L * 1e6 with d = L in cm).
  const double side = std::sqrt(static_cast<double>(row.Cap) / (std::numbers::pi * 1e6));
  frame.CalcCableConstants(static_cast<float>(side), static_cast<float>(side));

  // The soma turns a delivered potential into a current through its input
  // resistance after the drop across its axial resistance:
  // I = mv * (1 - Ra/Rin) / Rin, so the potential that carries `pa` is
  const double rin = static_cast<double>(frame.Rm) + frame.Ra;
  const double mv = pa * 1e-6 * rin * rin / frame.Rm;

  Trace trace;
  trace.pa = pa;
  frame.bAPMessage.Tick = -1;
  for (int t = 0; t < kTicks; ++t) {
    soma.ProcessResetFunctionMessage({t == 0, t != 0});
    TSetMessage input;
    input.Command = false;
    input.Tick = t;
    input.mvSourceIn = t >= kOnsetTick ? SignalValue(mv) : SignalValue::null();
    input.SourceName = "Step_1";
    input.SinkName = "Soma_1";
    soma.ProcessSetFunctionMessage(input);
    TSetMessage step;
    step.Command = true;
    step.Tick = t;
    step.SourceName = "Soma_1";
    step.SinkName = "Scope_Red";
    soma.ProcessSetFunctionMessage(step);
    if (frame.bAPMessage.Tick == t) {
      // A spike: drawn up to the cut-off, then down to the reset value.
      ++trace.spikes;
      trace.points.emplace_back(t * kTau,
                                std::min(static_cast<double>(frame.bAPMessage.mvOut), static_cast<double>(row.vpeak)));
    }
    trace.points.emplace_back(t * kTau, static_cast<double>(frame.Vout));
  }
  // The current the model actually integrated on the last tick.
  const double delivered = frame.Iin.toDouble();
  if (std::abs(delivered - pa) > 0.005 * pa)
    std::fprintf(stderr, "warning: asked for %.1f pA, the soma integrated %.3f pA\n", pa, delivered);
  return trace;
}

// The constants are the ones the sliders hold (TC's b is limited to 10 there).
void drawPicture(QImage& image, const Circuit& circuit, const NeuronSelect& select, const std::vector<Trace>& traces) {
  const NeuronTypeRow& row = neuronTypeRow(circuit.FSomaType);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(22);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 10, kWidth, 30), Qt::AlignCenter,
             QStringLiteral("%1  %2").arg(QString::fromLatin1(row.code), typeName(circuit.FSomaType)));
  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(12);
  p.setFont(small);
  p.setPen(QColor(60, 60, 60));
  p.drawText(QRect(0, 40, kWidth, 18), Qt::AlignCenter,
             QStringLiteral("C = %1 pF, k = %2, vr = %3 mV, vt = %4 mV, vpeak = %5 mV")
                 .arg(text(select.sbCAP.position()), text(select.sbK.position()), text(select.sbVr.position()),
                      text(select.sbVt.position()), text(select.sbVpeak.position())));
  p.drawText(QRect(0, 58, kWidth, 18), Qt::AlignCenter,
             QStringLiteral("a = %1, b = %2, c = %3 mV, d = %4, tau = %5 ms per tick")
                 .arg(text(select.sbA.position()), text(select.sbB.position()), text(select.sbC.position()),
                      text(select.sbD.position()))
                 .arg(text(kTau)));

  // The probes' own scale for this type: rest - 20 .. peak + 10.
  const double yLow = static_cast<double>(row.vr) - 20.0;
  const double yHigh = static_cast<double>(row.vpeak) + 10.0;
  const int left = 62, right = kWidth - 18, top = 86, bottom = kHeight - 48;
  const int gap = 14;
  const int count = static_cast<int>(traces.size());
  const int panelHeight = (bottom - top - gap * (count - 1)) / count;

  for (int i = 0; i < count; ++i) {
    const Trace& trace = traces[static_cast<std::size_t>(i)];
    const QRect plot(left, top + i * (panelHeight + gap), right - left, panelHeight);
    auto toPixel = [&](double ms, double mv) {
      const double x = plot.left() + ms / kDurationMs * plot.width();
      const double clamped = std::clamp(mv, yLow, yHigh);
      const double y = plot.bottom() - (clamped - yLow) / (yHigh - yLow) * plot.height();
      return QPointF(x, y);
    };
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    // Rest and threshold as guides.
    for (double guide : {static_cast<double>(row.vr), static_cast<double>(row.vt)})
      p.drawLine(toPixel(0, guide), toPixel(kDurationMs, guide));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    p.drawRect(plot);
    // Y ticks every 20 mV.
    p.setFont(small);
    for (int mv = static_cast<int>(std::ceil(yLow / 20.0)) * 20; mv <= yHigh; mv += 20) {
      const QPointF at = toPixel(0, mv);
      p.drawLine(at, at - QPointF(4, 0));
      p.drawText(QRectF(0, at.y() - 8, left - 7, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(mv));
    }
    // The onset of the current.
    p.setPen(QPen(QColor(160, 0, 160), 1, Qt::DashLine));
    p.drawLine(toPixel(kOnsetMs, yLow), toPixel(kOnsetMs, yHigh));

    QPainterPath path;
    for (std::size_t k = 0; k < trace.points.size(); ++k) {
      const QPointF px = toPixel(trace.points[k].x(), trace.points[k].y());
      if (k == 0)
        path.moveTo(px);
      else
        path.lineTo(px);
    }
    p.setPen(QPen(QColor(0, 0, 160), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(13);
    label.setBold(true);
    p.setFont(label);
    const QString current = QStringLiteral("I = %1 pA").arg(text(trace.pa));
    const QRect box = QFontMetrics(label).boundingRect(current).adjusted(-4, -1, 4, 1);
    const QRect at(plot.right() - box.width() - 3, plot.top() + 3, box.width(), box.height());
    p.fillRect(at, QColor(255, 255, 255, 225));
    p.setPen(QColor(160, 0, 160));
    p.drawText(at, Qt::AlignCenter, current);
  }

  // Time axis under the last panel.
  p.setFont(small);
  p.setPen(QColor(60, 60, 60));
  for (int ms = 0; ms <= kDurationMs; ms += 50) {
    const double x = left + static_cast<double>(ms) / kDurationMs * (right - left);
    p.drawLine(QPointF(x, bottom), QPointF(x, bottom + 4));
    p.drawText(QRectF(x - 20, bottom + 5, 40, 14), Qt::AlignCenter, QString::number(ms));
  }
  p.drawText(QRect(left, bottom + 22, right - left, 16), Qt::AlignCenter, QStringLiteral("time (ms)"));
  p.save();
  p.translate(14, (top + bottom) / 2.0);
  p.rotate(-90);
  p.drawText(QRect(-150, -8, 300, 16), Qt::AlignCenter, QStringLiteral("membrane potential (mV)"));
  p.restore();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/pictures");
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(outDir));
    return 1;
  }
  for (const TypeCurrents& type : typeCurrents()) {
    Circuit circuit;
    circuit.Ftau = kTau;
    NeuronSelect select(circuit);
    select.tvTreeChange(treeIndexOf(type.typeNumber));
    std::vector<Trace> traces;
    for (double pa : type.pa) {
      // TC and RTN somas rewrite the shared b as they run; every run starts
      // from the type's own constants.
      select.btnResetClick();
      traces.push_back(simulate(circuit, pa));
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    drawPicture(image, circuit, select, traces);
    const QString code = QString::fromLatin1(neuronTypeRow(type.typeNumber).code);
    const QString file = QDir(outDir).filePath(code + QStringLiteral(".png"));
    if (!image.save(file, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
      return 1;
    }
    std::printf("%s:", qPrintable(file));
    for (const Trace& t : traces) std::printf(" %g pA -> %d spikes;", t.pa, t.spikes);
    std::printf("\n");
  }
  return 0;
}
