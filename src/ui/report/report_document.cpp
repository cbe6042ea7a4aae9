// The report as a document: one HTML text serves both the page a browser
// opens and the PDF, which Qt's own document classes lay out on A4.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/report/lab_report.h"

namespace kinetra::ui {

namespace {

// The page's text column: A4 less 15 mm each side is 180 mm, 680 pixels of
// 1/96 inch; a picture keeps clear of its edges (the document's own margin).
constexpr int kPictureWidth = 650;
// The same margin is used on all four sides of the PDF page: 210 − 2 × 15 = 180 mm, which matches
// the body's max-width in the stylesheet.
constexpr double kMarginMm = 15.0;

// How a picture reaches the document: as data (the HTML file) or as a
// resource name (the PDF's document).
using PictureSource = std::function<QString(const QString& id, const QImage& image)>;
// A picture's width attribute for a width in 1/96 inch: a browser takes it
// as it is, Qt's documents in pixels of the screen (whatever its density).
using PictureWidth = std::function<int(int cssPixels)>;

// Every text taken from the report goes through this function, so characters such as <, > and & in
// names or notes cannot break the markup.
QString esc(const QString& text) {
  return text.toHtmlEscaped();
}

// Text with its line breaks kept.
QString paragraphs(const QString& text) {
  QString out;
  // Each line ends in a break, so "a\nb" becomes "a<br/>b<br/>", with a trailing break after the
  // last line.
  for (const QString& line : text.split(QLatin1Char('\n'))) out += esc(line) + QStringLiteral("<br/>");
  return out;
}

QString table(const ReportTable& t) {
  // The look is given by HTML attributes as well as by CSS classes, so it does not depend on the
  // stylesheet alone.
  QString out = QStringLiteral("<table class=\"grid\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
  if (!t.header.isEmpty()) {
    out += QStringLiteral("<thead><tr>");
    for (const QString& h : t.header) out += QStringLiteral("<th>") + esc(h) + QStringLiteral("</th>");
    out += QStringLiteral("</tr></thead>");
  }
  out += QStringLiteral("<tbody>");
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    // The rows with an index below emphasisedRows stand apart. With 1, only row 0 is grey and
    // italic; with 0, no row is.
    const bool emphasised = static_cast<int>(r) < t.emphasisedRows;
    out += emphasised ? QStringLiteral("<tr class=\"new\">") : QStringLiteral("<tr>");
    for (const ReportTable::Cell& c : t.rows[r]) {
      // A marked cell takes precedence over emphasis: in an emphasised row it is still shown
      // yellow and bold with " *".
      if (c.marked)
        out += QStringLiteral("<td class=\"changed\" bgcolor=\"#ffe680\"><b>") + esc(c.text) +
               QStringLiteral(" *</b></td>");
      else if (emphasised)
        out += QStringLiteral("<td bgcolor=\"#eeeeee\"><i>") + esc(c.text) + QStringLiteral("</i></td>");
      else
        out += QStringLiteral("<td>") + esc(c.text) + QStringLiteral("</td>");
    }
    out += QStringLiteral("</tr>");
  }
  out += QStringLiteral("</tbody></table>");
  return out;
}

QString picture(const QString& id, const QImage& image, const QString& alt, const PictureSource& source,
                const PictureWidth& widthOf) {
  // For a null image the source is not called, so no resource or data is made for it.
  if (image.isNull()) return QStringLiteral("<p><i>(no picture)</i></p>");
  // Drawn at twice the size it is shown at, for print.
  const int width = widthOf(std::min(kPictureWidth, image.width() / 2));
  return QStringLiteral("<p class=\"figure\"><img src=\"%1\" width=\"%2\" alt=\"%3\"/></p>")
      .arg(source(id, image))
      .arg(width)
      .arg(esc(alt));
}

// Both outputs share this text. They differ only in how a picture is referred to and how its width
// is counted.
QString reportHtml(const LabReport& r, const PictureSource& source, const PictureWidth& widthOf,
                   const QString& csvName) {
  QString h;
  h += QStringLiteral(
           "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/>"
           "<title>%1</title>"
           "<style>"
           "body { font-family: 'DejaVu Sans', Arial, sans-serif; font-size: 9pt; max-width: 180mm; margin: 0 auto; }"
           "h1 { font-size: 16pt; } h2 { font-size: 12pt; margin-top: 14pt; } h3 { font-size: 10pt; }"
           "table.grid { border-collapse: collapse; margin-bottom: 8pt; }"
           "table.grid th { background-color: #dde4ee; }"
           "table.grid th, table.grid td { font-size: 7.5pt; padding: 2pt 4pt; }"
           "td.changed { background-color: #ffe680; }"
           "tr.new td { background-color: #eeeeee; }"
           "img { max-width: 100%; height: auto; }"
           "table, p.figure { page-break-inside: avoid; }"
           "p.notes { border: 1px solid #999999; padding: 4pt; }"
           "</style></head><body>\n")
           .arg(esc(r.title));

  // 1. Who, when, what.
  h += QStringLiteral("<h1>") + esc(r.title) + QStringLiteral("</h1>");
  // The head table has no "grid" class, so it is drawn without borders.
  h += QStringLiteral("<table class=\"head\" cellspacing=\"0\" cellpadding=\"2\">");
  auto headRow = [&h](const QString& key, const QString& value) {
    h += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(esc(key), esc(value));
  };
  headRow(QStringLiteral("Student"), r.student);
  // A fixed format, so the date reads the same whatever the locale.
  headRow(QStringLiteral("Written"), r.written.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
  headRow(QStringLiteral("Plan"), r.planFile);
  headRow(QStringLiteral("Program"), r.version);
  h += QStringLiteral("</table>\n");

  // 2. The circuit.
  h += QStringLiteral("<h2>1. The circuit</h2>");
  // The picture ids "plan", "scope" and "figureN" are distinct, so the PDF's named resources do
  // not replace one another.
  h += picture(QStringLiteral("plan"), r.planPicture, QStringLiteral("The plan field"), source, widthOf);
  h += QStringLiteral("<h3>") + esc(r.connections.caption) + QStringLiteral("</h3>") + table(r.connections);

  // 3. Settings.
  h += QStringLiteral("<h2>2. Settings</h2>");
  h += QStringLiteral("<h3>") + esc(r.circuitSettings.caption) + QStringLiteral("</h3>") + table(r.circuitSettings);
  h += QStringLiteral(
      "<p>Each part in a wire with its settings. The first row of each table holds a new part's settings; a "
      "setting that differs from it is marked <b>*</b>. Read-outs are as the part's window shows them now.</p>");
  for (const ReportTable& t : r.partSettings)
    h += QStringLiteral("<h3>") + esc(t.caption) + QStringLiteral("</h3>") + table(t);

  // 4. The oscilloscope.
  h += QStringLiteral("<h2>3. The oscilloscope</h2>");
  h += picture(QStringLiteral("scope"), r.scopePicture, QStringLiteral("The oscilloscope"), source, widthOf);
  h += QStringLiteral("<p>") + esc(r.scopeCaption) + QStringLiteral("</p>");
  h += QStringLiteral("<h3>") + esc(r.readOuts.caption) + QStringLiteral("</h3>");
  // The heading stays even when there is nothing to read out.
  if (r.readOuts.rows.empty())
    h += QStringLiteral("<p>No probe in use and no pair of markers.</p>");
  else
    h += table(r.readOuts);

  // What other windows added, each a section of its own.
  int section = 4;
  // The numbering goes on from the three fixed sections: with two figures they are 4 and 5 and the
  // notes are 6; with none, the notes are 4.
  for (std::size_t i = 0; i < r.figures.size(); ++i, ++section) {
    const ReportFigure& f = r.figures[i];
    h += QStringLiteral("<h2>%1. ").arg(section) + esc(f.heading) + QStringLiteral("</h2>");
    h += picture(QStringLiteral("figure%1").arg(i), f.picture, f.heading, source, widthOf);
    h += QStringLiteral("<p>") + esc(f.caption) + QStringLiteral("</p>");
    // A figure's table appears only when it has rows, unlike traceEnds, which is always shown.
    if (!f.table.rows.empty())
      h += QStringLiteral("<h3>") + esc(f.table.caption) + QStringLiteral("</h3>") + table(f.table);
  }

  // Notes.
  h += QStringLiteral("<h2>%1. Notes</h2>").arg(section);
  // Notes made only of whitespace count as none; otherwise the untrimmed text is shown with its
  // line breaks.
  h += r.notes.trimmed().isEmpty()
           ? QStringLiteral("<p><i>(none)</i></p>")
           : QStringLiteral("<p class=\"notes\">") + paragraphs(r.notes) + QStringLiteral("</p>");

  // 6. Appendix.
  h += QStringLiteral("<h2>Appendix: the traces</h2>");
  // Only the file's name appears in the text; there is no link to it.
  h += QStringLiteral(
           "<p>Every tick of the sweep is in <b>%1</b> beside this report (the file "
           "\u201CExport\u2026\u201D writes); its first and last ticks, in absolute mV:</p>")
           .arg(esc(csvName));
  h += table(r.traceEnds);
  h += QStringLiteral("</body></html>\n");
  return h;
}

}  // namespace

// Each picture is embedded as a base64 PNG data URL, so the page stands as one file. The id is not
// needed, and widths stay in 1/96 inch.
QString labReportHtml(const LabReport& report, const QString& csvName) {
  return reportHtml(
      report,
      [](const QString&, const QImage& image) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
      },
      [](int cssPixels) { return cssPixels; }, csvName);
}

// The whole PDF is made in memory; nothing is written to disk here.
QByteArray labReportPdf(const LabReport& report, const QString& csvName, int* pages) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
  // At 300 dpi a writer pixel is 1/300 inch; the page and footer sizes below are counted in these
  // pixels.
  writer.setResolution(300);
  writer.setTitle(report.title);
  writer.setCreator(report.version);

