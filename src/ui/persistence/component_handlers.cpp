#include "ui/persistence/component_handlers.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <vector>

#include "ui/common/combo_boxes.h"
#include "ui/common/text.h"

namespace kinetra::ui {

using kinetra::store::TPropSaveFile;

namespace {

// One pass over one control: what to do, and where in the file.
struct Pass {
  TPropSaveAction action;
  TPropSaveFile& file;
  const std::string& key;
  bool save() const { return action == TPropSaveAction::psaSave; }
  bool read() const { return action == TPropSaveAction::psaRead; }
};

std::vector<std::string> toStd(const QStringList& list) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(list.size()));
  for (const QString& t : list) out.push_back(toStdString(t));
  return out;
}

QStringList toQt(const std::vector<std::string>& list) {
  QStringList out;
  for (const std::string& t : list) out << fromStdString(t);
  return out;
}

// Replaces a list's items only when the stored list differs, so an unchanged
// list keeps its selection.
template <class SetItems>
void readItems(const Pass& p, const QStringList& current, SetItems&& setItems) {
  std::vector<std::string> items = toStd(current);
  p.file.ReadStrings(p.key, items);
  const QStringList stored = toQt(items);
  if (stored != current) setItems(stored);
}

bool storesItems(const QObject& comp) {
  return !comp.objectName().contains(QStringLiteral("_nostore"));
}

template <class Widget>
bool isA(const QObject* c) {
  return qobject_cast<const Widget*>(c) != nullptr;
}

// ---------------------------------------------------------------------------
// Multi-line text: its lines as a string list.

bool isMultiLineText(const QObject* c) {
  return isA<QPlainTextEdit>(c) || isA<QTextEdit>(c);
}

void processMultiLineText(const Pass& p, QObject* c) {
  auto* plain = qobject_cast<QPlainTextEdit*>(c);
  auto* rich = qobject_cast<QTextEdit*>(c);
  const QString text = plain ? plain->toPlainText() : rich->toPlainText();
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  if (p.save())
    p.file.WriteStrings(p.key, toStd(lines));
  else if (p.read())
    readItems(p, lines, [&](const QStringList& stored) {
      const QString joined = stored.join(QLatin1Char('\n'));
      if (plain)
        plain->setPlainText(joined);
      else
        rich->setPlainText(joined);
    });
  else
    p.file.DeleteStrings(p.key);
}

// ---------------------------------------------------------------------------
// List boxes: the items, the choice ("ItemIndex" or one "Selected<i>" per
// row) and, for a check list, one "Checked<i>" per row.

struct ListBoxShape {
  QStringList items;
  bool multi = false;
  bool checkList = false;
};

ListBoxShape shapeOf(const QListWidget& lb) {
  ListBoxShape shape;
  for (int i = 0; i < lb.count(); ++i) shape.items << lb.item(i)->text();
  shape.multi = lb.selectionMode() == QAbstractItemView::MultiSelection ||
                lb.selectionMode() == QAbstractItemView::ExtendedSelection;
  for (int i = 0; i < lb.count(); ++i)
    shape.checkList = shape.checkList || (lb.item(i)->flags() & Qt::ItemIsUserCheckable);
  return shape;
}

std::string indexKey(const char* base, int i) {
  return std::string(base) + std::to_string(i);
}

void saveListBox(const Pass& p, QListWidget& lb, const ListBoxShape& shape) {
  if (storesItems(lb)) p.file.WriteStrings(p.key, toStd(shape.items));
  if (shape.multi) {
    for (int i = 0; i < lb.count(); ++i) p.file.WriteBool(p.key, indexKey("Selected", i), lb.item(i)->isSelected());
  } else {
    p.file.WriteInteger(p.key, "ItemIndex", lb.currentRow());
  }
  if (shape.checkList)
    for (int i = 0; i < lb.count(); ++i)
      p.file.WriteBool(p.key, indexKey("Checked", i), lb.item(i)->checkState() == Qt::Checked);
}

