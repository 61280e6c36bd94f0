#pragma once
// The range checks of the record's fields are part of the parameter catalogue; older callers
// include this name.
#include "model/param_catalogue.h"
