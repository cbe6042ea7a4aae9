#pragma once
// Property savers: each window that keeps state holds one TPropSaveMain bound
// to the program's one store. It stores the window's bounds and, through its
// component savers, the bounds of listed controls (TPositionPropSave), the
// values of listed standard controls (TStdCtrlPropSave) and the connection
// table (TGridsPropSave). Section and key names are part of the plan file
// format: they are built from the Qt object names of the window and its
// controls, which are the component names of the original design.
//
// How a window uses it (saver_keys.h has each window's component lists):
//   auto* saver = new TPropSaveMain(window, store, *saverKeysFor(window->objectName()));
//   saver->restore();   // after the widgets exist, before the window's own creation steps
//   ...
//   TPropSaveMain::saveAllAndClose(store);  // at exit: newest window first, store last
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/prop_save_file.h"

namespace kinetra::ui {

enum class TPropSaveAction { psaRead, psaSave, psaDelete };

// A widget carrying this dynamic property (true) is an owner of the controls
// inside it, as an embedded frame is: their keys carry its name
// ("frmAxon_1.TAxonFrame1.nsLength"), and a plain list entry does not look
// inside it. The part frames (PartFrameWidget) count as owners without it.
inline constexpr const char* kOwnerProperty = "kinetraOwner";

// A control that can hold typed text its value has not taken yet (a spin
// field the user is typing into) offers this slot; a save pass calls it on
// the control that has its window's focus, so the text typed is stored.
inline constexpr const char* kCommitEditMethod = "commitEdit()";

// What one window stores: its key and the component lists of its savers.
struct WindowSaverKeys {
  QString formKey;                 // base of every section name ("frmStep_3")
  QStringList positionComponents;  // TPositionPropSave: "_XY" sections
  QStringList stdComponents;       // TStdCtrlPropSave: values
  QStringList gridComponents;      // TGridsPropSave: the connection table
  bool formSavePos = true;
  bool formLimitToScreen = true;
  // The window adds "SelectedNodeIndexAbs" to its own section (neuron types).
  bool savesSelectedNode = false;
};

// Bounds as the plan stores them: Right = Left + Width, Bottom = Top + Height.
struct StoredRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const StoredRect&, const StoredRect&) = default;
};

struct TLimitRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int MinWidthHeight = 30;
};

// Shifts a rectangle that sticks out to the right (bottom) back inside with
// its size kept, cuts it only when it is larger than the limit, and keeps it
// at least MinWidthHeight wide and high.
StoredRect clampToLimit(StoredRect r, const TLimitRect& limit);

// The component a saver list entry names in `window` ("cbOn",
// "TStepFrame1.nsCurrent", or the window's own name), found as every saver
// finds it; nullptr when the window has none.
QObject* findListedComponent(QWidget* window, const QString& entry);

class TPropSaveMain;
class GridAccess;

// Base of the component savers: resolves the Components list against the
// window and hands each found component to DoProcComp under its key.
class TCustomPropSave {
 public:
  explicit TCustomPropSave(TPropSaveMain* main = nullptr) : main_(main) {}
  virtual ~TCustomPropSave() = default;
  TCustomPropSave(const TCustomPropSave&) = delete;
  TCustomPropSave& operator=(const TCustomPropSave&) = delete;

  TPropSaveMain* PropSaveMain() const { return main_; }
  bool Disable = false;
  QStringList Components;
  // Called after the whole list was processed.
  std::function<void(TCustomPropSave& sender, TPropSaveAction action)> OnProcComponents;
  // Components whose every pass becomes a deletion (run time only).
  std::vector<QPointer<QObject>> DeletionList;

  void ProcComps(TPropSaveAction action);
  // One component; with procChild also every control inside it, each under its own key.
  void ProcComp(TPropSaveAction action, QObject* comp, bool procChild);
  // Window key + "." + owning frames + "." + the component's own name.
  std::string GetKey(const QObject* comp) const;
  bool PropsIsStored(const QObject* comp) const;

  virtual bool CanSave(const QObject* comp) const = 0;
  virtual void DoProcComp(TPropSaveAction action, kinetra::store::TPropSaveFile& file, const std::string& key,
                          QObject* comp) = 0;

 protected:
  TPropSaveMain* main_;
};

// Bounds of visual controls, in section key + "_XY". A window's bounds are in
// screen coordinates (its client area), a control's in its parent's.
class TPositionPropSave : public TCustomPropSave {
 public:
  using TCustomPropSave::TCustomPropSave;
  bool LimitToRect = false;
  TLimitRect LimitRect;

  bool CanSave(const QObject* comp) const override;
  void DoProcComp(TPropSaveAction action, kinetra::store::TPropSaveFile& file, const std::string& key,
                  QObject* comp) override;
};

