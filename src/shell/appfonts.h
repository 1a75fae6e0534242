#pragma once

#include <QString>
#include <QStringList>

// The fonts every screen but the splash screen relies on. The icon font travels in
// the program's resources, so title bars never depend on a font package of one machine; Chinese
// text gets a fallback list of the CJK fonts that Linux, Windows and macOS ship.
namespace AppFonts {

inline const QString kIconFamily = QStringLiteral("Material Icons");
inline const QString kIconFontFile = QStringLiteral(":/qt/qml/Tallyra/Shell/fonts/MaterialIcons-Regular.ttf");

// Simplified Chinese faces, most preferred first; each system has only some of them.
QStringList cjkFamilies();

// Registers the icon font from the resources, once; false when it could not be loaded.
bool registerIconFont();

// Makes the application font the platform's default face followed by cjkFamilies(), so Latin text
// keeps the system's face and Chinese glyphs come from a CJK face of this list rather than
// whatever the system happens to pick.
void applyCjkFallbacks();

} // namespace AppFonts
