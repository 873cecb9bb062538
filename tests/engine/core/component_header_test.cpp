// A component's .cpp includes component.h and often engine.h; neither may bring in the JSON
// library, which only the files that read and write JSON include. This file fails to
// compile when one of them does.

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "component.h or engine.h includes <nlohmann/json.hpp>: keep it in the .cpp files that use JSON"
#endif
