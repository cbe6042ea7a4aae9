#pragma once
// What the GUI tests do to the windows again and again, done as a user does
// it: start the program's windows, press and drag icons, wire two parts by
// two presses, type into a field; an oscilloscope on a circuit of its own,
// and a main window stand-in that notes what part windows ask of it.
#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "sim/circuit.h"
#include "sim/connection_table.h"
#include "ui/parts/part_window_host.h"
#include "ui/plan/startup.h"
#include "ui/scope/oscilloscope.h"

namespace kinetra::ui {
class NumSpinWidget;
class PartIcon;
class TfrmBodyPlan;
}  // namespace kinetra::ui

namespace kinetra::ui::test {

// --- starting the windows ------------------------------------------------------

// The program's windows made but not shown, the clock not started: a test
// shows what it looks at and runs ticks itself.
StartupOptions hiddenStart(const QString& workingFile = {}, bool readOnly = false);
// Shows the main window and waits for its first activation, which puts the
// restored icons on the field.
void showAndActivate(TfrmBodyPlan& main);

// --- the mouse on icons ----------------------------------------------------------

// Where a press starts a wire (the output strip) or ends one (the input strip).
QPoint rightStrip(const QWidget* icon);
QPoint leftStrip(const QWidget* icon);
QPoint middle(const QWidget* widget);

// Presses and releases at a point without moving.
void press(PartIcon* icon, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {});
// Grabs the icon (in its middle unless `grab` says where), moves it past the
// drag threshold, then over `targetPos` of `target`, and lets go there.
void drag(PartIcon* icon, QWidget* target, QPoint targetPos, QPoint grab = {-1, -1});
void dragToField(TfrmBodyPlan& main, const char* name, QPoint at);
// A wire by two presses: the source's output strip, then the sink's input strip.
void wire(TfrmBodyPlan& main, const char* source, const char* sink);

// A file's bytes (empty when it cannot be read), and bytes written as a
// file's whole content (a failed open fails the test).
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// What the table holds, row by row: "Source>Sink" for every row with a name.
QStringList connections(const ConnectionTable& table);
// The connections of a plan as a read-only start of the program reads them.
QStringList circuitOf(const QString& plan);

// --- fields ------------------------------------------------------------------------

// A control of a window by object name; a missing one is reported.
template <class T>
T* child(QWidget* window, const char* name) {
  T* c = window->findChild<T*>(QString::fromLatin1(name));
  if (!c) qWarning("no control named %s in %s", name, qPrintable(window->objectName()));
  return c;
}
// Focus, select all, type the text, Enter.
void typeInto(NumSpinWidget* spin, const QString& text);

// --- the oscilloscope --------------------------------------------------------------

// An oscilloscope window on a circuit of its own. The window reads the
// circuit's values only when it runs, so a test may set them up after it is
// made:   OscilloscopeFixture scope; auto& [circuit, osc] = scope;
struct OscilloscopeFixture {
  kinetra::Circuit circuit;
  TfrmOscilloscope osc{circuit};
  // True once the window is on screen.
  bool show();
};

// --- part windows without a main window ---------------------------------------

// Stands in for the main window behind part and probe windows and notes what
// they ask of it.
class FakePartWindowHost : public PartWindowHost {
 public:
  struct Colours {
    QString name;
    std::optional<QColor> fill, gradientEnd, font;
  };
  // The connection table and icon requests in order: "RemoveEntry Soma_3",
  // "RenumberGrid", "dockIcon Soma_3", "PositionScopeIcon Scope_Red".
  QStringList calls;
  // Every recolouring of an icon, in order.
  std::vector<Colours> colours;

  void RemoveEntry(const QString& name) override { calls << QStringLiteral("RemoveEntry ") + name; }
  void RenumberGrid() override { calls << QStringLiteral("RenumberGrid"); }
  void dockIcon(const QString& name) override { calls << QStringLiteral("dockIcon ") + name; }
  void PositionScopeIcon(const QString& name) override { calls << QStringLiteral("PositionScopeIcon ") + name; }
  void setIconColours(const QString& name, std::optional<QColor> fill, std::optional<QColor> gradientEnd,
                      std::optional<QColor> font) override {
    colours.push_back({name, fill, gradientEnd, font});
  }
  // The names of the recoloured icons, in order.
  QStringList colouredIcons() const {
    QStringList names;
    for (const Colours& c : colours) names << c.name;
    return names;
  }
};

}  // namespace kinetra::ui::test