// Values of standard controls: check box "State", radio button "Checked",
// single-line and numeric edits "Text", combo box items and "Text" or
// "ItemIndex", list boxes, multi-line text, menu items "Checked" (mark only),
// tab bars and page stacks "ItemIndex", date edits "Date". Restores go through
// the controls' ordinary setters, so their change handlers run.
class TStdCtrlPropSave : public TCustomPropSave {
 public:
  using TCustomPropSave::TCustomPropSave;
  bool CanSave(const QObject* comp) const override;
  void DoProcComp(TPropSaveAction action, kinetra::store::TPropSaveFile& file, const std::string& key,
                  QObject* comp) override;
};

// The connection table (ConnectionGridView, row 0 being the header) and plain
// QTableWidgets: counts, row heights, column widths and every cell.
class TGridsPropSave : public TCustomPropSave {
 public:
  using TCustomPropSave::TCustomPropSave;
  bool StoreMetrix = true;
  bool StoreStrings = true;
  bool StoreRowColCount = true;
  bool KeepColCount = false;

  static std::string GetColumnKey(const std::string& key, int idx);
  bool CanSave(const QObject* comp) const override;
  void DoProcComp(TPropSaveAction action, kinetra::store::TPropSaveFile& file, const std::string& key,
                  QObject* comp) override;

 private:
  void saveGrid(const GridAccess& grid, kinetra::store::TPropSaveFile& file, const std::string& key,
                const QObject& comp) const;
  void readGrid(GridAccess& grid, kinetra::store::TPropSaveFile& file, const std::string& key, QObject& comp) const;
};

// The per-window saver (PropSaveMain1). A child of its window; it never saves
// by itself when destroyed, because at that point the window's controls are
// half gone: the exit path calls save() (or saveAllAndClose) first.
class TPropSaveMain : public QObject {
  Q_OBJECT
 public:
  TPropSaveMain(QWidget* window, kinetra::store::TPropSaveFile* store, const WindowSaverKeys& saved);
  ~TPropSaveMain() override;

  // --- the event-driven passes (no-ops while the store's DisableAll is set) ---
  // The read at creation: once until the next save.
  void restore();
  // The write at exit.
  void save();

  // --- explicit passes (run even with DisableAll) ---
  void SaveProperties();
  void ReadProperties();
  void DeleteProperties();

  QString GetFormKey() const;
  // A store, DisableAll off and the window bounds section present.
  bool FormIsSaved() const;

  QWidget* OwnForm() const { return window_; }
  kinetra::store::TPropSaveFile* PropSaveFile() const { return store_; }

  QString FormKey;
  bool FormSavePos = true;
  bool FormLimitToScreen = true;
  TStdCtrlPropSave& StdCtrl() { return stdCtrl_; }
  // Further component savers attach here, processed after StdCtrl in order.
  TGridsPropSave& addGridsPropSave(const QStringList& components);
  const std::vector<std::unique_ptr<TCustomPropSave>>& extraSavers() const { return extra_; }

  using PropertiesEvent = std::function<void(kinetra::store::TPropSaveFile& file, const std::string& key)>;
  PropertiesEvent OnSaveProperties;
  PropertiesEvent OnReadProperties;

  // State left by the last pass.
  bool WasFormPosSaved() const { return wasFormPosSaved_; }
  QRect FormPosRect() const { return formPosRect_; }
  bool IsMaximized() const { return isMaximized_; }

  // The desktop the window bounds are kept inside: the rectangle spanning all
  // monitors, or the override (tests).
  static QRect desktopRect();
  static void setDesktopOverride(std::optional<QRect> rect);

  // Exit: every live saver bound to `store` saves, newest first (the reverse
  // of creation, so the main window writes last), then the store writes its
  // file (unless DisableAll).
  static void saveAllAndClose(kinetra::store::TPropSaveFile& store);
  // The same without closing the store: every window as it is on screen now
  // (SaveAs). Nothing is stored while the store's DisableAll is set.
  static void saveAll(kinetra::store::TPropSaveFile& store);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pass(TPropSaveAction action, bool explicitPass);
  void formPosPass(TPropSaveAction action, kinetra::store::TPropSaveFile& file);

  QPointer<QWidget> window_;
  kinetra::store::TPropSaveFile* store_;
  TPositionPropSave ctrlPosition_;
  TStdCtrlPropSave stdCtrl_;
  std::vector<std::unique_ptr<TCustomPropSave>> extra_;
  bool wasRead_ = false;
  bool wasFormPosSaved_ = false;
  // The bounds a read restored, put back once at the next activation.
  bool reapplyBounds_ = false;
  QRect restoredBounds_;
  QRect formPosRect_;
  bool isMaximized_ = false;
};

}  // namespace kinetra::ui
