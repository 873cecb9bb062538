#include "engine/core/script.h"
