#pragma once
// The roles under which a table model tells files what a grid does not show:
// the titles files keep, the decimals of a number kept as text.

#include <QtCore/qnamespace.h>

namespace yltx {

// The role under which a table model gives a column's title as files store
// it: the program's own (Chinese) title whatever the interface language, so
// that an exported spreadsheet or CSV keeps one format. Qt::DisplayRole gives
// the title in the interface language.
inline constexpr int kFileHeaderRole = Qt::UserRole + 0x100;

// The role under which a table model gives, for a number it keeps as text
// (a signal stored as "4.0000"), the decimals of that text as an int, the
// EditRole giving the number: a file then shows the number with the digits
// stored. No value for any other cell.
inline constexpr int kNumberDecimalsRole = Qt::UserRole + 0x101;

} // namespace yltx
