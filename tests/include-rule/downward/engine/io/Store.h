#pragma once
#include "engine/core/Clock.h"
#include "engine/io/Other.h"
