#pragma once
// A window that grows to show its wrapped texts whole.

class QWidget;

namespace yltx {

// Makes window tall enough, at its present width, for every text in its
// layout to show whole (a word-wrapped label that just got a long message
// among them); a window tall enough already keeps its size. Nothing happens
// to a window without a layout.
void growToFitText(QWidget *window);

} // namespace yltx
