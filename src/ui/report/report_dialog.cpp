/*
 * Builds the dialog that writes a lab report and keeps its notes in the plan's store. The
 * constructor lays out the boxes and buttons; each change to the notes is copied into the store at
 * once, and readNotes copies the store back into the box whenever the dialog is opened.
 * writeReport asks for a file name, gathers the report from the sources together with the boxes'
 * contents, and hands it to writeLabReport; on success it remembers the chosen folder for the next
 * call. openLabReport reuses a dialog the parent already has as a direct child, so the title, name
 * and folder last between openings.
 */
#include "ui/report/report_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "store/prop_save_file.h"
#include "ui/common/dialogs.h"
#include "ui/persistence/saver_keys.h"

namespace kinetra::ui {

LabReportDialog::LabReportDialog(LabReportSources sources, QWidget* parent)
    : QDialog(parent), sources_(std::move(sources)) {
  setObjectName(QStringLiteral("frmLabReport"));
  setWindowTitle(QStringLiteral("Lab report"));
  // Not modal: the circuit stays in reach while the notes are written, and
  // the messages the writing gives can show over it.
  setModal(false);

  auto* form = new QFormLayout;
  title_ = new QLineEdit(QStringLiteral("Lab report"), this);
  title_->setObjectName(QStringLiteral("edTitle"));
  student_ = new QLineEdit(this);
  student_->setObjectName(QStringLiteral("edStudent"));
  notes_ = new QPlainTextEdit(this);
  notes_->setObjectName(QStringLiteral("memNotes"));
  notes_->setPlaceholderText(QStringLiteral("What you did, what you saw, what it means"));
  notes_->setMinimumSize(420, 180);
  html_ = new QCheckBox(QStringLiteral("HTML"), this);
  html_->setObjectName(QStringLiteral("cbHtml"));
  html_->setChecked(true);
  pdf_ = new QCheckBox(QStringLiteral("PDF"), this);
  pdf_->setObjectName(QStringLiteral("cbPdf"));
  pdf_->setChecked(true);
  auto* formats = new QHBoxLayout;
  formats->addWidget(html_);
  formats->addWidget(pdf_);
  formats->addStretch(1);
  form->addRow(QStringLiteral("Title"), title_);
  form->addRow(QStringLiteral("Name"), student_);
  form->addRow(QStringLiteral("Notes"), notes_);
  form->addRow(QStringLiteral("Write"), formats);

  auto* buttons = new QDialogButtonBox(this);
  write_ = buttons->addButton(QStringLiteral("Write\u2026"), QDialogButtonBox::AcceptRole);
  write_->setObjectName(QStringLiteral("btnWrite"));
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(write_, &QPushButton::clicked, this, [this] { writeReport(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(html_, &QCheckBox::toggled, this, &LabReportDialog::updateWriteButton);
  connect(pdf_, &QCheckBox::toggled, this, &LabReportDialog::updateWriteButton);
  // Into the plan as typed: the next save, or the exit save, keeps them.
  connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
    // With no store the notes live only in the box and are lost when the dialog goes.
    if (!sources_.store) return;
    const QString text = notes_->toPlainText();
    // The comparison skips the write when the box already matches the store. For example,
    // readNotes calling setPlainText fires this slot again, but the texts are equal, so the store
    // is left as it is.
    if (text != readLabNotes(*sources_.store)) writeLabNotes(*sources_.store, text);
  });

  auto* column = new QVBoxLayout(this);
  column->addLayout(form);
  column->addWidget(buttons);
}

void LabReportDialog::updateWriteButton() {
  write_->setEnabled(html_->isChecked() || pdf_->isChecked());
}

void LabReportDialog::readNotes() {
  const QString stored = sources_.store ? readLabNotes(*sources_.store) : QString();
  // The box is set only when it differs, so reopening the dialog does not reset text that is
  // already the same as the store's.
  if (notes_->toPlainText() != stored) notes_->setPlainText(stored);
}

QStringList LabReportDialog::writeReport() {
  // The button is disabled in this case, but the method is public and can be called directly, so
  // it returns nothing here.
  if (!html_->isChecked() && !pdf_->isChecked()) return {};
  FileRequest request;
  request.kind = FileDialogKind::Save;
  request.title = QStringLiteral("Write lab report");
  // On the first write this is the process's working folder. After a successful write it is the
  // folder of the last file chosen.
  request.directory = folder_.isEmpty() ? QDir::currentPath() : folder_;
  // The file dialog preselects the first filter, which follows the checked formats; with both
  // checked, HTML leads.
  request.filter = html_->isChecked() ? QStringLiteral("Web page (*.html);;PDF (*.pdf)")
                                      : QStringLiteral("PDF (*.pdf);;Web page (*.html)");
  request.defaultSuffix = html_->isChecked() ? QStringLiteral("html") : QStringLiteral("pdf");
  const QString chosen = chooseFile(this, request);
  // An empty name means the file dialog was cancelled, so nothing is gathered or written.
  if (chosen.isEmpty()) return {};

  // The report is gathered only after a name is chosen, so the pictures and traces show the
  // program as it is at the moment of writing.
  const LabReport report =
      gatherLabReport(sources_, title_->text().trimmed(), student_->text().trimmed(), notes_->toPlainText());
  QString error;
  const QStringList written = writeLabReport(report, chosen, html_->isChecked(), pdf_->isChecked(), &error);
  // On a partial failure the message lists the files already written. The dialog stays open with
  // its contents, and folder_ keeps its old value.
  if (!error.isEmpty()) {
    QString text = QStringLiteral("The lab report could not be written:\n") + error;
    if (!written.isEmpty()) text += QStringLiteral("\n\nWritten before that:\n") + written.join(QLatin1Char('\n'));
    showMessage(this, text);
    return written;
  }
  folder_ = QFileInfo(chosen).absolutePath();
  // accept hides the dialog first, so the success message is shown over the parent instead of over
  // the dialog.
  accept();
  showMessage(parentWidget(), QStringLiteral("Lab report written:\n") + written.join(QLatin1Char('\n')));
  return written;
}

LabReportDialog* openLabReport(QWidget* parent, const LabReportSources& sources) {
  auto* dialog = parent ? parent->findChild<LabReportDialog*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  // A reused dialog keeps the sources it was made with; the sources passed here are used only when
  // the dialog is first made.
  if (!dialog) dialog = new LabReportDialog(sources, parent);
  // The store may hold other notes since the dialog was last shown, for example after another plan
  // was loaded.
  dialog->readNotes();
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace kinetra::ui
