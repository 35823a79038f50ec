#pragma once
#include "engine/io/Store.h"
