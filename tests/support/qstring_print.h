#pragma once
// Readable failures for the texts the tests compare: GoogleTest prints a
// QString through this instead of its bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
