#include "ui/persistence/prop_savers.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <unordered_map>

#include "ui/common/text.h"
#include "ui/common/window_bounds.h"
#include "ui/parts/part_window.h"
#include "ui/persistence/component_handlers.h"
#include "ui/persistence/grid_adapters.h"

namespace kinetra::ui {

using kinetra::store::TPropSaveFile;

namespace {

// The savers bound to each store, in creation order.
std::vector<TPropSaveMain*>& liveSavers() {
  static std::vector<TPropSaveMain*> savers;
  return savers;
}

std::optional<QRect>& desktopOverride() {
  static std::optional<QRect> rect;
  return rect;
}

// Asked of every object on every walk: QObject::property() would first search
// the class's declared properties by name, so only the dynamic ones are read.
bool isOwner(const QObject* o) {
  if (qobject_cast<const PartFrameWidget*>(o)) return true;
  const QList<QByteArray> dynamic = o->dynamicPropertyNames();
  return !dynamic.isEmpty() && dynamic.contains(kOwnerProperty) && o->property(kOwnerProperty).toBool();
}

bool isSeparateWindow(const QObject* o) {
  // A pop-up menu is a window to Qt but belongs to its window's menus, whose
  // items keep their check marks in the plan.
  const auto* w = qobject_cast<const QWidget*>(o);
  return w && w->isWindow() && !qobject_cast<const QMenu*>(w);
}

// The component of `root` named `name` (any letter case): breadth first, so
// the outermost match wins, never looking into other windows or into the
// frames that own their own controls.
QObject* findComponent(QObject* root, const QString& name) {
  std::deque<QObject*> queue(root->children().begin(), root->children().end());
  while (!queue.empty()) {
    QObject* o = queue.front();
    queue.pop_front();
    if (isSeparateWindow(o)) continue;
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    if (isOwner(o)) continue;
    for (QObject* c : o->children()) queue.push_back(c);
  }
  return nullptr;
}

// Every component findComponent() would find under `root`, by folded name,
// from one walk of the tree: a saver's pass resolves its whole list through
// it instead of walking the window once per entry.
class ComponentIndex {
 public:
  explicit ComponentIndex(QObject* root) {
    std::deque<QObject*> queue(root->children().begin(), root->children().end());
    while (!queue.empty()) {
      QObject* o = queue.front();
      queue.pop_front();
      if (isSeparateWindow(o)) continue;
      const QString name = o->objectName();
      if (!name.isEmpty()) byName_.try_emplace(name.toCaseFolded(), o);
      if (isOwner(o)) continue;
      for (QObject* c : o->children()) queue.push_back(c);
    }
  }
  QObject* find(const QString& name) const {
    const auto it = byName_.find(name.toCaseFolded());
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<QString, QObject*> byName_;
};

// Resolves a window's saver list entries as findListedComponent() does, with
// the window and each frame named in an entry indexed once.
class ListedComponents {
 public:
  explicit ListedComponents(QWidget* window) : window_(window), top_(window) {}
  QObject* find(const QString& entry) {
    const int dot = static_cast<int>(entry.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
      QObject* owner = top_.find(entry.left(dot));
      if (!owner) return nullptr;
      auto it = owners_.find(owner);
      if (it == owners_.end()) it = owners_.emplace(owner, ComponentIndex(owner)).first;
      return it->second.find(entry.mid(dot + 1));
    }
    if (QObject* comp = top_.find(entry)) return comp;
    return entry.compare(window_->objectName(), Qt::CaseInsensitive) == 0 ? window_ : nullptr;
  }