void readListBox(const Pass& p, QListWidget& lb, const ListBoxShape& shape) {
  if (storesItems(lb))
    readItems(p, shape.items, [&](const QStringList& stored) {
      const Qt::ItemFlags flags = lb.count() > 0 ? lb.item(0)->flags() : Qt::ItemFlags();
      lb.clear();
      lb.addItems(stored);
      if (shape.checkList)
        for (int i = 0; i < lb.count(); ++i) {
          lb.item(i)->setFlags(flags);
          lb.item(i)->setCheckState(Qt::Unchecked);
        }
    });
  if (shape.multi) {
    for (int i = 0; i < lb.count(); ++i)
      lb.item(i)->setSelected(p.file.ReadBool(p.key, indexKey("Selected", i), lb.item(i)->isSelected()));
  } else {
    lb.setCurrentRow(p.file.ReadInteger(p.key, "ItemIndex", lb.currentRow()));
  }
  if (shape.checkList)
    for (int i = 0; i < lb.count(); ++i) {
      const bool on = p.file.ReadBool(p.key, indexKey("Checked", i), lb.item(i)->checkState() == Qt::Checked);
      lb.item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void deleteListBox(const Pass& p, const QListWidget& lb) {
  // A damaged file's count must not drive the loop: no section can hold
  // more indexed keys than it has entries.
  const int stored = std::clamp<int>(p.file.ReadInteger(p.key, "ItemsCount", 0), 0,
                                     p.file.IniFile() ? static_cast<int>(p.file.IniFile()->EntryCount(p.key)) : 0);
  const int last = std::max<int>(lb.count(), stored);
  for (int i = 0; i <= last; ++i) {
    p.file.DeleteKey(p.key, indexKey("Selected", i));
    p.file.DeleteKey(p.key, indexKey("Checked", i));
  }
  p.file.DeleteKey(p.key, "ItemIndex");
  p.file.DeleteStrings(p.key);
}

void processListBox(const Pass& p, QObject* c) {
  auto& lb = *qobject_cast<QListWidget*>(c);
  const ListBoxShape shape = shapeOf(lb);
  if (p.save())
    saveListBox(p, lb, shape);
  else if (p.read())
    readListBox(p, lb, shape);
  else
    deleteListBox(p, lb);
}

// ---------------------------------------------------------------------------
// Combo boxes: the items, then "Text" when the box is editable (or a list
// stored by its text), "ItemIndex" when it is a drop-down list.

bool storedAsText(const QComboBox& cb) {
  return cb.isEditable() || cb.property(kStoredAsTextProperty).toBool();
}

void readComboBox(const Pass& p, QComboBox& cb, const QStringList& items) {
  if (storesItems(cb))
    readItems(p, items, [&](const QStringList& stored) {
      // Swapping the items is not a choice of the user; the choice is
      // restored below through the ordinary setters.
      const QString text = cb.currentText();
      const int index = cb.currentIndex();
      const QSignalBlocker block(&cb);
      cb.clear();
      cb.addItems(stored);
      if (cb.isEditable())
        cb.setEditText(text);
      else
        cb.setCurrentIndex(std::min(index, cb.count() - 1));
    });
  if (cb.isEditable()) {
    cb.setCurrentText(fromStdString(p.file.ReadString(p.key, "Text", toStdString(cb.currentText()))));
  } else if (storedAsText(cb)) {
    // A text that names no item leaves the choice as it was.
    const QString text = fromStdString(p.file.ReadString(p.key, "Text", toStdString(cb.currentText())));
    cb.setProperty(kRestoredTextProperty, text);
    const int index = cb.findText(text);
    if (index >= 0) cb.setCurrentIndex(index);
  } else {
    cb.setCurrentIndex(p.file.ReadInteger(p.key, "ItemIndex", cb.currentIndex()));
  }
}

void processComboBox(const Pass& p, QObject* c) {
  auto& cb = *qobject_cast<QComboBox*>(c);
  QStringList items;
  for (int i = 0; i < cb.count(); ++i) items << cb.itemText(i);
  if (p.save()) {
    if (storesItems(cb)) p.file.WriteStrings(p.key, toStd(items));
    if (storedAsText(cb))
      p.file.WriteString(p.key, "Text", toStdString(cb.currentText()));
    else
      p.file.WriteInteger(p.key, "ItemIndex", cb.currentIndex());
  } else if (p.read()) {
    readComboBox(p, cb, items);
  } else {
    p.file.DeleteKey(p.key, "Text");
    p.file.DeleteKey(p.key, "ItemIndex");
    p.file.DeleteStrings(p.key);
  }
}

// ---------------------------------------------------------------------------
// Check boxes: "State", as the file numbers it: 0 unchecked, 1 checked,
// 2 grayed (Qt numbers the grayed state 1 and checked 2).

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

void processCheckBox(const Pass& p, QObject* c) {
  auto& box = *qobject_cast<QCheckBox*>(c);
  if (p.save()) {
    p.file.WriteInteger(p.key, "State", stateCode(box.checkState()));
  } else if (p.read()) {
    const int code = p.file.ReadInteger(p.key, "State", stateCode(box.checkState()));
    if (code >= 0 && code <= 2) box.setCheckState(checkStateOf(code));
  } else {
    p.file.DeleteKey(p.key, "State");
  }
}

// ---------------------------------------------------------------------------
// Radio buttons: "Checked".

void processRadioButton(const Pass& p, QObject* c) {
  auto& rb = *qobject_cast<QRadioButton*>(c);
  if (p.save()) {
    p.file.WriteBool(p.key, "Checked", rb.isChecked());
  } else if (p.read()) {
    const bool on = p.file.ReadBool(p.key, "Checked", rb.isChecked());
    if (on || !rb.autoExclusive()) {
      rb.setChecked(on);
    } else if (rb.isChecked()) {
      // An exclusive button cannot be unchecked directly; the stored
      // state may still have none of the group checked.
      rb.setAutoExclusive(false);
      rb.setChecked(false);
      rb.setAutoExclusive(true);
    }
  } else {
    p.file.DeleteKey(p.key, "Checked");
  }
}

// ---------------------------------------------------------------------------
// Single-line edits: "Text". The numeric views expose their shown text as
// the "valueText" property, whose setter goes through the model.

bool hasValueText(const QObject* c) {
  return c->metaObject()->indexOfProperty("valueText") >= 0;
}

bool isSingleLineEdit(const QObject* c) {
  if (hasValueText(c) || isA<QLineEdit>(c)) return true;
  return isA<QAbstractSpinBox>(c) && !isA<QDateTimeEdit>(c);
}

QString editText(const QObject* c) {
  if (hasValueText(c)) return c->property("valueText").toString();
  if (auto* e = qobject_cast<const QLineEdit*>(c)) return e->text();
  return static_cast<const QAbstractSpinBox*>(c)->text();
}

void setEditText(QObject* c, const QString& fullText) {
  // No field holds more than a short number or name; a megabyte from a file
  // would only keep the window busy laying it out.
  const QString text = shortened(fullText);
  if (hasValueText(c)) {
    c->setProperty("valueText", text);
  } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
    e->setText(text);
  } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(c)) {
    // A spin box takes text only through its editor, then interprets it.
    if (auto* editor = sb->findChild<QLineEdit*>()) editor->setText(text);
    sb->interpretText();
  }
}

