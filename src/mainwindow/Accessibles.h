#pragma once

namespace nimbrel {

// Teaches Qt's accessibility what our own widgets are to a screen reader:
// the picture of the receiver's screen is an image, the Direct panel a check
// box that can be toggled. Once per program; later calls do nothing.
void installAccessibleFactories();

}  // namespace nimbrel
