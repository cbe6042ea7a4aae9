#include "ui/persistence/prop_savers.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <deque>

#include "sim/connection_table.h"
#include "sim/part_names.h"
#include "ui/plan/grid_view.h"

namespace kinetra::ui {

using kinetra::store::TPropSaveFile;

namespace {

std::string s(const QString& text) {
  return text.toStdString();
}
QString q(const std::string& text) {
  return QString::fromStdString(text);
}

// The savers bound to each store, in creation order.
std::vector<TPropSaveMain*>& liveSavers() {
  static std::vector<TPropSaveMain*> savers;
  return savers;
}

std::optional<QRect>& desktopOverride() {
  static std::optional<QRect> rect;
  return rect;
}

bool isOwner(const QObject* o) {
  return o->property(kOwnerProperty).toBool() || o->inherits("kinetra::ui::PartFrameWidget");
}

// The component of `root` named `name` (any letter case): breadth first, so
// the outermost match wins, never looking into other windows or into the
// frames that own their own controls.
QObject* findComponent(QObject* root, const QString& name) {
  std::deque<QObject*> queue(root->children().begin(), root->children().end());
  while (!queue.empty()) {
    QObject* o = queue.front();
    queue.pop_front();
    auto* w = qobject_cast<QWidget*>(o);
    // A pop-up menu is a window to Qt but belongs to its window's menus, whose
    // items keep their check marks in the plan.
    if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
    if (isOwner(o)) continue;
    for (QObject* c : o->children()) queue.push_back(c);
  }
  return nullptr;
}

StoredRect boundsOf(const QWidget& w) {
  const QRect g = w.geometry();
  return {g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void setBounds(QWidget& w, const StoredRect& r) {
  w.setGeometry(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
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

// The file's check box states: 0 unchecked, 1 checked, 2 grayed (Qt numbers
// the grayed state 1 and checked 2).
int stateCode(Qt::CheckState state) {
  switch (state) {
    case Qt::Unchecked:
      return 0;
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
  }
  return 0;
}

Qt::CheckState checkStateOf(int code) {
  return code == 2 ? Qt::PartiallyChecked : code == 1 ? Qt::Checked : Qt::Unchecked;
}

bool isNormal(const QWidget& w) {
  return windowStateCode(w) == 0;
}

std::vector<std::string> toStd(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& t : list) out.push_back(s(t));
  return out;
}

QStringList toQt(const std::vector<std::string>& list) {
  QStringList out;
  for (const std::string& t : list) out << q(t);
  return out;
}

// Replaces a list's items only when the stored list differs, so an unchanged
// list keeps its selection.
template <class SetItems>
void readItems(TPropSaveFile& file, const std::string& key, const QStringList& current, SetItems&& setItems) {
  std::vector<std::string> items = toStd(current);
  file.ReadStrings(key, items);
  const QStringList stored = toQt(items);
  if (stored != current) setItems(stored);
}

bool storesItems(const QObject& comp) {
  return !comp.objectName().contains(QStringLiteral("_nostore"));
}

// Single-line edits: the numeric views expose their shown text as the
// "valueText" property, whose setter goes through the model.
bool isSingleLineEdit(const QObject* c) {
  if (c->metaObject()->indexOfProperty("valueText") >= 0) return true;
  if (qobject_cast<const QLineEdit*>(c)) return true;
  return qobject_cast<const QAbstractSpinBox*>(c) && !qobject_cast<const QDateTimeEdit*>(c);
}

QString editText(const QObject* c) {
  if (c->metaObject()->indexOfProperty("valueText") >= 0) return c->property("valueText").toString();
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
  return static_cast<const QAbstractSpinBox*>(c)->text();
}

void setEditText(QObject* c, const QString& text) {
  if (c->metaObject()->indexOfProperty("valueText") >= 0) {
    c->setProperty("valueText", text);
  } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
    e->setText(text);
  } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(c)) {
    // A spin box takes text only through its editor, then interprets it.
    if (auto* editor = sb->findChild<QLineEdit*>()) editor->setText(text);
    sb->interpretText();
  }
}

// A menu found by name stands for its menu item.
QObject* stdTarget(QObject* comp) {
  if (auto* m = qobject_cast<QMenu*>(comp)) return m->menuAction();
  return comp;
}

constexpr double kDaysFrom1899ToEpochJd = 2415019.0;  // Julian day of 1899-12-30

// ---------------------------------------------------------------------------
// A string grid as the grid saver sees it.

class GridAccess {
 public:
  virtual ~GridAccess() = default;
  virtual int colCount() const = 0;
  virtual int rowCount() const = 0;
  virtual void setColCount(int) {}
  virtual void setRowCount(int) {}
  virtual int rowHeight(int row) const = 0;
  virtual void setRowHeight(int row, int height) = 0;
  virtual int colWidth(int col) const = 0;
  virtual void setColWidth(int col, int width) = 0;
  virtual std::string cell(int col, int row) const = 0;
  virtual void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) = 0;
};

// The connection table: fixed 120 rows by 10 columns, row 0 the header.
class ConnectionGridAccess : public GridAccess {
 public:
  explicit ConnectionGridAccess(ConnectionGridView& view) : view_(view) {}
  int colCount() const override { return ConnectionTable::kColCount; }
  int rowCount() const override { return ConnectionTable::kRowCount; }
  int rowHeight(int row) const override {
    return row == 0 ? view_.horizontalHeader()->height() : view_.verticalHeader()->sectionSize(row - 1);
  }
  void setRowHeight(int row, int height) override {
    if (height <= 0) return;
    if (row == 0)
      view_.horizontalHeader()->setFixedHeight(height);
    else
      view_.verticalHeader()->resizeSection(row - 1, height);
  }
  int colWidth(int col) const override { return view_.columnWidth(col); }
  void setColWidth(int col, int width) override { view_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override { return view_.table().cell(col, row); }
  void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) override {
    ConnectionTable& table = view_.table();
    ConnectionTable::Batch batch(table);  // one notification for the whole plan
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      for (int r = 0; r < static_cast<int>(columns[c].size()); ++r)
        if (columns[c][r]) table.setCell(c, r, *columns[c][r]);
  }