void processSingleLineEdit(const Pass& p, QObject* c) {
  if (p.save()) {
    p.file.WriteString(p.key, "Text", toStdString(editText(c)));
  } else if (p.read()) {
    const QString current = editText(c);
    const QString stored = fromStdString(p.file.ReadString(p.key, "Text", toStdString(current)));
    // A field backed by a model hears of every stored text, also one it
    // shows already: a part's restored size is computed from it.
    if (stored != current || (hasValueText(c) && p.file.ValueExists(p.key, "Text"))) setEditText(c, stored);
  } else {
    p.file.DeleteKey(p.key, "Text");
  }
}

// ---------------------------------------------------------------------------
// Menu items: "Checked", the mark only: triggered (the item's click action)
// does not fire.

void processMenuItem(const Pass& p, QObject* c) {
  auto& a = *qobject_cast<QAction*>(c);
  if (p.save())
    p.file.WriteBool(p.key, "Checked", a.isChecked());
  else if (p.read())
    a.setChecked(p.file.ReadBool(p.key, "Checked", a.isChecked()));
  else
    p.file.DeleteKey(p.key, "Checked");
}

// ---------------------------------------------------------------------------
// Tab bars, tab pages and page stacks: "ItemIndex".

template <class Widget>
void processIndexed(const Pass& p, QObject* c) {
  auto& w = *qobject_cast<Widget*>(c);
  if (p.save())
    p.file.WriteInteger(p.key, "ItemIndex", w.currentIndex());
  else if (p.read())
    w.setCurrentIndex(p.file.ReadInteger(p.key, "ItemIndex", w.currentIndex()));
  else
    p.file.DeleteKey(p.key, "ItemIndex");
}

