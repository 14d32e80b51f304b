#pragma once

#include <QString>

namespace vorel {

// The program's name in message boxes. It is not Qt's application display
// name, which the platform would append to every window's title (" — Vorel").
inline QString ProgramName() { return QStringLiteral("Vorel"); }

}  // namespace vorel
