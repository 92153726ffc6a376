/*
 * Keeps the one shared set of skin images, built on first use.
 */
#include "skin/skin_images.h"

namespace skin {

SkinImages& TheSkinImages() {
  static SkinImages images;
  return images;
}

}  // namespace skin
