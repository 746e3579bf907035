#pragma once

namespace nimbrel {

// Lets screen readers see each handset picture as a group of buttons: one
// child per button the picture shows, in table order, with the role button,
// the button's name and a press action that clicks it. Safe to call more
// than once; the first call installs the factory.
void installHandsetAccessibility();

}  // namespace nimbrel
