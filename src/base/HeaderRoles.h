#pragma once
// The model role under which a column's title is given as files keep it.

#include <QtCore/qnamespace.h>

namespace yltx {

// The role under which a table model gives a column's title as files store
// it: the program's own (Chinese) title whatever the interface language, so
// that an exported spreadsheet or CSV keeps one format. Qt::DisplayRole gives
// the title in the interface language.
inline constexpr int kFileHeaderRole = Qt::UserRole + 0x100;

} // namespace yltx
