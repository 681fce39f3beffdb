#include "registry.h"

void registerAllFunctions() {}
