#pragma once
// What a press near the edge of a part icon means for the wiring: which end of
// a wire it chooses, whether the finished wire is allowed, and how an accepted
// wire enters the connection table and is ordered so that every part runs after
// the parts that feed it. Refusals come back as text for the window to show.
#include <functional>
#include <string>

#include "sim/connection_table.h"
#include "sim/records.h"

namespace kinetra {

// Where a text is to be shown.
enum class MessageTarget {
  None,
  StatusBar,   // the message panel (last panel) of the main window's status bar
  MessageBox,  // a plain message box with only an OK button
};

struct ConnectResult {
  bool result = true;  // false: the press was refused (the icon must not be dragged)
  MessageTarget where = MessageTarget::None;
  std::string text;
  // The grid's current row after the press: the row it had, unless one of the
  // two steps that move it did (a scope's input cleared, SortConnections).
  int currentRow = 0;
};

struct SortResult {
  int passes = 0;
  bool loopFound = false;  // gave up after too many passes; the order is left as it stands
  int currentRow = 0;      // the row made current by the last move; 0 when nothing moved
};

class ConnectionRules {
 public:
  // Press regions, in pixels from the icon's left and right edges.
  static constexpr int kStripWidth = 20;

  static constexpr const char* kScopeCannotSource = " Scope's cannot source";
  static constexpr const char* kStepCannotSink = " Step's cannot sink";
  static constexpr const char* kLoopFound = "Infinate Loop Found. Exiting";
  static constexpr const char* kTableFull =
      "The connection table is full (119 connections). Remove a connection first.";
  static constexpr int kMaxSortPasses = 400;

  explicit ConnectionRules(ConnectionTable& grid);

  // One left- (or middle-) button press at (X, Y) inside the icon `iconName` of
  // width W and height H. Changes the table only through an accepted wire, the
  // tidy step of a completed pair, or the clearing of a scope's input.
  // `currentRow` is the grid's current row as the user left it (0: none); the
  // grid owns it, and the result says where it is to be afterwards.
  ConnectResult ConnectByClick(const std::string& iconName, int W, int H, int X, int Y, int currentRow = 0);

  // First reordering after a new row: steps to the top, scope rows towards the end.
  void OrderConnections();
  // Second reordering: every row that feeds a part before the rows in which that
  // part is the source. Gives up after kMaxSortPasses passes (a closed loop).
  SortResult SortConnections();
  // Renumber, then let the window redraw the wires.
  void RefreshTable();

  void ClearPendingWire();

  // The pending wire, kept between presses.
  TSourceIcon SourceIcon;
  TSinkIcon SinkIcon;
  bool FoundSource = false;
  bool FoundSink = false;

  // Set by the window: draw the wires again (RefreshTable).
  std::function<void()> drawWires;

  ConnectionTable& grid() { return grid_; }

 private:
  // The text for a refused pair of kinds, or nullptr when the kinds may connect.
  static const char* kindRuleMessage(const std::string& source, const std::string& sink);
  // Returns the current row after the walk.
  int clearScopeInput(const std::string& pressedIcon, int currentRow);

  ConnectionTable& grid_;
};

}  // namespace kinetra
