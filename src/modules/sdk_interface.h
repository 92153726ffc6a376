#pragma once
// The module interface as the host sees it: the SDK header without the
// entry-point prototypes a module defines.
#define TAVREL_MODULE_HOST
#include "sdk/tavrel_module.h"
