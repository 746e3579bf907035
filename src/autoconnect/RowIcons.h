#pragma once

#include <QIcon>

namespace nimbrel {

// The progress list's two 16 x 16 images, drawn here rather than shipped as
// files: a green check mark (step done) and a red cross (step failed or
// skipped). Needs a running QGuiApplication.
QIcon checkMarkIcon();
QIcon redCrossIcon();

}  // namespace nimbrel