 private:
  QWidget* window_;
  ComponentIndex top_;
  std::unordered_map<QObject*, ComponentIndex> owners_;
};

// Window systems keep positions and sizes in 16 bits. A stored bound beyond
// that comes from a damaged plan, and taken as it is, the sums of an edge and
// a size would overflow.
constexpr long long kMaxCoordinate = 32767;

int coordinate(long long value) {
  return static_cast<int>(std::clamp(value, -kMaxCoordinate, kMaxCoordinate));
}

StoredRect boundsOf(const QWidget& w) {
  const QRect g = w.geometry();
  return {coordinate(g.x()), coordinate(g.y()), coordinate(static_cast<long long>(g.x()) + g.width()),
          coordinate(static_cast<long long>(g.y()) + g.height())};
}

void setBounds(QWidget& w, const StoredRect& r) {
  const int left = coordinate(r.Left);
  const int top = coordinate(r.Top);
  w.setGeometry(left, top, coordinate(std::max(0LL, static_cast<long long>(r.Right) - left)),
                coordinate(std::max(0LL, static_cast<long long>(r.Bottom) - top)));
}

bool hasFixedBorder(const QWidget& w) {
  return w.minimumSize() == w.maximumSize() || w.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) ||
         w.windowFlags().testFlag(Qt::FramelessWindowHint);
}

int windowStateCode(const QWidget& w) {
  if (w.windowState() & Qt::WindowMinimized) return 1;
  if (w.windowState() & Qt::WindowMaximized) return 2;
  return 0;
}

bool isNormal(const QWidget& w) {
  return windowStateCode(w) == 0;
}

// What a grid keeps of its look; our views draw their own way, so the values
// travel with the widget (as dynamic properties) to be written back unchanged.
// The largest row or column a grid takes from a plan, in pixels, where the
// screen's size is not known (8K screens are 7680 x 4320).
constexpr int kMaxGridExtent = 8192;

struct GridLookKey {
  const char* name;
  int fallback;
};
constexpr GridLookKey kGridLookKeys[] = {
    {"ColorStartGradient", 0xFFFFFF},
    {"ColorEndGradient", 0xDDDDDD},
    {"DrawingStyle", 1},
};

// A number typed into a field and not yet confirmed (the focus still in it)
// is what the user sees, so it is taken before the window is stored. Only
// the field that has the window's focus can hold one: every other field
// took its text when the focus left it.
void commitEditInProgress(QWidget& window) {
  for (QObject* o = window.focusWidget(); o && o != &window; o = o->parent()) {
    if (o->metaObject()->indexOfMethod(kCommitEditMethod) >= 0) {
      QMetaObject::invokeMethod(o, "commitEdit", Qt::DirectConnection);
      return;
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------

StoredRect clampToLimit(StoredRect stored, const TLimitRect& limit) {
  // In 64 bits: a damaged plan may hold any 32-bit bound.
  long long left = stored.Left, top = stored.Top, right = stored.Right, bottom = stored.Bottom;
  if (right > limit.Right) left -= right - limit.Right;
  if (left < limit.Left) left = limit.Left;
  if (right > limit.Right) right = limit.Right;
  if (right < left + limit.MinWidthHeight) right = left + limit.MinWidthHeight;
  if (bottom > limit.Bottom) top -= bottom - limit.Bottom;
  if (top < limit.Top) top = limit.Top;
  if (bottom > limit.Bottom) bottom = limit.Bottom;
  if (bottom < top + limit.MinWidthHeight) bottom = top + limit.MinWidthHeight;
  return {coordinate(left), coordinate(top), coordinate(right), coordinate(bottom)};
}

QObject* findListedComponent(QWidget* window, const QString& entry) {
  if (!window) return nullptr;
  const int dot = entry.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    // "Frame.control": the frame of the window, then the control it owns.
    QObject* owner = findComponent(window, entry.left(dot));
    return owner ? findComponent(owner, entry.mid(dot + 1)) : nullptr;
  }
  if (QObject* comp = findComponent(window, entry)) return comp;
  return entry.compare(window->objectName(), Qt::CaseInsensitive) == 0 ? window : nullptr;
}

// ---------------------------------------------------------------------------
// TCustomPropSave

void TCustomPropSave::ProcComps(TPropSaveAction action) {
  if (Disable || !main_ || !main_->OwnForm()) return;
  ListedComponents listed(main_->OwnForm());
  for (QString entry : Components) {
    bool procChild = false;
    if (entry.endsWith(QStringLiteral(".*"))) {
      entry.chop(2);
      procChild = true;
    }
    if (QObject* comp = listed.find(entry)) ProcComp(action, comp, procChild);
  }
  if (OnProcComponents) OnProcComponents(*this, action);
}

void TCustomPropSave::ProcComp(TPropSaveAction action, QObject* comp, bool procChild) {
  TPropSaveFile* file = main_ ? main_->PropSaveFile() : nullptr;
  if (!comp || !file) return;
  if (!comp->objectName().isEmpty()) {
    const std::string key = GetKey(comp);
    for (const QPointer<QObject>& d : DeletionList)
      if (d == comp) action = TPropSaveAction::psaDelete;
    if (action != TPropSaveAction::psaRead) file->EraseSection(key);
    DoProcComp(action, *file, key, comp);
  }
  auto* container = qobject_cast<QWidget*>(comp);
  if (!procChild || !container) return;
  for (QObject* child : comp->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w && !w->isWindow()) ProcComp(action, w, true);
  }
}

std::string TCustomPropSave::GetKey(const QObject* comp) const {
  const QWidget* window = main_ ? main_->OwnForm() : nullptr;
  const QString windowKey = main_ ? main_->GetFormKey() : QString();
  QString key = comp->objectName();
  if (comp != window) {
    for (const QObject* p = comp->parent(); p && p != window; p = p->parent())
      if (isOwner(p)) key = p->objectName() + QLatin1Char('.') + key;
  }
  return toStdString(windowKey + QLatin1Char('.') + key);
}

bool TCustomPropSave::PropsIsStored(const QObject* comp) const {
  TPropSaveFile* file = main_ ? main_->PropSaveFile() : nullptr;
  if (!comp || !file || comp->objectName().isEmpty()) return false;
  return file->SectionExists(GetKey(comp));
}

// ---------------------------------------------------------------------------
// TPositionPropSave

bool TPositionPropSave::CanSave(const QObject* comp) const {
  return qobject_cast<const QWidget*>(comp) != nullptr;
}

void TPositionPropSave::DoProcComp(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  auto* w = qobject_cast<QWidget*>(comp);
  if (!w) return;
  const std::string section = key + "_XY";
  switch (action) {
    case TPropSaveAction::psaSave: {
      const StoredRect r = boundsOf(*w);
      file.WriteInteger(section, "Left", r.Left);
      file.WriteInteger(section, "Right", r.Right);
      file.WriteInteger(section, "Top", r.Top);
      file.WriteInteger(section, "Bottom", r.Bottom);
      break;
    }
    case TPropSaveAction::psaRead: {
      StoredRect r = boundsOf(*w);
      r.Left = coordinate(file.ReadInteger(section, "Left", r.Left));
      r.Right = coordinate(file.ReadInteger(section, "Right", r.Right));
      r.Top = coordinate(file.ReadInteger(section, "Top", r.Top));
      r.Bottom = coordinate(file.ReadInteger(section, "Bottom", r.Bottom));
      if (LimitToRect) r = clampToLimit(r, LimitRect);
      setBounds(*w, r);
      break;
    }
    case TPropSaveAction::psaDelete:
      for (const char* k : {"Left", "Right", "Top", "Bottom"}) file.DeleteKey(section, k);
      break;
  }
}

// ---------------------------------------------------------------------------
// TStdCtrlPropSave: one handler per control kind (component_handlers.cpp).

bool TStdCtrlPropSave::CanSave(const QObject* comp) const {
  return isStandardControl(comp);
}

void TStdCtrlPropSave::DoProcComp(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  processStandardControl(action, file, key, comp);
}

// ---------------------------------------------------------------------------
// TGridsPropSave

std::string TGridsPropSave::GetColumnKey(const std::string& key, int idx) {
  return key + ".Column" + std::to_string(idx);
}

bool TGridsPropSave::CanSave(const QObject* comp) const {
  return isGrid(comp);
}

void TGridsPropSave::DoProcComp(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  std::unique_ptr<GridAccess> grid = gridAccess(comp);
  if (!grid) return;
  if (action == TPropSaveAction::psaRead) return readGrid(*grid, file, key, *comp);
  for (int c = 0; c < grid->colCount(); ++c) file.EraseSection(GetColumnKey(key, c));
  if (action == TPropSaveAction::psaSave) saveGrid(*grid, file, key, *comp);
}

void TGridsPropSave::saveGrid(const GridAccess& grid, TPropSaveFile& file, const std::string& key,
                              const QObject& comp) const {
  for (const GridLookKey& k : kGridLookKeys) {
    const QVariant v = comp.property(k.name);
    file.WriteInteger(key, k.name, v.isValid() ? v.toInt() : k.fallback);
  }
  if (StoreRowColCount) {
    file.WriteInteger(key, "ColCount", grid.colCount());
    file.WriteInteger(key, "RowCount", grid.rowCount());
  }
  if (StoreMetrix)
    for (int r = 0; r < grid.rowCount(); ++r)
      file.WriteInteger(key, "RowHeight" + std::to_string(r), grid.rowHeight(r));
  std::vector<std::string> cells;
  for (int c = 0; c < grid.colCount(); ++c) {
    const std::string colKey = GetColumnKey(key, c);
    if (StoreMetrix) file.WriteInteger(colKey, "Width", grid.colWidth(c));
    if (StoreStrings) {
      cells.clear();
      for (int r = 0; r < grid.rowCount(); ++r) cells.push_back(grid.cell(c, r));
      file.WriteStrings(colKey, cells);
    }
  }
}

void TGridsPropSave::readGrid(GridAccess& grid, TPropSaveFile& file, const std::string& key, QObject& comp) const {
  for (const GridLookKey& k : kGridLookKeys) {
    const QVariant v = comp.property(k.name);
    const int current = v.isValid() ? v.toInt() : k.fallback;
    if (file.ValueExists(key, k.name)) comp.setProperty(k.name, file.ReadInteger(key, k.name, current));
  }
  if (StoreRowColCount) {
    // Bounded so a damaged count cannot make a grid of a billion rows.
    constexpr int kMaxGridSize = 10000;
    if (!KeepColCount)
      grid.setColCount(std::clamp(file.ReadInteger(key, "ColCount", grid.colCount()), 0, kMaxGridSize));
    grid.setRowCount(std::clamp(file.ReadInteger(key, "RowCount", grid.rowCount()), 0, kMaxGridSize));
  }
  // No row or column is larger than the screen it is shown on: a huge one
  // would stretch the window around it far beyond any screen, and the memory
  // drawn for it with it.
  const QRect desk = TPropSaveMain::desktopRect();
  const int maxHeight = desk.isEmpty() ? kMaxGridExtent : std::min(desk.height(), kMaxGridExtent);
  const int maxWidth = desk.isEmpty() ? kMaxGridExtent : std::min(desk.width(), kMaxGridExtent);
  if (StoreMetrix)
    for (int r = 0; r < grid.rowCount(); ++r)
      grid.setRowHeight(r,
                        std::min(file.ReadInteger(key, "RowHeight" + std::to_string(r), grid.rowHeight(r)), maxHeight));
  std::vector<std::vector<std::optional<std::string>>> columns(static_cast<std::size_t>(grid.colCount()));
  std::vector<std::string> scratch;
  for (int c = 0; c < grid.colCount(); ++c) {
    const std::string colKey = GetColumnKey(key, c);
    if (StoreMetrix) {
      const int width = file.ReadInteger(colKey, "Width", grid.colWidth(c));
      if (width >= 0) grid.setColWidth(c, std::min(width, maxWidth));
    }
    if (!StoreStrings) continue;
    // The scratch list is shared by all columns: a column section without
    // "ItemsCount" must not inherit the previous column's cells.
    scratch.clear();
    if (!file.ValueExists(colKey, "ItemsCount")) continue;
    file.ReadStrings(colKey, scratch);
    auto& column = columns[static_cast<std::size_t>(c)];
    const int rows = std::min<int>(grid.rowCount(), static_cast<int>(scratch.size()));
    column.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) column[static_cast<std::size_t>(r)] = scratch[static_cast<std::size_t>(r)];
  }
  grid.setCells(columns);
}

// ---------------------------------------------------------------------------
// TPropSaveMain

TPropSaveMain::TPropSaveMain(QWidget* window, TPropSaveFile* store, const WindowSaverKeys& saved)
    : QObject(window), window_(window), store_(store), ctrlPosition_(this), stdCtrl_(this) {
  setObjectName(QStringLiteral("PropSaveMain1"));
  FormKey = saved.formKey;
  FormSavePos = saved.formSavePos;
  FormLimitToScreen = saved.formLimitToScreen;
  ctrlPosition_.Components = saved.positionComponents;
  stdCtrl_.Components = saved.stdComponents;
  if (!saved.gridComponents.isEmpty()) addGridsPropSave(saved.gridComponents);
  if (window) window->installEventFilter(this);
  liveSavers().push_back(this);
}

TPropSaveMain::~TPropSaveMain() {
  auto& savers = liveSavers();
  savers.erase(std::remove(savers.begin(), savers.end(), this), savers.end());
}

TGridsPropSave& TPropSaveMain::addGridsPropSave(const QStringList& components) {
  auto saver = std::make_unique<TGridsPropSave>(this);
  saver->Components = components;
  TGridsPropSave& ref = *saver;
  extra_.push_back(std::move(saver));
  return ref;
}

QString TPropSaveMain::GetFormKey() const {
  if (!FormKey.isEmpty()) return FormKey;
  return window_ ? window_->objectName() : QString();
}

bool TPropSaveMain::FormIsSaved() const {
  return store_ && !store_->DisableAll() && store_->SectionExists(toStdString(GetFormKey() + QStringLiteral("_XY")));
}

void TPropSaveMain::restore() {
  if (wasRead_) return;
  pass(TPropSaveAction::psaRead, false);
  wasRead_ = true;
}

void TPropSaveMain::save() {
  pass(TPropSaveAction::psaSave, false);
  wasRead_ = false;
}

void TPropSaveMain::SaveProperties() {
  pass(TPropSaveAction::psaSave, true);
}
void TPropSaveMain::ReadProperties() {
  pass(TPropSaveAction::psaRead, true);
}
void TPropSaveMain::DeleteProperties() {
  pass(TPropSaveAction::psaDelete, true);
}

QRect TPropSaveMain::desktopRect() {
  if (desktopOverride()) return *desktopOverride();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect();
}

void TPropSaveMain::setDesktopOverride(std::optional<QRect> rect) {
  desktopOverride() = rect;
}

void TPropSaveMain::saveAll(TPropSaveFile& store) {
  // Copy first: a save handler may create or destroy savers.
  const std::vector<TPropSaveMain*> savers = liveSavers();
  for (auto it = savers.rbegin(); it != savers.rend(); ++it) {
    const auto& live = liveSavers();
    if (std::find(live.begin(), live.end(), *it) == live.end()) continue;
    if ((*it)->store_ == &store) (*it)->save();
  }
}

void TPropSaveMain::saveAllAndClose(TPropSaveFile& store) {
  saveAll(store);
  store.Close();
}

void TPropSaveMain::pass(TPropSaveAction action, bool explicitPass) {
  if (!window_ || !store_) return;
  if (!explicitPass && store_->DisableAll()) return;
  TPropSaveFile& file = *store_;
  if (action == TPropSaveAction::psaSave) commitEditInProgress(*window_);
  wasFormPosSaved_ = false;
  if (FormSavePos) formPosPass(action, file);
  // Only bounds read are put back at the next activation: a save in the
  // middle of a run (SaveAs) leaves the window wherever it goes next.
  if (action == TPropSaveAction::psaRead) {
    reapplyBounds_ = wasFormPosSaved_;
    restoredBounds_ = formPosRect_;
  }
  ctrlPosition_.ProcComps(action);
  stdCtrl_.ProcComps(action);
  for (auto& saver : extra_) saver->ProcComps(action);
  const std::string key = toStdString(GetFormKey());
  if (action == TPropSaveAction::psaRead && OnReadProperties) OnReadProperties(file, key);
  if (action == TPropSaveAction::psaSave && OnSaveProperties) OnSaveProperties(file, key);
}

void TPropSaveMain::formPosPass(TPropSaveAction action, TPropSaveFile& file) {
  QWidget& w = *window_;
  const std::string key = toStdString(GetFormKey());
  const std::string section = key + "_XY";
  wasFormPosSaved_ = FormIsSaved();

  TPositionPropSave bounds(this);
  bounds.LimitToRect = FormLimitToScreen;
  const QRect desk = desktopRect();
  bounds.LimitRect = {desk.x(), desk.y(), desk.x() + desk.width(), desk.y() + desk.height(), 120};

  switch (action) {
    case TPropSaveAction::psaSave:
      file.WriteInteger(section, "WinMinMax", windowStateCode(w));
      break;
    case TPropSaveAction::psaDelete:
      file.DeleteKey(section, "WinMinMax");
      break;
    case TPropSaveAction::psaRead:
      if (wasFormPosSaved_) {
        if (!isNormal(w)) w.setWindowState(w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        isMaximized_ = file.ReadInteger(section, "WinMinMax", windowStateCode(w)) == 2;
      }
      break;
  }

  const QSize designed = w.size();
  // A maximised or minimised window keeps its earlier normal bounds in the file.
  if (action == TPropSaveAction::psaRead || isNormal(w) || !wasFormPosSaved_) bounds.DoProcComp(action, file, key, &w);
  // Fixed-border windows restore only their position.
  if (action == TPropSaveAction::psaRead && isNormal(w) && hasFixedBorder(w) && w.size() != designed)
    w.setGeometry(QRect(w.pos(), designed));
  // Bounds from a larger screen, or nonsense, must not hide the window.
  if (action == TPropSaveAction::psaRead && wasFormPosSaved_) {
    fitRestoredWindow(w, desktopOverride());
    w.setProperty(kRestoredBoundsProperty, true);
  }
  formPosRect_ = w.geometry();
}

bool TPropSaveMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowActivate) {
    // The window system may have moved the window while showing it; the
    // restored bounds and the maximised state are applied once more here.
    if (reapplyBounds_) {
      reapplyBounds_ = false;
      window_->setGeometry(restoredBounds_);
    }
    if (isMaximized_) {
      isMaximized_ = false;
      window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kinetra::ui
