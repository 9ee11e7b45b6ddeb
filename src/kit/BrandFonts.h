#pragma once

#include "kit/FontWeight.h"

#include <QFont>
#include <QString>

namespace vimsel {

// The brand typeface, shipped in the application's resources, and the
// interface face that stands for the system font. Main thread only; needs a
// QGuiApplication.
inline constexpr const char* brandFamily = "Plus Jakarta Sans";
inline constexpr const char* interfaceFamily = "Inter";

// The resources folder of the brand font files, when it exists.
QString brandFontsFolder();

// Registers the interface face, then every .ttf and .otf file of
// brandFontsFolder() for this process. After success later calls do nothing;
// after a failure the next call tries again. Any thread may call it; a call
// made while another thread registers waits for that one.
void registerBrandFonts();
// The same with another folder (an empty path counts as absent); returns
// brandFontsRegistered().
bool registerBrandFontsFrom(const QString& folder);
// Whether the family "Plus Jakarta Sans" was available after registration.
bool brandFontsRegistered();

// Registers the interface face's files once; true when its family is known.
bool registerInterfaceFonts();

// "PlusJakartaSans-ExtraBold" for heavy and black, "-Bold", "-SemiBold",
// "-Medium", and "-Regular" for every lighter weight.
QString brandFaceName(FontWeight weight);

// The brand face of the weight at `size` points once registered, else the
// system font of that size and weight.
QFont brandFont(qreal size, FontWeight weight);
// The system font (the interface face) at `size` points.
QFont systemFont(qreal size, FontWeight weight);
// The brand face named `faceName` (one of brandFaceName's answers) when
// registered, else the system font of the size and the matching weight.
QFont brandFaceFont(const QString& faceName, qreal size);

// Sizes are points as the views give them: one point is one device-
// independent pixel, whatever the screen's dots per inch. Text is laid out
// at the nearest whole pixel size.
void setFontPoints(QFont& font, qreal points);

} // namespace vimsel
