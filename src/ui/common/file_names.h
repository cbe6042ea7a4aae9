#pragma once
// File names as the system has them: bytes, usually but not always UTF-8. A
// name that is not valid UTF-8 (written on another system, or by a script)
// must still open, so its bytes travel through QString unchanged: each byte
// that is not part of a valid UTF-8 sequence becomes the lone surrogate
// U+DC80 + byte, which no valid name decodes to, and comes back as that byte.
#include <QByteArray>
#include <QString>
#include <string>

namespace kinetra::ui {

QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);
inline std::string fileNameBytes(const QString& name) {
  return encodeFileName(name).toStdString();
}
inline QString fileNameFromBytes(const std::string& bytes) {
  return decodeFileName(QByteArray::fromStdString(bytes));
}

// The name as a person can read it: bytes that are not UTF-8 show as U+FFFD.
QString displayFileName(const QString& name);

// The command line without the program's name, each argument decoded as a
// file name (argv as QApplication left it, its own options taken out).
QStringList argumentsAsFileNames(int argc, char** argv);

}  // namespace kinetra::ui