// ---------------------------------------------------------------------------
// Date edits: "Date", the date part only, as days since 1899-12-30.

constexpr double kDaysFrom1899ToEpochJd = 2415019.0;  // Julian day of 1899-12-30

void processDateEdit(const Pass& p, QObject* c) {
  auto& de = *qobject_cast<QDateTimeEdit*>(c);
  const double days = static_cast<double>(de.date().toJulianDay()) - kDaysFrom1899ToEpochJd;
  if (p.save()) {
    p.file.WriteDateTime(p.key, "Date", {days});
  } else if (p.read()) {
    const double stored = p.file.ReadDateTime(p.key, "Date", {days}).days;
    de.setDate(QDate::fromJulianDay(static_cast<qint64>(stored + kDaysFrom1899ToEpochJd)));
  } else {
    p.file.DeleteKey(p.key, "Date");
  }
}

// ---------------------------------------------------------------------------

struct ComponentHandler {
  bool (*matches)(const QObject* control);
  void (*process)(const Pass& pass, QObject* control);
};

// Tried top down; the first kind that matches decides, so a multi-line box is
// never taken for a single-line edit, nor a date edit for a spin box.
constexpr ComponentHandler kHandlers[] = {
    {isMultiLineText, processMultiLineText},
    {isA<QListWidget>, processListBox},
    {isA<QComboBox>, processComboBox},
    {isA<QCheckBox>, processCheckBox},
    {isA<QRadioButton>, processRadioButton},
    {isSingleLineEdit, processSingleLineEdit},
    {isA<QAction>, processMenuItem},
    {isA<QTabBar>, processIndexed<QTabBar>},
    {isA<QTabWidget>, processIndexed<QTabWidget>},
    {isA<QStackedWidget>, processIndexed<QStackedWidget>},
    {isA<QDateTimeEdit>, processDateEdit},
};

// A menu found by name stands for its menu item.
QObject* valueTarget(QObject* comp) {
  if (auto* m = qobject_cast<QMenu*>(comp)) return m->menuAction();
  return comp;
}

const ComponentHandler* handlerFor(const QObject* control) {
  for (const ComponentHandler& h : kHandlers)
    if (h.matches(control)) return &h;
  return nullptr;
}

}  // namespace

bool isStandardControl(const QObject* comp) {
  return handlerFor(valueTarget(const_cast<QObject*>(comp))) != nullptr;
}

void processStandardControl(TPropSaveAction action, TPropSaveFile& file, const std::string& key, QObject* comp) {
  QObject* control = valueTarget(comp);
  if (const ComponentHandler* h = handlerFor(control)) h->process(Pass{action, file, key}, control);
}

}  // namespace kinetra::ui
