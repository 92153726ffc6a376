/*
 * Creates the process-wide skin on the first call and returns it.
 */
#include "skin/skin.h"

namespace skin {

Skin& TheSkin() {
  static Skin skin;
  return skin;
}

}  // namespace skin
