#pragma once
// The application object a program without windows needs to draw.

#include <QCoreApplication>

#include <memory>

namespace yltx {

// The application object of a program without windows: the Gui application,
// on the offscreen platform unless another is set, when it draws reports
// (fonts need it); otherwise the plain core application.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool draws);

} // namespace yltx
