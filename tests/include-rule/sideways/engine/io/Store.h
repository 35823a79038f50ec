#pragma once
#include "engine/event/Touch.h"
