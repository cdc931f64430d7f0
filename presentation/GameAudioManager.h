#pragma once
// The sound facade lives with the effects; this header keeps the older include path working.
#include "presentation/effects/GameAudioManager.h"