 private:
  ConnectionGridView& view_;
};

class TableWidgetAccess : public GridAccess {
 public:
  explicit TableWidgetAccess(QTableWidget& t) : t_(t) {}
  int colCount() const override { return t_.columnCount(); }
  int rowCount() const override { return t_.rowCount(); }
  void setColCount(int n) override { t_.setColumnCount(std::max(0, n)); }
  void setRowCount(int n) override { t_.setRowCount(std::max(0, n)); }
  int rowHeight(int row) const override { return t_.rowHeight(row); }
  void setRowHeight(int row, int height) override {
    if (height > 0) t_.setRowHeight(row, height);
  }
  int colWidth(int col) const override { return t_.columnWidth(col); }
  void setColWidth(int col, int width) override { t_.setColumnWidth(col, width); }
  std::string cell(int col, int row) const override {
    const QTableWidgetItem* item = t_.item(row, col);
    return item ? s(item->text()) : std::string();
  }
  void setCells(const std::vector<std::vector<std::optional<std::string>>>& columns) override {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      for (int r = 0; r < static_cast<int>(columns[c].size()); ++r) {
        if (!columns[c][r]) continue;
        QTableWidgetItem* item = t_.item(r, c);
        if (!item) t_.setItem(r, c, item = new QTableWidgetItem);
        item->setText(q(*columns[c][r]));
      }
  }

