#pragma once
#include "core/single.h"
