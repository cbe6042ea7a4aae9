#pragma once
// The part windows by part name: each made on first use (or again after it
// was destroyed) by the factory start-up installs, and opened beside its icon.
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QWidget;

namespace kinetra::ui {

class PartIcon;
class TfrmBodyPlan;

class PartWindowRegistry {
 public:
  using Factory = std::function<QWidget*(const QString& partName)>;

  explicit PartWindowRegistry(TfrmBodyPlan& window);
  PartWindowRegistry(const PartWindowRegistry&) = delete;
  PartWindowRegistry& operator=(const PartWindowRegistry&) = delete;

  // How a missing part window is made (start-up installs the real windows;
  // without one, a bare window of the right name stands in).
  void setFactory(Factory factory) { factory_ = std::move(factory); }
  // The window of a part, created if it does not exist (or was destroyed).
  // Throws kinetra::ClassNotFound for a name that is not a part.
  QWidget* partWindow(const QString& partName);
  QWidget* existing(const QString& partName) const;
  // Opens the part's window beside its icon: inside the field where it fits, and
  // wholly on the screen that holds the main window, title bar included.
  void openOnField(PartIcon& icon);
  // The window runs what it does on showing, but never appears.
  static void prepare(QWidget* window);
  // Every part window goes (before the circuit they refer to).
  void destroyAll();

 private:
  TfrmBodyPlan& window_;
  std::map<QString, QPointer<QWidget>> windows_;
  Factory factory_;
};

}  // namespace kinetra::ui