 private:
  QTableWidget& t_;
};

std::unique_ptr<GridAccess> gridAccess(QObject* comp) {
  if (auto* v = qobject_cast<ConnectionGridView*>(comp)) return std::make_unique<ConnectionGridAccess>(*v);
  if (auto* t = qobject_cast<QTableWidget*>(comp)) return std::make_unique<TableWidgetAccess>(*t);
  return nullptr;
}

// What a grid keeps of its look; our views draw their own way, so the values
// travel with the widget (as dynamic properties) to be written back unchanged.
struct GridLookKey {
  const char* name;
  int fallback;
};
constexpr GridLookKey kGridLookKeys[] = {
    {"ColorStartGradient", 0xFFFFFF},
    {"ColorEndGradient", 0xDDDDDD},
    {"DrawingStyle", 1},
};

}  // namespace

// ---------------------------------------------------------------------------

StoredRect clampToLimit(StoredRect r, const TLimitRect& limit) {
  if (r.Right > limit.Right) r.Left -= r.Right - limit.Right;
  if (r.Left < limit.Left) r.Left = limit.Left;
  if (r.Right > limit.Right) r.Right = limit.Right;
  if (r.Right < r.Left + limit.MinWidthHeight) r.Right = r.Left + limit.MinWidthHeight;
  if (r.Bottom > limit.Bottom) r.Top -= r.Bottom - limit.Bottom;
  if (r.Top < limit.Top) r.Top = limit.Top;
  if (r.Bottom > limit.Bottom) r.Bottom = limit.Bottom;
  if (r.Bottom < r.Top + limit.MinWidthHeight) r.Bottom = r.Top + limit.MinWidthHeight;
  return r;
}

// ---------------------------------------------------------------------------
// TCustomPropSave

void TCustomPropSave::ProcComps(TPropSaveAction action) {
  if (Disable || !main_ || !main_->OwnForm()) return;
  QWidget* window = main_->OwnForm();
  for (QString entry : Components) {
    bool procChild = false;
    if (entry.endsWith(QStringLiteral(".*"))) {
      entry.chop(2);
      procChild = true;
    }
    QObject* comp = nullptr;
    const int dot = entry.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
      // "Frame.control": the frame of the window, then the control it owns.
      if (QObject* owner = findComponent(window, entry.left(dot))) comp = findComponent(owner, entry.mid(dot + 1));
    } else {
      comp = findComponent(window, entry);
    }
    if (comp)
      ProcComp(action, comp, procChild);
    else if (entry.compare(window->objectName(), Qt::CaseInsensitive) == 0)
      ProcComp(action, window, procChild);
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
  return s(windowKey + QLatin1Char('.') + key);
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
      r.Left = file.ReadInteger(section, "Left", r.Left);
      r.Right = file.ReadInteger(section, "Right", r.Right);
      r.Top = file.ReadInteger(section, "Top", r.Top);
      r.Bottom = file.ReadInteger(section, "Bottom", r.Bottom);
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
// TStdCtrlPropSave

bool TStdCtrlPropSave::CanSave(const QObject* comp) const {
  const QObject* c = stdTarget(const_cast<QObject*>(comp));
  return qobject_cast<const QPlainTextEdit*>(c) || qobject_cast<const QTextEdit*>(c) ||
         qobject_cast<const QListWidget*>(c) || qobject_cast<const QComboBox*>(c) ||
         qobject_cast<const QCheckBox*>(c) || qobject_cast<const QRadioButton*>(c) || isSingleLineEdit(c) ||
         qobject_cast<const QAction*>(c) || qobject_cast<const QTabBar*>(c) || qobject_cast<const QTabWidget*>(c) ||
         qobject_cast<const QStackedWidget*>(c) || qobject_cast<const QDateTimeEdit*>(c);
}

void TStdCtrlPropSave::DoProcComp(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  QObject* c = stdTarget(comp);
  const bool save = action == TPropSaveAction::psaSave;
  const bool read = action == TPropSaveAction::psaRead;

  // Kinds are tested in this order; the first match decides (a multi-line
  // box is never taken for a single-line edit).
  if (qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c)) {
    auto* plain = qobject_cast<QPlainTextEdit*>(c);
    auto* rich = qobject_cast<QTextEdit*>(c);
    const QString text = plain ? plain->toPlainText() : rich->toPlainText();
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    if (save)
      file.WriteStrings(key, toStd(lines));
    else if (read)
      readItems(file, key, lines, [&](const QStringList& stored) {
        const QString joined = stored.join(QLatin1Char('\n'));
        if (plain)
          plain->setPlainText(joined);
        else
          rich->setPlainText(joined);
      });
    else
      file.DeleteStrings(key);
    return;
  }

  if (auto* lb = qobject_cast<QListWidget*>(c)) {
    QStringList items;
    for (int i = 0; i < lb->count(); ++i) items << lb->item(i)->text();
    const bool multi = lb->selectionMode() == QAbstractItemView::MultiSelection ||
                       lb->selectionMode() == QAbstractItemView::ExtendedSelection;
    bool checkList = false;
    for (int i = 0; i < lb->count(); ++i) checkList = checkList || (lb->item(i)->flags() & Qt::ItemIsUserCheckable);
    auto indexKey = [](const char* base, int i) { return std::string(base) + std::to_string(i); };
    if (save) {
      if (storesItems(*lb)) file.WriteStrings(key, toStd(items));
      if (multi) {
        for (int i = 0; i < lb->count(); ++i) file.WriteBool(key, indexKey("Selected", i), lb->item(i)->isSelected());
      } else {
        file.WriteInteger(key, "ItemIndex", lb->currentRow());
      }
      if (checkList)
        for (int i = 0; i < lb->count(); ++i)
          file.WriteBool(key, indexKey("Checked", i), lb->item(i)->checkState() == Qt::Checked);
    } else if (read) {
      if (storesItems(*lb))
        readItems(file, key, items, [&](const QStringList& stored) {
          const Qt::ItemFlags flags = lb->count() > 0 ? lb->item(0)->flags() : Qt::ItemFlags();
          lb->clear();
          lb->addItems(stored);
          if (checkList)
            for (int i = 0; i < lb->count(); ++i) {
              lb->item(i)->setFlags(flags);
              lb->item(i)->setCheckState(Qt::Unchecked);
            }
        });
      if (multi) {
        for (int i = 0; i < lb->count(); ++i)
          lb->item(i)->setSelected(file.ReadBool(key, indexKey("Selected", i), lb->item(i)->isSelected()));
      } else {
        lb->setCurrentRow(file.ReadInteger(key, "ItemIndex", lb->currentRow()));
      }
      if (checkList)
        for (int i = 0; i < lb->count(); ++i) {
          const bool on = file.ReadBool(key, indexKey("Checked", i), lb->item(i)->checkState() == Qt::Checked);
          lb->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    } else {
      // A damaged file's count must not drive the loop: no section can hold
      // more indexed keys than it has entries.
      const int stored = std::clamp<int>(file.ReadInteger(key, "ItemsCount", 0), 0,
                                         file.IniFile() ? static_cast<int>(file.IniFile()->EntryCount(key)) : 0);
      const int last = std::max<int>(lb->count(), stored);
      for (int i = 0; i <= last; ++i) {
        file.DeleteKey(key, indexKey("Selected", i));
        file.DeleteKey(key, indexKey("Checked", i));
      }
      file.DeleteKey(key, "ItemIndex");
      file.DeleteStrings(key);
    }
    return;
  }

  if (auto* cb = qobject_cast<QComboBox*>(c)) {
    QStringList items;
    for (int i = 0; i < cb->count(); ++i) items << cb->itemText(i);
    if (save) {
      if (storesItems(*cb)) file.WriteStrings(key, toStd(items));
      if (cb->isEditable())
        file.WriteString(key, "Text", s(cb->currentText()));
      else
        file.WriteInteger(key, "ItemIndex", cb->currentIndex());
    } else if (read) {
      if (storesItems(*cb))
        readItems(file, key, items, [&](const QStringList& stored) {
          // Swapping the items is not a choice of the user; the choice is
          // restored below through the ordinary setters.
          const QString text = cb->currentText();
          const int index = cb->currentIndex();
          const QSignalBlocker block(cb);
          cb->clear();
          cb->addItems(stored);
          if (cb->isEditable())
            cb->setEditText(text);
          else
            cb->setCurrentIndex(std::min(index, cb->count() - 1));
        });
      if (cb->isEditable())
        cb->setCurrentText(q(file.ReadString(key, "Text", s(cb->currentText()))));
      else
        cb->setCurrentIndex(file.ReadInteger(key, "ItemIndex", cb->currentIndex()));
    } else {
      file.DeleteKey(key, "Text");
      file.DeleteKey(key, "ItemIndex");
      file.DeleteStrings(key);
    }
    return;
  }

  if (auto* box = qobject_cast<QCheckBox*>(c)) {
    if (save) {
      file.WriteInteger(key, "State", stateCode(box->checkState()));
    } else if (read) {
      const int code = file.ReadInteger(key, "State", stateCode(box->checkState()));
      if (code >= 0 && code <= 2) box->setCheckState(checkStateOf(code));
    } else {
      file.DeleteKey(key, "State");
    }
    return;
  }

  if (auto* rb = qobject_cast<QRadioButton*>(c)) {
    if (save) {
      file.WriteBool(key, "Checked", rb->isChecked());
    } else if (read) {
      const bool on = file.ReadBool(key, "Checked", rb->isChecked());
      if (on || !rb->autoExclusive()) {
        rb->setChecked(on);
      } else if (rb->isChecked()) {
        // An exclusive button cannot be unchecked directly; the stored
        // state may still have none of the group checked.
        rb->setAutoExclusive(false);
        rb->setChecked(false);
        rb->setAutoExclusive(true);
      }
    } else {
      file.DeleteKey(key, "Checked");
    }
    return;
  }

  if (isSingleLineEdit(c)) {
    if (save)
      file.WriteString(key, "Text", s(editText(c)));
    else if (read) {
      const QString current = editText(c);
      const QString stored = q(file.ReadString(key, "Text", s(current)));
      if (stored != current) setEditText(c, stored);
    } else
      file.DeleteKey(key, "Text");
    return;
  }

  if (auto* a = qobject_cast<QAction*>(c)) {
    // Only the mark: triggered (the item's click action) does not fire.
    if (save)
      file.WriteBool(key, "Checked", a->isChecked());
    else if (read)
      a->setChecked(file.ReadBool(key, "Checked", a->isChecked()));
    else
      file.DeleteKey(key, "Checked");
    return;
  }

  auto indexed = [&](int current, const std::function<void(int)>& set) {
    if (save)
      file.WriteInteger(key, "ItemIndex", current);
    else if (read)
      set(file.ReadInteger(key, "ItemIndex", current));
    else
      file.DeleteKey(key, "ItemIndex");
  };
  if (auto* tb = qobject_cast<QTabBar*>(c)) return indexed(tb->currentIndex(), [tb](int i) { tb->setCurrentIndex(i); });
  if (auto* tw = qobject_cast<QTabWidget*>(c))
    return indexed(tw->currentIndex(), [tw](int i) { tw->setCurrentIndex(i); });
  if (auto* sw = qobject_cast<QStackedWidget*>(c))
    return indexed(sw->currentIndex(), [sw](int i) { sw->setCurrentIndex(i); });

  if (auto* de = qobject_cast<QDateTimeEdit*>(c)) {
    // The date part only, as days since 1899-12-30.
    const double days = static_cast<double>(de->date().toJulianDay()) - kDaysFrom1899ToEpochJd;
    if (save) {
      file.WriteDateTime(key, "Date", {days});
    } else if (read) {
      const double stored = file.ReadDateTime(key, "Date", {days}).days;
      de->setDate(QDate::fromJulianDay(static_cast<qint64>(stored + kDaysFrom1899ToEpochJd)));
    } else {
      file.DeleteKey(key, "Date");
    }
  }
}

// ---------------------------------------------------------------------------
// TGridsPropSave

std::string TGridsPropSave::GetColumnKey(const std::string& key, int idx) {
  return key + ".Column" + std::to_string(idx);
}

bool TGridsPropSave::CanSave(const QObject* comp) const {
  return qobject_cast<const ConnectionGridView*>(comp) || qobject_cast<const QTableWidget*>(comp);
}

void TGridsPropSave::DoProcComp(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  std::unique_ptr<GridAccess> grid = gridAccess(comp);
  if (!grid) return;
  if (action == TPropSaveAction::psaDelete) {
    for (int c = 0; c < grid->colCount(); ++c) file.EraseSection(GetColumnKey(key, c));
    return;
  }
  if (action == TPropSaveAction::psaSave) {
    for (int c = 0; c < grid->colCount(); ++c) file.EraseSection(GetColumnKey(key, c));
    for (const GridLookKey& k : kGridLookKeys) {
      const QVariant v = comp->property(k.name);
      file.WriteInteger(key, k.name, v.isValid() ? v.toInt() : k.fallback);
    }
    if (StoreRowColCount) {
      file.WriteInteger(key, "ColCount", grid->colCount());
      file.WriteInteger(key, "RowCount", grid->rowCount());
    }
    if (StoreMetrix)
      for (int r = 0; r < grid->rowCount(); ++r)
        file.WriteInteger(key, "RowHeight" + std::to_string(r), grid->rowHeight(r));
    std::vector<std::string> cells;
    for (int c = 0; c < grid->colCount(); ++c) {
      const std::string colKey = GetColumnKey(key, c);
      if (StoreMetrix) file.WriteInteger(colKey, "Width", grid->colWidth(c));
      if (StoreStrings) {
        cells.clear();
        for (int r = 0; r < grid->rowCount(); ++r) cells.push_back(grid->cell(c, r));
        file.WriteStrings(colKey, cells);
      }
    }
    return;
  }

  // Read.
  for (const GridLookKey& k : kGridLookKeys) {
    const QVariant v = comp->property(k.name);
    const int current = v.isValid() ? v.toInt() : k.fallback;
    if (file.ValueExists(key, k.name)) comp->setProperty(k.name, file.ReadInteger(key, k.name, current));
  }
  if (StoreRowColCount) {
    // Bounded so a damaged count cannot make a grid of a billion rows.
    constexpr int kMaxGridSize = 10000;
    if (!KeepColCount)
      grid->setColCount(std::clamp(file.ReadInteger(key, "ColCount", grid->colCount()), 0, kMaxGridSize));
    grid->setRowCount(std::clamp(file.ReadInteger(key, "RowCount", grid->rowCount()), 0, kMaxGridSize));
  }
  if (StoreMetrix)
    for (int r = 0; r < grid->rowCount(); ++r)
      grid->setRowHeight(r, file.ReadInteger(key, "RowHeight" + std::to_string(r), grid->rowHeight(r)));
  std::vector<std::vector<std::optional<std::string>>> columns(static_cast<std::size_t>(grid->colCount()));
  std::vector<std::string> scratch;
  for (int c = 0; c < grid->colCount(); ++c) {
    const std::string colKey = GetColumnKey(key, c);
    if (StoreMetrix) grid->setColWidth(c, file.ReadInteger(colKey, "Width", grid->colWidth(c)));
    if (!StoreStrings) continue;
    // The scratch list is shared by all columns: a column section without
    // "ItemsCount" must not inherit the previous column's cells.
    scratch.clear();
    if (!file.ValueExists(colKey, "ItemsCount")) continue;
    file.ReadStrings(colKey, scratch);
    auto& column = columns[static_cast<std::size_t>(c)];
    const int rows = std::min<int>(grid->rowCount(), static_cast<int>(scratch.size()));
    column.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) column[static_cast<std::size_t>(r)] = scratch[static_cast<std::size_t>(r)];
  }
  grid->setCells(columns);
}

// ---------------------------------------------------------------------------
// TPropSaveMain

TPropSaveMain::TPropSaveMain(QWidget* window, TPropSaveFile* store, const SaverSpec& saverSpec)
    : QObject(window), window_(window), store_(store), ctrlPosition_(this), stdCtrl_(this) {
  setObjectName(QStringLiteral("PropSaveMain1"));
  FormKey = saverSpec.formKey;
  FormSavePos = saverSpec.formSavePos;
  FormLimitToScreen = saverSpec.formLimitToScreen;
  ctrlPosition_.Components = saverSpec.positionComponents;
  stdCtrl_.Components = saverSpec.stdComponents;
  if (!saverSpec.gridComponents.isEmpty()) addGridsPropSave(saverSpec.gridComponents);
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
  return store_ && !store_->DisableAll() && store_->SectionExists(s(GetFormKey() + QStringLiteral("_XY")));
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
  wasFormPosSaved_ = false;
  if (FormSavePos) formPosPass(action, file);
  ctrlPosition_.ProcComps(action);
  stdCtrl_.ProcComps(action);
  for (auto& saver : extra_) saver->ProcComps(action);
  const std::string key = s(GetFormKey());
  if (action == TPropSaveAction::psaRead && OnReadProperties) OnReadProperties(file, key);
  if (action == TPropSaveAction::psaSave && OnSaveProperties) OnSaveProperties(file, key);
}

void TPropSaveMain::formPosPass(TPropSaveAction action, TPropSaveFile& file) {
  QWidget& w = *window_;
  const std::string key = s(GetFormKey());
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
  formPosRect_ = w.geometry();
}

bool TPropSaveMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowActivate) {
    // The window system may have moved the window while showing it; the
    // restored bounds and the maximised state are applied once more here.
    if (wasFormPosSaved_) {
      wasFormPosSaved_ = false;
      window_->setGeometry(formPosRect_);
    }
    if (isMaximized_) {
      isMaximized_ = false;
      window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The windows that keep state, with their component lists.

namespace {

QStringList partWindowPositions(const QString& frame, const QStringList& inside) {
  QStringList list{QStringLiteral("btnDisconnect"), QStringLiteral("btnDock"), QStringLiteral("cbOn"),
                   QStringLiteral("pnlControl"), frame};
  for (const QString& c : inside) list << frame + QLatin1Char('.') + c;
  return list;
}

QStringList partWindowValues(const QString& frame, const QStringList& inside) {
  QStringList list{QStringLiteral("cbOn")};
  for (const QString& c : inside) list << frame + QLatin1Char('.') + c;
  return list;
}

QStringList words(const char* text) {
  return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

SaverSpec mainWindowSpec() {
  SaverSpec saverSpec;
  saverSpec.formKey = QStringLiteral("frmBodyPlan");
  for (const std::string& n : kinetra::allPartNames()) saverSpec.positionComponents << q(n);
  saverSpec.positionComponents << words(
      "Grid pnlField pnlSteps pnlSynapses pnlDendrites pnlSomas pnlAxons pnlScopes rollBodyParts pnlStatusRollout "
      "sbBodyPlan nsRow btnTest ledTest");
  saverSpec.stdComponents = words(
      "File1 mnuLoadPlan mnuSavePlanAs mnuClearScreen DeletePlan mnuNetSetup STDP mnuNeuronSelect mnuIPSP mnuGrid "
      "mnuDCE mnuHelp eMailMe1 mnuSound mnuHints mnuCellsIons mnuIonicCurrent mnuNeuronSimulator mnuDendrites "
      "mnuSoma mnuAxon mnuNeuron mnuAbout mnuSee popDrag popChange mnuDisableEnablethruSetup1 N1 N2 nsRow");
  saverSpec.gridComponents = {QStringLiteral("Grid")};
  return saverSpec;
}

SaverSpec oscilloscopeSpec() {
  SaverSpec saverSpec;
  saverSpec.formKey = QStringLiteral("frmOscilloscope");
  saverSpec.positionComponents = words(
      "btnPauseAt btnStep cbResolution gbMarkerSelect gbResolution gbStartStop GroupBox1 Label1 lblCount "
      "lblCrossHair lblReset lblTau neAboveVRest neCrossHairX neLeft nePauseOn neright neV pnlControls "
      "pnlMarkSelectDivider pnlSlider Scope");
  for (const char* axis : {"X", "Y"})
    for (int i = 1; i <= 16; ++i)
      saverSpec.positionComponents << QStringLiteral("Scope.RC_FScale_%1_%2").arg(axis).arg(i);
  saverSpec.positionComponents << words("shLayerBlack shLayerBlue shLayerGreen shLayerNone shLayerRed sliderRange");
  saverSpec.stdComponents = words("cbResolution neAboveVRest neCrossHairX neLeft nePauseOn neright neV");
  return saverSpec;
}

SaverSpec neuronSelectSpec() {
  SaverSpec saverSpec;
  saverSpec.formKey = QStringLiteral("frmNeuronSelect");
  saverSpec.positionComponents = words(
      "btnReset btnResetSpecificUnits gbSomaConstants gbSomaSelect gbSpecificUnits Image1 lblA lblB lblC lblCA "
      "lblCAP lblD lblK lblRA lblRM lblVpeak lblVr lblVt neCM neRA neRM Panel1 pnlSelect sbA sbB sbC sbCAP sbCM "
      "sbD sbK sbRA sbRM sbVpeak sbVr sbVt ScrollBox1 tvTree");
  saverSpec.stdComponents = words("neCM neRA neRM");
  saverSpec.savesSelectedNode = true;
  return saverSpec;
}

std::optional<SaverSpec> partWindowSpec(const QString& windowKey) {
  const std::string name = s(windowKey.mid(3));
  const PartFamily family = kinetra::familyOf(name);
  const auto& names = kinetra::allPartNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
  const QStringList cable = words("neCm neRa neRm nsDiameter nsLength");
  SaverSpec saverSpec;
  saverSpec.formKey = QStringLiteral("frm") + q(name);
  switch (family) {
    case PartFamily::Step:
      saverSpec.positionComponents = partWindowPositions(
          QStringLiteral("TStepFrame1"),
          words("btnResetCurrent gbPulse gbVoltCurrent Label1 Label2 Label3 lblAboveVr lblWidth neVOut nlOutput "
                "nsCurrent nsStart nsWidth pnlFrame"));
      saverSpec.stdComponents =
          partWindowValues(QStringLiteral("TStepFrame1"), words("neVOut nsCurrent nsStart nsWidth"));
      break;
    case PartFamily::Synapse:
      saverSpec.positionComponents = partWindowPositions(
          QStringLiteral("TSynapseFrame1"),
          words("btnResetDimensions gbDimensions gbInOut gbSTDP Label2 Label3 Label4 lblDiameter lblLength neCm neRa "
                "neRm nlInput nlMaxInput nlOutput nlWeight nsDiameter nsLength rbEPSP rbIPSP slideWeight"));
      saverSpec.stdComponents = partWindowValues(QStringLiteral("TSynapseFrame1"), cable + words("rbEPSP rbIPSP"));
      break;
    case PartFamily::Dendrite:
      saverSpec.positionComponents = partWindowPositions(
          QStringLiteral("TDendriteFrame1"),
          words("btnResetDimensions gbDimensions gbInOut Label2 Label3 Label4 lblDiameter lblLength neCm neRa neRm "
                "nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame"));
      saverSpec.stdComponents = partWindowValues(QStringLiteral("TDendriteFrame1"), cable);
      break;
    case PartFamily::Soma:
      saverSpec.positionComponents = partWindowPositions(
          QStringLiteral("TSomaFrame1"),
          words("btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 Label5 lblDiameter "
                "lblLength neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlFrame"));
      saverSpec.stdComponents = partWindowValues(QStringLiteral("TSomaFrame1"), cable);
      break;
    case PartFamily::Axon:
      saverSpec.positionComponents = partWindowPositions(
          QStringLiteral("TAxonFrame1"),
          words("btnResetDimensions gbDendriteConstants gbDimensions Label2 Label3 Label4 lblDiameter lblLength "
                "neCm neRa neRm nlInput nlMaxInput nlOutput nsDiameter nsLength pnlAxonFrame"));
      saverSpec.stdComponents = partWindowValues(QStringLiteral("TAxonFrame1"), cable);
      break;
    default:
      return std::nullopt;  // scope probes keep no state
  }
  return saverSpec;
}

}  // namespace

std::optional<SaverSpec> saverSpecFor(const QString& windowKey) {
  if (windowKey == QLatin1String("frmBodyPlan")) return mainWindowSpec();
  if (windowKey == QLatin1String("frmOscilloscope")) return oscilloscopeSpec();
  if (windowKey == QLatin1String("frmNeuronSelect")) return neuronSelectSpec();
  if (windowKey.startsWith(QLatin1String("frm"))) return partWindowSpec(windowKey);
  return std::nullopt;
}

QStringList windowKeysWithSavers() {
  QStringList keys{QStringLiteral("frmBodyPlan"), QStringLiteral("frmOscilloscope"), QStringLiteral("frmNeuronSelect")};
  for (const std::string& n : kinetra::allPartNames())
    if (kinetra::familyOf(n) != PartFamily::Scope) keys << QStringLiteral("frm") + q(n);
  return keys;
}

std::optional<int> readSelectedNodeIndexAbs(TPropSaveFile& store) {
  if (!store.ValueExists("frmNeuronSelect", "SelectedNodeIndexAbs")) return std::nullopt;
  const std::int32_t missing = INT32_MIN;
  const std::int32_t v = store.ReadInteger("frmNeuronSelect", "SelectedNodeIndexAbs", missing);
  if (v == missing) return std::nullopt;
  return v;
}

void writeSelectedNodeIndexAbs(TPropSaveFile& store, int absIndex) {
  store.WriteInteger("frmNeuronSelect", "SelectedNodeIndexAbs", absIndex);
}

}  // namespace kinetra::ui
