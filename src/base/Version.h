#pragma once
// The program's version and title, compiled in from the build.

#include <QtGlobal>

namespace yltx {

// The program's file version, compiled in from the build (the project version).
inline constexpr const char *kFileVersion = YLTX_VERSION;

// The application title, used for the window caption and the desktop launcher.
inline constexpr const char *kAppTitle = QT_TRANSLATE_NOOP("yltx::MainWindow", "压力通信软件");

} // namespace yltx
