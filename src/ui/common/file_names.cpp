#include "ui/common/file_names.h"

#include <QStringList>

namespace kinetra::ui {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at `p` (with `left` bytes from p on)
// and its code point, or 0 when the bytes there are not one.
int validSequence(const unsigned char* p, qsizetype left, char32_t& code) {
  const unsigned char c = p[0];
  int length = 0;
  char32_t minimum = 0;
  if (c < 0x80) {
    code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2, code = c & 0x1F, minimum = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3, code = c & 0x0F, minimum = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4, code = c & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if (!isContinuation(p[i])) return 0;
    code = (code << 6) | (p[i] & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode are not UTF-8.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool isEscapedByte(char16_t c) {
  return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

}  // namespace

QString decodeFileName(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype size = bytes.size();
  for (qsizetype i = 0; i < size;) {
    char32_t code = 0;
    const int length = validSequence(p + i, size - i, code);
    if (length == 0) {
      name += QChar(static_cast<char16_t>(kEscapeBase + p[i]));
      ++i;
      continue;
    }
    name += QString::fromUcs4(&code, 1);
    i += length;
  }
  return name;
}

QByteArray encodeFileName(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype runStart = 0;
  const auto flush = [&](qsizetype end) {
    if (end > runStart) bytes += QStringView(name).mid(runStart, end - runStart).toUtf8();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    // A lone low surrogate in the escape range; a pair is a real character.
    const bool paired = i > 0 && name[i - 1].isHighSurrogate();
    if (isEscapedByte(c) && !paired) {
      flush(i);
      bytes += static_cast<char>(c - kEscapeBase);
      runStart = i + 1;
    }
  }
  flush(name.size());
  return bytes;
}

QString displayFileName(const QString& name) {
  QString shown = name;
  for (qsizetype i = 0; i < shown.size(); ++i)
    if (isEscapedByte(shown[i].unicode()) && !(i > 0 && shown[i - 1].isHighSurrogate()))
      shown[i] = QChar(QChar::ReplacementCharacter);
  return shown;
}

QStringList argumentsAsFileNames(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << decodeFileName(QByteArray(argv[i]));
  return arguments;
}

}  // namespace kinetra::ui
