/*
 * Loads fontconfig's configuration on a worker thread, which Wait joins at most once.
 */
#include "platform/qt/fontconfig_ahead.h"

#include <fontconfig/fontconfig.h>

namespace qtui {

FontconfigAhead::FontconfigAhead() : thread_([] { FcInit(); }) {}

void FontconfigAhead::Wait() {
  // A joined thread is no longer joinable, so the destructor may call this again.
  if (thread_.joinable()) thread_.join();
}

}  // namespace qtui