  QTextDocument doc;
  // Laid out for the writer: points and pictures keep their printed size.
  doc.documentLayout()->setPaintDevice(&writer);
  const QString html = reportHtml(
      report,
      [&doc](const QString& id, const QImage& image) {
        const QString name = QStringLiteral("report:") + id;
        // The resources are registered while the HTML is built, before setHtml, so the document
        // finds each image by its "report:" name.
        doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
        return name;
      },
      [](int cssPixels) {
        // The document sizes a picture in pixels of the screen's density, scaled
        // to the writer's; a width in 1/96 inch is converted to those.
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Worked example: on a screen of 144 logical dpi, 650 becomes 975; when there is no
        // screen, the width passes through unchanged.
        const double dpi = screen ? std::round(screen->logicalDotsPerInchX()) : 96.0;
        return static_cast<int>(std::lround(cssPixels * dpi / 96.0));
      },
      csvName);
  doc.setHtml(html);

  // This is the paint area inside the margins: 180 mm wide, about 2126 px at 300 dpi.
  const QSizeF page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
  QFont footerFont = doc.defaultFont();
  footerFont.setPointSizeF(7.5);
  const QFontMetricsF footerMetrics(footerFont, &writer);
  // A band 2.5 lines tall is kept free at the foot of every page; the footer text takes its last
  // line.
  const double footer = footerMetrics.height() * 2.5;
  const QSizeF body(page.width(), page.height() - footer);
  // The document splits itself into pages of this body height, and pageCount follows from that
  // split.
  doc.setPageSize(body);
  const int count = doc.pageCount();
  if (pages) *pages = count;

  QPainter painter(&writer);
  for (int i = 0; i < count; ++i) {
    // The writer already stands on its first page, so a new page is started only between pages.
    if (i > 0) writer.newPage();
    painter.save();
    // Page i shows the stretch of the laid-out document from i × body height to (i + 1) × body
    // height, shifted up to the top of the page.
    const QRectF slice(0, i * body.height(), body.width(), body.height());
    painter.translate(0, -slice.top());
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    doc.documentLayout()->draw(&painter, context);
    // The shift and the clip are undone here, so the footer below is drawn in page coordinates.
    painter.restore();
    painter.setFont(footerFont);
    painter.setPen(Qt::darkGray);
    const QRectF line(0, page.height() - footerMetrics.height(), page.width(), footerMetrics.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, report.title);
    // The title and the page count share one line, aligned left and right.
    painter.drawText(line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
  }
  // Ending the painter finishes the PDF into the buffer; the bytes are complete only after this
  // call.
  painter.end();
  return bytes;
}

}  // namespace kinetra::ui
