#pragma once
// What every drop-down list of the program shares.
#include <QComboBox>
#include <QString>

namespace kinetra::ui {

// A drop-down list carrying this dynamic property (true) is stored in a plan
// by the text of its choice ("Text"), as an editable box is, instead of by
// its item index: plans kept that key when the box was editable.
inline constexpr const char* kStoredAsTextProperty = "kinetraStoredAsText";
// The text such a list last read from a plan, also when it names none of its
// items (the list's owner may know an item it stands for: "0,5" for "0.5").
inline constexpr const char* kRestoredTextProperty = "kinetraRestoredText";

// The list opens below the box, its items in order, as a plain drop-down;
// some styles open it over the box with the current item under the pointer,
// where the first click after opening hits an item the user did not aim at.
inline void makePlainDropDown(QComboBox* box) {
  box->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

}  // namespace kinetra::ui
