#pragma once
// What the report reads off the windows themselves: a part window's stored
// settings, found through the savers' own component lists so that a setting
// added to a window's list shows in the report with no list of its own here,
// each with the caption the window shows beside it; the window's read-outs;
// and pictures rendered from widgets (never grabbed from the screen, so a
// hidden or covered window draws as well as a visible one).
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace kinetra::ui {

// One stored setting as the window shows it.
struct ShownSetting {
  QString entry;         // the saver list entry ("TStepFrame1.nsCurrent"); radio buttons of one choice share the first
  QString caption;       // "Length [um]", "Current [pA]", "EPSP / IPSP"
  QString value;         // "100.00", "on", "IPSP"
  bool editable = true;  // set by the user (a derived display is not)
};

// The settings the saver of `window` stores as values, in the order the
// window lays them out (the savers' list is alphabetical). Radio buttons of one
// choice come as one setting whose value is the chosen button's text.
std::vector<ShownSetting> shownSettings(QWidget* window);

// A read-out of a window (a part's "Input", "Weight" ...), as it shows it.
struct ShownReadOut {
  QString caption;  // "Weight [%]"
  QString value;
};
std::vector<ShownReadOut> shownReadOuts(QWidget* window);

// The widget and its children drawn at `scale` times their size on white.
QImage renderWidget(QWidget* widget, double scale);

}  // namespace kinetra::ui
