#pragma once
// "Lab report...": title, name, notes and the formats, then a file name; the
// report is written in one step and the dialog says where. The notes are kept
// in the plan (persistence/saver_keys.h) as they are typed, so a save keeps
// them; the title and the name last for the session.
#include <QDialog>
#include <QString>
#include <QStringList>

#include "ui/report/lab_report.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kinetra::ui {

class LabReportDialog : public QDialog {
  Q_OBJECT
 public:
  LabReportDialog(LabReportSources sources, QWidget* parent = nullptr);

  QLineEdit* titleEdit() const { return title_; }
  QLineEdit* studentEdit() const { return student_; }
  QPlainTextEdit* notesEdit() const { return notes_; }
  QCheckBox* htmlBox() const { return html_; }
  QCheckBox* pdfBox() const { return pdf_; }
  QPushButton* writeButton() const { return write_; }

  // The notes as the plan holds them now, into the box.
  void readNotes();
  // Asks for a name through the file dialog seam and writes the report: on
  // success the dialog closes and a message names the files; a refusal is
  // said and the dialog stays. Returns the files written.
  QStringList writeReport();

 private:
  void updateWriteButton();

  LabReportSources sources_;
  QLineEdit* title_ = nullptr;
  QLineEdit* student_ = nullptr;
  QPlainTextEdit* notes_ = nullptr;
  QCheckBox* html_ = nullptr;
  QCheckBox* pdf_ = nullptr;
  QPushButton* write_ = nullptr;
  QString folder_;
};

// Shows the report dialog of `parent` (made on first use) with the plan's notes.
LabReportDialog* openLabReport(QWidget* parent, const LabReportSources& sources);

}  // namespace kinetra::ui
