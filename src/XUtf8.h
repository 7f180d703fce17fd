#pragma once
// Qt text into the engine's strings: the engine keeps text as UTF-8 bytes
// (xstd::XString is a std::string), so every QString that crosses into it
// goes through this one conversion.

#include <QString>
#include <string>

inline std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }
