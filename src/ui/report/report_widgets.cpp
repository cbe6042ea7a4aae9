#include "ui/report/report_widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <map>

#include "ui/parts/controls_widgets.h"
#include "ui/persistence/prop_savers.h"
#include "ui/persistence/saver_keys.h"

namespace kinetra::ui {

namespace {

QString captionText(QString text) {
  text.remove(QLatin1Char('&'));
  return text.simplified();
}

QString labelText(QLayoutItem* item) {
  auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return label ? captionText(label->text()) : QString();
}

// What stands beside the widget in its grid row: the caption on its left and
// the unit on its right ("Ra" ... " [kOhm]").
bool gridNeighbours(QWidget* widget, QString& left, QString& right) {
  QWidget* parent = widget->parentWidget();
  if (!parent) return false;
  for (QGridLayout* grid : parent->findChildren<QGridLayout*>()) {
    const int index = grid->indexOf(widget);
    if (index < 0) continue;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    if (column > 0) left = labelText(grid->itemAtPosition(row, column - 1));
    QStringList units;
    for (int c = column + columnSpan; c < grid->columnCount(); ++c) {
      QLayoutItem* item = grid->itemAtPosition(row, c);
      const QString text = labelText(item);
      if (!text.isEmpty() && !units.contains(text)) units << text;
    }
    right = units.join(QLatin1Char(' '));
    return true;
  }
  return false;
}

QString groupTitle(const QWidget* widget) {
  for (const QWidget* w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
    if (const auto* group = qobject_cast<const QGroupBox*>(w); group && !group->title().isEmpty())
      return captionText(group->title());
  return {};
}

// The caption a person reads beside the control: its own text (buttons),
// else the label on its left, else its accessible name, else its group's
// title; the unit on its right follows.
QString captionOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return captionText(button->text());
  QString left, right;
  gridNeighbours(widget, left, right);
  QString caption = left;
  if (caption.isEmpty()) caption = captionText(widget->accessibleName());
  if (caption.isEmpty()) caption = groupTitle(widget);
  if (caption.isEmpty()) caption = widget->objectName();
  if (!right.isEmpty() && !caption.contains(right)) caption += QLatin1Char(' ') + right;
  return caption;
}

QString valueOf(QObject* control) {
  if (auto* check = qobject_cast<QCheckBox*>(control))
    return check->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
  // The property the savers and the toolkit treat as the control's value.
  const QMetaProperty user = control->metaObject()->userProperty();
  if (!user.isValid()) return {};
  const QVariant value = user.read(control);
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
  return value.toString().trimmed();
}

bool editable(QObject* control) {
  const auto* edit = qobject_cast<QLineEdit*>(control);
  return !(edit && edit->isReadOnly());
}

// Depth-first places of the window's widgets: the order they were made in,
// which is the order the window shows them in, laid out or not.
std::map<const QObject*, int> treeOrder(QWidget* window) {
  std::map<const QObject*, int> order;
  int next = 0;
  std::vector<QObject*> stack{window};
  while (!stack.empty()) {
    QObject* o = stack.back();
    stack.pop_back();
    order[o] = next++;
    const QObjectList& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  return order;
}

}  // namespace

std::vector<ShownSetting> shownSettings(QWidget* window) {
  std::vector<ShownSetting> out;
  if (!window) return out;
  const std::optional<WindowSaverKeys> saved = saverKeysFor(window->objectName());
  if (!saved) {
    // Windows that keep nothing in the plan (the probes) still show "On".
    if (auto* on = window->findChild<QCheckBox*>(QStringLiteral("cbOn")))
      out.push_back({QStringLiteral("cbOn"), captionOf(on), valueOf(on), true});
    return out;
  }
  struct Found {
    QString entry;
    QWidget* widget;
  };
  std::vector<Found> found;
  for (const QString& entry : saved->stdComponents)
    if (auto* w = qobject_cast<QWidget*>(findListedComponent(window, entry))) found.push_back({entry, w});
  const std::map<const QObject*, int> order = treeOrder(window);
  std::stable_sort(found.begin(), found.end(),
                   [&order](const Found& a, const Found& b) { return order.at(a.widget) < order.at(b.widget); });

  for (std::size_t i = 0; i < found.size(); ++i) {
    QWidget* w = found[i].widget;
    if (qobject_cast<QRadioButton*>(w)) {
      // One choice: the buttons that stand together, the chosen one's text.
      ShownSetting choice{found[i].entry, {}, {}, true};
      QStringList captions;
      std::size_t j = i;
      for (; j < found.size(); ++j) {
        auto* radio = qobject_cast<QRadioButton*>(found[j].widget);
        if (!radio || radio->parentWidget() != w->parentWidget()) break;
        captions << captionOf(radio);
        if (radio->isChecked()) choice.value = captionOf(radio);
      }
      choice.caption = captions.join(QStringLiteral(" / "));
      out.push_back(choice);
      i = j - 1;
      continue;
    }
    out.push_back({found[i].entry, captionOf(w), valueOf(w), editable(w)});
  }
  return out;
}

std::vector<ShownReadOut> shownReadOuts(QWidget* window) {
  std::vector<ShownReadOut> out;
  if (!window) return out;
  const std::map<const QObject*, int> order = treeOrder(window);
  QList<NumLabWidget*> labs = window->findChildren<NumLabWidget*>();
  std::sort(labs.begin(), labs.end(), [&order](NumLabWidget* a, NumLabWidget* b) { return order.at(a) < order.at(b); });
  for (NumLabWidget* lab : labs) {
    // A hidden window's read-outs wait for the display timer; catch up now.
    lab->refresh();
    QString caption = captionText(lab->leftText());
    if (const QString unit = captionText(lab->rightText()); !unit.isEmpty())
      caption += QStringLiteral(" [") + unit + QLatin1Char(']');
    out.push_back({caption, lab->valueText().trimmed()});
  }
  return out;
}

QImage renderWidget(QWidget* widget, double scale) {
  if (!widget || widget->width() <= 0 || widget->height() <= 0) return {};
  QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  image.setDevicePixelRatio(1.0);
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace kinetra::ui
